// bench-widgets
#include "BenchSummary.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Layers/Animator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMap>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace kiteline {
namespace {

// Measures three canvas commands on a shared 10,000-node document window: deleting a subtree,
// duplicating one and dropping one on a new parent. measure() drives them: an untimed prepare sets
// up the selection or the dragged nodes, the command is timed to the end of the drain, node and
// layer counts are checked, and an undo puts the map back. Later runs rely on that undo, because
// the window and its three subtree ids live on across benchmarks.
constexpr int nodeCount = 10'000;
constexpr int halfMap = 5'000;
constexpr int thousand = 1'000;

// One root with three main nodes: the first heads 5,000 nodes, the second 1,000, the third the
// rest; each subtree filled breadth first, up to ten children a node.
QList<Node> commandMap(const KLProject& project)
{
    QList<Node> nodes;
    nodes.reserve(nodeCount);
    nodes.append(Node(QStringLiteral("Root"), project.levelStyle(NodeType::root), QPointF(0, 0), QSizeF(128, 48)));
    // The root takes one node, so the last size is 10,000 - 1 - 5,000 - 1,000 = 3,999. Each size
    // includes its main node.
    const int sizes[] = { halfMap, thousand, nodeCount - 1 - halfMap - thousand };
    for (const int size : sizes) {
        const qsizetype first = nodes.size();
        Node main(QStringLiteral("Main %1").arg(first), project.levelStyle(NodeType::main), QPointF(200, first),
            QSizeF(98, 38));
        main.parentUID = nodes[0].uid;
        nodes[0].childrenUIDs.append(main.uid);
        nodes.append(main);
        // `parent` walks the same list that the inner loop extends, which gives the breadth-first
        // order. With a size of 1,000, the main node and the next 98 get ten children each (991
        // nodes so far), and the following one gets the last 9.
        for (qsizetype parent = first; nodes.size() - first < size; ++parent) {
            for (int i = 0; i < 10 && nodes.size() - first < size; ++i) {
                Node child(QStringLiteral("Node %1").arg(nodes.size()), project.levelStyle(NodeType::sub),
                    QPointF(300, nodes.size() * 40.0), QSizeF(98, 38));
                child.parentUID = nodes[parent].uid;
                nodes[parent].childrenUIDs.append(child.uid);
                nodes.append(child);
            }
        }
    }
    return nodes;
}

// A document window on the map, laid out, with the registered default settings.
struct Window {
    Window()
    {
        settings.settings().registerDefaults(defaultSettings());
        Animator::setEnabled(false);
        KLProject project;
        const QList<Node> nodes = commandMap(project);
        project.graph.insertNodes(nodes);
        document.setProject(project);
        document.beginEditingSession(QStringLiteral("Layout"));
        document.autoLayoutGraph(true);
        document.commitEditingSession();
        // Drops the layout from the history, so that the undo after a command cannot reach it.
        document.undoManager()->clear();
        // Same order as the sizes in commandMap: 5,000, 1,000 and 3,999 nodes.
        halfRoot = nodes[0].childrenUIDs[0];
        thousandRoot = nodes[0].childrenUIDs[1];
        restRoot = nodes[0].childrenUIDs[2];
        controller.setDocument(&document);
        window.setCentralWidget(controller.view());
        window.resize(1200, 800);
        window.show();
        RunLoop::drain();
    }
    const Graph& graph() const { return document.project().graph; }
    void select(NodeID uid)
    {
        // `uid` must be on the map, as the lookup is dereferenced.
        document.selectNodes({ *graph().node(uid) });
        // Notice and drain both happen during prepare, so the canvas's answer to the selection
        // stays out of the command's time.
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        RunLoop::drain();
    }
    void undo()
    {
        // Layers the command took off the canvas are freed on later turns of the event loop.
        QCoreApplication::processEvents();
        document.undoManager()->undo();
        RunLoop::drain();
        document.undoManager()->clear();
        QCoreApplication::processEvents();
    }

    ScopedSettings settings;
    KLDocument document;
    MindMapGraphViewController controller;
    QMainWindow window;
    NodeID halfRoot = 0;
    NodeID thousandRoot = 0;
    NodeID restRoot = 0;
};

Window& window()
{
    static auto* shared = new Window;
    return *shared;
}

// Keyed by label and collision setting. QMap's key order is also the order of the printed rows, so
// "collisions off" comes before "collisions on".
QMap<QString, double>& bestMilliseconds()
{
    static QMap<QString, double> best;
    return best;
}

// Times `command` up to the end of the canvas reload its messages cause; `prepare` and the undo
// after it are not timed.
void measure(benchmark::State& state, const QString& name, const std::function<void(Window&)>& prepare,
    const std::function<void(Window&)>& command, qsizetype expectedChange)
{
    Window& w = window();
    // Collision detection is on by default; off, the figure is the command's own.
    const bool collisions = state.range(0) != 0;
    // Set on each call, since the shared window still holds the previous benchmark's value.
    w.settings.settings().setBool(settingsKey::isCollisionDetectionEnabled, collisions);
    const QString key = name + (collisions ? QStringLiteral(", collisions on") : QStringLiteral(", collisions off"));
    for (auto _ : state) {
        state.PauseTiming();
        prepare(w);
        const qsizetype before = w.graph().nodeBin().size();
        const qsizetype layersBefore = qsizetype(w.controller.graphView()->nodeLayers().size());
        state.ResumeTiming();
        // A timer of its own gives the time of this single run, which the best needs, and leaves
        // out the cost of pausing and resuming the benchmark's clock.
        QElapsedTimer timer;
        timer.start();
        command(w);
        RunLoop::drain();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        // Model and canvas must both change by the expected count. The sizes are signed, so a
        // delete gives 5,000 - 10,000 = -5,000.
        if (w.graph().nodeBin().size() - before != expectedChange
            || qsizetype(w.controller.graphView()->nodeLayers().size()) - layersBefore != expectedChange) {
            state.SkipWithError("the command did not do its work");
            break;
        }
        double& best = bestMilliseconds()[key];
        if (best == 0.0 || elapsed < best)
            best = elapsed;
        w.undo();
        state.ResumeTiming();
    }
}

void BM_DeleteHalfTheMap(benchmark::State& state)
{
    // Only the subtree's head is selected, yet the expected change is -5,000: the head and its
    // 4,999 descendants.
    measure(
        state, QStringLiteral("delete a 5,000-node subtree"), [](Window& w) { w.select(w.halfRoot); },
        [](Window& w) { w.controller.perform(QStringLiteral("delete:"), Sender::none()); }, -halfMap);
}
BENCHMARK(BM_DeleteHalfTheMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DuplicateThousandNodes(benchmark::State& state)
{
    // The copy of the head counts too, so the map must grow from 10,000 to 11,000 nodes.
    measure(
        state, QStringLiteral("duplicate a 1,000-node subtree"), [](Window& w) { w.select(w.thousandRoot); },
        [](Window& w) { w.controller.perform(QStringLiteral("duplicateNodeTree:"), Sender::none()); }, thousand);
}
BENCHMARK(BM_DuplicateThousandNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The drop that ends dragging a 1,000-node subtree onto another main node: the canvas hands over
// every dragged node with its new centre.
void BM_DropThousandNodesOnANewParent(benchmark::State& state)
{
    // Filled by prepare and read by the command. Both capture it by reference, which holds because
    // measure() calls them before it returns.
    QList<Node> dragged;
    measure(
        state, QStringLiteral("drop 1,000 nodes on a new parent"),
        [&](Window& w) {
            // Taken afresh in each iteration; the command passes first() as the node to attach, so
            // the list must begin with the subtree's root.
            dragged = w.graph().subtree(*w.graph().node(w.thousandRoot));
            for (Node& node : dragged)
                node.center += QPointF(0, 400);
        },
        [&](Window& w) {
            w.controller.graphViewWantsToAttachNode(dragged.first(), *w.graph().node(w.restRoot), dragged);
            // A move leaves both counts unchanged, so the expected change of 0 cannot reveal a
            // drop that did nothing; the new parent can.
            if (w.graph().node(w.thousandRoot)->parentUID != w.restRoot)
                state.SkipWithError("the subtree was not attached");
        },
        0);
}
BENCHMARK(BM_DropThousandNodesOnANewParent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

const bool summary = [] {
    benchSummaries().push_back([] {
        std::printf("\nCanvas commands on a %d-node map, best run up to the end of the canvas reload "
                    "(goal: under 50 ms each):\n",
            nodeCount);
        for (auto it = bestMilliseconds().cbegin(); it != bestMilliseconds().cend(); ++it)
            std::printf("  %-52s %9.1f ms\n", qPrintable(it.key()), it.value());
    });
    return true;
}();

}
}
