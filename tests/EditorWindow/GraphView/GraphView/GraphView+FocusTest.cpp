// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"
#include "EditorWindow/GraphView/GraphView/BranchLayer.h"

namespace kiteline {
namespace {

// Drives applyFocusContext() on the fixture's map and reads the result back from the layers. The
// two helpers return the uids of the faded nodes and branches, sorted so that the order of the
// canvas's lists does not matter. The call acts as a toggle: one call sets the context from the
// selection, the next clears it.
class CanvasFocus : public testing::CanvasMapFixture
{
protected:
    QList<NodeID> fadedNodes() const
    {
        QList<NodeID> uids;
        for (const auto& layer : canvas->nodeLayers())
            if (layer->isFaded())
                uids.append(layer->node().uid);
        std::sort(uids.begin(), uids.end());
        return uids;
    }
    QList<QPair<NodeID, NodeID>> fadedBranches() const
    {
        QList<QPair<NodeID, NodeID>> pairs;
        for (const auto& branch : canvas->branchLayers()) {
            // Checked for each branch, faded or not, so a branch that returns to normal must also
            // lose its filter and its lowered opacity.
            EXPECT_EQ(branch->opacity(), branch->isFaded() ? 0.25 : 1.0);
            EXPECT_EQ(bool(branch->filters()), branch->isFaded());
            if (branch->isFaded())
                pairs.append({ branch->parentNodeUID(), branch->childNodeUID() });
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }
};

TEST_F(CanvasFocus, FocusFadesEverythingOutsideTheSubtreeAndTogglesBack)
{
    canvas->applyFocusContext();
    EXPECT_FALSE(canvas->focusContext()); // nothing selected

    // 77 is not in the map and is passed over, so 2 becomes the focussed root. 3 is selected too
    // but still fades: only the first selected node that exists counts.
    select({ 77, 2, 3 });
    canvas->applyFocusContext();
    ASSERT_TRUE(canvas->focusContext());
    EXPECT_EQ(canvas->focusContext()->focussedRootNode.uid, 2);
    EXPECT_EQ(fadedNodes(), (QList<NodeID> { 1, 3, 9 }));
    // The branch into the focussed node fades; the one inside its subtree does not.
    EXPECT_EQ(fadedBranches(), (QList<QPair<NodeID, NodeID>> { { 1, 2 }, { 1, 3 } }));

    canvas->applyFocusContext();
    EXPECT_FALSE(canvas->focusContext());
    EXPECT_TRUE(fadedNodes().isEmpty());
    EXPECT_TRUE(fadedBranches().isEmpty());

    select({ 1 });
    canvas->applyFocusContext();
    EXPECT_EQ(fadedNodes(), QList<NodeID> { 9 });
    EXPECT_TRUE(fadedBranches().isEmpty());
}

}
}
