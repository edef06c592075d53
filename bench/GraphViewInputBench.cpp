// bench-widgets
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/Transaction.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kiteline {
namespace {

constexpr int nodeCount = 10'000;
constexpr NodeID draggedRoot = 2;

// A root with two main nodes, each heading half of the map: main node 2's subtree (5,000 nodes)
// is the one dragged, up to ten children a node, laid out in rows.
Graph splitMap()
{
    QList<Node> nodes;
    nodes.reserve(nodeCount);
    Node root(1, std::nullopt, NodeStyle());
    root.center = QPointF(0, 0);
    root.size = QSizeF(128, 48);
    root.title = QStringLiteral("Root");
    nodes.append(root);
    for (NodeID uid = 2; uid <= nodeCount; ++uid) {
        // 2 and 3 under the root; then each half fills its own tree ten children a node.
        const NodeID half = uid % 2 == 0 ? 2 : 3;
        const NodeID index = (uid - half) / 2; // position within the half
        const NodeID parent = uid <= 3 ? 1 : half + 2 * ((index - 1) / 10);
        Node node(uid, parent, NodeStyle());
        node.center = QPointF((uid % 100) * 130.0, (uid / 100) * 50.0);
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
    Canvas()
    {
        Animator::setEnabled(false);
        view.setGraph(splitMap());
        Transaction::flush();
    }
    GraphView view { QRectF(-200, -200, 13500, 5500) };
};

InputEvent at(const GraphView& view, QPointF canvasPoint, InputEvent::Type type)
{
    InputEvent event;
    event.type = type;
    event.locationInWindow = canvasPoint - view.bounds().topLeft();
    event.clickCount = 1;
    return event;
}

// One drag event of a 5,000-node subtree: the move, the frames and the branches.
void BM_DragStepOfHalfTheMap(benchmark::State& state)
{
    Canvas canvas;
    GraphView& view = canvas.view;
    const Node main = *view.graph().node(draggedRoot);
    view.updateSelectionIndicators({ main });
    view.mouseDown(at(view, main.center, InputEvent::Type::leftMouseDown));
    view.mouseDragged(at(view, main.center + QPointF(3, 3), InputEvent::Type::leftMouseDragged));
    double offset = 0;
    for (auto _ : state) {
        offset = offset == 0 ? 7 : 0;
        view.mouseDragged(at(view, main.center + QPointF(offset, offset), InputEvent::Type::leftMouseDragged));
        Transaction::flush();
    }
    state.counters["dragged"] = double(view.draggedLayers().size());
    view.mouseUp(at(view, main.center, InputEvent::Type::leftMouseUp));
}
BENCHMARK(BM_DragStepOfHalfTheMap)->Unit(benchmark::kMillisecond);

// The first drag event of the same subtree, which also refreshes the content of every dragged layer
// before the drag look takes over.
void BM_FirstDragStepOfHalfTheMap(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = std::make_unique<Canvas>();
        GraphView& view = canvas->view;
        const Node main = *view.graph().node(draggedRoot);
        view.updateSelectionIndicators({ main });
        view.mouseDown(at(view, main.center, InputEvent::Type::leftMouseDown));
        state.ResumeTiming();
        view.mouseDragged(at(view, main.center + QPointF(3, 3), InputEvent::Type::leftMouseDragged));
        Transaction::flush();
        state.PauseTiming();
        view.mouseUp(at(view, main.center, InputEvent::Type::leftMouseUp));
        canvas.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstDragStepOfHalfTheMap)->Unit(benchmark::kMillisecond)->Iterations(5);

// Focus on and off the dragged half, over all 10,000 nodes.
void BM_FocusToggle(benchmark::State& state)
{
    Canvas canvas;
    GraphView& view = canvas.view;
    view.updateSelectionIndicators({ *view.graph().node(draggedRoot) });
    for (auto _ : state) {
        view.applyFocusContext();
        Transaction::flush();
    }
}
BENCHMARK(BM_FocusToggle)->Unit(benchmark::kMillisecond);

}
}
