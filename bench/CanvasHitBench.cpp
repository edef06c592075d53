// bench-widgets
#include "BenchSummary.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Widgets/ContextMenu.h"

#include <QMenu>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kiteline {
namespace {

// The canvas's pointer events on maps of 10,000 and 100,000 nodes: each finds what lies under one
// point (or in a small rectangle), so its cost should follow what lies there, not the map.

constexpr int columns = 100;
constexpr double columnWidth = 130.0;
constexpr double rowHeight = 50.0;

QPointF placeOf(NodeID uid) { return QPointF(double((uid - 1) % columns) * columnWidth, double((uid - 1) / columns) * rowHeight); }

// Nodes in rows of a hundred, each the child of its left neighbour and the first of a row the
// child of the first of the row above: short branches, as on a map laid out by hand.
std::optional<NodeID> parentOf(NodeID uid)
{
    if (uid == 1)
        return std::nullopt;
    return (uid - 1) % columns == 0 ? uid - columns : uid - 1;
}

Graph gridMap(int count)
{
    QList<Node> nodes;
    nodes.reserve(count);
    for (NodeID uid = 1; uid <= count; ++uid) {
        Node node(uid, parentOf(uid), NodeStyle());
        node.center = placeOf(uid);
        node.size = QSizeF(98, 38);
        node.title = QStringLiteral("Node %1").arg(uid);
        nodes.append(node);
    }
    for (Node& node : nodes) {
        if (node.parentUID)
            nodes[int(*node.parentUID - 1)].childrenUIDs.append(node.uid);
    }
    return Graph(nodes);
}

struct Canvas {
    explicit Canvas(int count)
        : view(QRectF(-200, -200, columns * columnWidth + 400, (count / columns + 1) * rowHeight + 400))
    {
        Animator::setEnabled(false);
        view.setGraph(gridMap(count));
        Transaction::flush();
        view.setNodeContextMenu(&nodeMenu);
        view.setDocumentContextMenu(&documentMenu);
    }
    QMenu nodeMenu;
    QMenu documentMenu;
    GraphView view;
};

InputEvent at(const GraphView& view, QPointF canvasPoint, InputEvent::Type type)
{
    InputEvent event;
    event.type = type;
    event.locationInWindow = canvasPoint - view.bounds().topLeft();
    event.clickCount = 1;
    return event;
}

std::map<std::string, std::map<int, double>>& bestOf()
{
    static std::map<std::string, std::map<int, double>> best;
    return best;
}

// Runs `step` once an iteration, timing it (the wall clock, in ms) with the index update of the
// repaint that follows every event on screen, and keeps the best.
void measure(benchmark::State& state, GraphView& view, const char* row, const std::function<void(int)>& step)
{
    const int count = int(state.range(0));
    int turn = 0;
    view.layerIndex().update();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(turn++);
        view.layerIndex().update();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1e3);
        auto& kept = bestOf()[row];
        if (!kept.count(count) || ms < kept[count])
            kept[count] = ms;
    }
}

// Two nodes in the middle of the map, one row apart: the gestures go back and forth between them.
NodeID firstTarget(int count) { return NodeID(count / 2 + 1); }
NodeID secondTarget(int count) { return NodeID(count / 2 + 1 + columns); }

// A press and release on one node while the other is selected: the press selects it, the release
// asks for that selection.
void BM_ClickOnAnotherNode(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    GraphView& view = canvas.view;
    const NodeID targets[] = { firstTarget(int(state.range(0))), secondTarget(int(state.range(0))) };
    view.updateSelectionIndicators({ *view.graph().node(targets[1]) });
    measure(state, view, "click on another node", [&](int turn) {
        const QPointF p = placeOf(targets[turn % 2]);
        view.mouseDown(at(view, p, InputEvent::Type::leftMouseDown));
        view.mouseUp(at(view, p, InputEvent::Type::leftMouseUp));
        Transaction::flush();
    });
}

// A right click on a node: the selection it asks for and the menu it chooses.
void BM_RightClickOnANode(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    GraphView& view = canvas.view;
    const NodeID targets[] = { firstTarget(int(state.range(0))), secondTarget(int(state.range(0))) };
    ContextMenu::setPresenter([](QMenu*, QPointF, QWidget*) {});
    measure(state, view, "right click on a node", [&](int turn) {
        const QPointF p = placeOf(targets[turn % 2]);
        view.rightMouseDown(at(view, p, InputEvent::Type::rightMouseDown));
        view.rightMouseUp(at(view, p, InputEvent::Type::rightMouseUp));
    });
    ContextMenu::setPresenter(nullptr);
}

// The pointer moving from beside one node to beside the other: one hover ends, another begins.
void BM_PointerMoveBetweenNodes(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    GraphView& view = canvas.view;
    const NodeID targets[] = { firstTarget(int(state.range(0))), secondTarget(int(state.range(0))) };
    measure(state, view, "pointer move between nodes", [&](int turn) {
        const QPointF p = placeOf(targets[turn % 2]) + QPointF(60, 0);
        view.mouseMoved(at(view, p, InputEvent::Type::mouseMoved));
        Transaction::flush();
    });
}

// A drag from outside passing from one node to the other: the drop target's highlight moves.
void BM_DragFromOutsideOverNodes(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    GraphView& view = canvas.view;
    const NodeID targets[] = { firstTarget(int(state.range(0))), secondTarget(int(state.range(0))) };
    QMimeData data;
    data.setText(QStringLiteral("text"));
    measure(state, view, "drag from outside over nodes", [&](int turn) {
        view.draggingUpdated(data, placeOf(targets[turn % 2]));
        Transaction::flush();
    });
    view.draggingExited();
}

// One step of dragging a single node over its neighbours: the prospective parent is found.
void BM_DragStepOfOneNode(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    GraphView& view = canvas.view;
    const NodeID dragged = NodeID(state.range(0)); // the last of its row: a leaf
    const QPointF from = placeOf(dragged);
    view.updateSelectionIndicators({ *view.graph().node(dragged) });
    view.mouseDown(at(view, from, InputEvent::Type::leftMouseDown));
    view.mouseDragged(at(view, from + QPointF(3, 3), InputEvent::Type::leftMouseDragged));
    Transaction::flush();
    measure(state, view, "drag step of one node", [&](int turn) {
        // Over the node to the left, then back over empty canvas below it.
        const QPointF p = from + (turn % 2 ? QPointF(-columnWidth, 0) : QPointF(-columnWidth / 2, rowHeight / 2));
        view.mouseDragged(at(view, p, InputEvent::Type::leftMouseDragged));
        Transaction::flush();
    });
    view.mouseUp(at(view, from, InputEvent::Type::leftMouseUp));
}

// A rubber band over a few nodes growing and shrinking by one node.
void BM_RubberBandStep(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    GraphView& view = canvas.view;
    const QPointF start = placeOf(firstTarget(int(state.range(0)))) - QPointF(columnWidth / 2, rowHeight / 2);
    view.mouseDown(at(view, start, InputEvent::Type::leftMouseDown));
    measure(state, view, "rubber band step", [&](int turn) {
        const QPointF p = start + QPointF(columnWidth * (turn % 2 ? 2.0 : 3.0), rowHeight * 2);
        view.mouseDragged(at(view, p, InputEvent::Type::leftMouseDragged));
        Transaction::flush();
    });
    view.mouseUp(at(view, start, InputEvent::Type::leftMouseUp));
}

void printTable()
{
    const char* rows[] = { "click on another node", "right click on a node", "pointer move between nodes",
        "drag from outside over nodes", "drag step of one node", "rubber band step" };
    std::printf("\nCanvas hit tests, best of the runs (ms, wall clock):\n");
    std::printf("  %-32s %10s %10s %7s\n", "", "10,000", "100,000", "ratio");
    for (const char* row : rows) {
        const auto found = bestOf().find(row);
        if (found == bestOf().end())
            continue;
        const double small = found->second.count(10'000) ? found->second.at(10'000) : 0.0;
        const double large = found->second.count(100'000) ? found->second.at(100'000) : 0.0;
        std::printf("  %-32s %10.3f %10.3f %7.2f\n", row, small, large, small > 0 ? large / small : 0.0);
    }
}

const bool summaryRegistered = [] {
    benchSummaries().push_back(printTable);
    return true;
}();

}

BENCHMARK(BM_ClickOnAnotherNode)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RightClickOnANode)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PointerMoveBetweenNodes)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DragFromOutsideOverNodes)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DragStepOfOneNode)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RubberBandStep)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}
