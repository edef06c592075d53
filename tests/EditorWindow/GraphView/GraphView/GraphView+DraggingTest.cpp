// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"
#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"
#include "Platform/Layers/Transaction.h"

#include <QMap>

namespace kiteline {
namespace {

// What a drag step leaves on the canvas, as the eye and the next frame see it.
struct Placement {
    QMap<NodeID, QRectF> frames;
    QMap<std::pair<NodeID, NodeID>, QList<QPointF>> docks;
    QMap<std::pair<NodeID, NodeID>, QPainterPath> paths;
    QMap<std::pair<NodeID, NodeID>, double> branchZ;
};

Placement placementOf(const GraphView& canvas)
{
    Placement placement;
    for (const auto& layer : canvas.nodeLayers())
        placement.frames.insert(layer->node().uid, layer->frame());
    for (const auto& branch : canvas.branchLayers()) {
        const std::pair key(branch->parentNodeUID(), branch->childNodeUID());
        placement.docks.insert(key,
            { branch->parentDockPoint(), branch->childDockPoint(), branch->parentNodeOrigin(), branch->childNodeOrigin() });
        placement.paths.insert(key, branch->path());
        placement.branchZ.insert(key, branch->zPosition());
    }
    return placement;
}

// Sizes that are no whole numbers: a reload makes the layers' bounds integral, so the first drag
// step after it must place every layer again, not only the dragged ones.
class CanvasDragging : public testing::CanvasMapFixture
{
protected:
    void SetUp() override
    {
        CanvasWindowFixture::SetUp();
        canvas->setGraph(testing::mapOf({ { 1, {}, { 0, 0 }, { 80.5, 30.5 } }, { 2, 1, { 200, -60 }, { 80.5, 30.5 } },
            { 3, 1, { 200, 60 }, { 80.5, 30.5 } }, { 4, 2, { 400, -60 }, { 80.5, 30.5 } },
            { 5, 4, { 600, -60 }, { 70.5, 30.5 } }, { 9, {}, { 0, 300 }, { 80.5, 30.5 } } }));
        Transaction::flush();
    }

    // Each step's placement, then the placement the whole passes give from the same node copies.
    void expectWholePassesAgree(const char* when)
    {
        const Placement stepped = placementOf(*canvas);
        canvas->updateNodeLayerFrames(false);
        canvas->updateBranchLayerGeometry();
        const Placement whole = placementOf(*canvas);
        EXPECT_EQ(stepped.frames, whole.frames) << when;
        EXPECT_EQ(stepped.docks, whole.docks) << when;
        EXPECT_EQ(stepped.paths, whole.paths) << when;
        EXPECT_EQ(stepped.branchZ, whole.branchZ) << when;
    }
};

TEST_F(CanvasDragging, EveryStepPlacesLayersAndBranchesAsTheWholePassesWould)
{
    // Selected in the model copy too, so the reload below keeps it selected.
    select({ 2 });
    const QPointF from = centerOf(2);
    press(from);
    dragTo(from + QPointF(5, 5));
    expectWholePassesAgree("first step after a reload");
    EXPECT_EQ(layerOf(2)->frame().size(), QSizeF(80.5, 30.5));
    dragAlong(from + QPointF(5, 5), from + QPointF(60, -90), 3);
    expectWholePassesAgree("later steps");
    EXPECT_EQ(layerOf(5)->node().center, centerOf(5) + QPointF(60, -90));

    // A reload in the middle of the drag puts integral bounds back.
    canvas->setGraph(canvas->graph());
    dragTo(from + QPointF(70, -80));
    EXPECT_EQ(canvas->draggedLayers().size(), 3u);
    expectWholePassesAgree("step after a reload during the drag");

    // Option held: only the selected node follows, the subtree stays where the last step left it.
    CurrentEvent::setCurrent(InputEvent { .type = InputEvent::Type::leftMouseDragged, .modifierFlags = InputEvent::optionKey });
    canvas->mouseDragged(InputEvent { .type = InputEvent::Type::leftMouseDragged,
        .locationInWindow = canvas->mapTo(canvas->window(), at(from + QPointF(90, -70))) });
    CurrentEvent::setCurrent(std::nullopt);
    EXPECT_EQ(canvas->draggedLayers().size(), 1u);
    expectWholePassesAgree("option held");
    release(from + QPointF(90, -70));
}

TEST_F(CanvasDragging, MovingOnlyTheCentreKeepsEveryTitleLayout)
{
    // Lay every title out once, as drawing does.
    QMap<NodeID, quint64> versions;
    for (const auto& layer : canvas->nodeLayers()) {
        layer->labelLayer()->laidOutHeight();
        versions.insert(layer->node().uid, layer->labelLayer()->appearanceVersion());
    }
    const QPointF from = centerOf(2);
    press(from);
    dragAlong(from, from + QPointF(40, 25));
    release(from + QPointF(40, 25));
    ASSERT_EQ(delegate.names(), QStringList { "move" });
    // A label's version moves with every change that drops its layout.
    for (const auto& layer : canvas->nodeLayers())
        EXPECT_EQ(layer->labelLayer()->appearanceVersion(), versions.value(layer->node().uid)) << layer->node().uid;
}

}
}
