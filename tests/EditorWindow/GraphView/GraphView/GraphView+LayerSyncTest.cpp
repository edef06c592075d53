// test-label: canvas
// test-widgets
#include "CanvasTestSupport.h"
#include "LayerComparison.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Values/Geometry.h"
#include "Themes/BuiltInThemes.h"
#include "Views/ViewHelpers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace kiteline {
namespace {

using testing::branchTo;
using testing::canvasShowing;
using testing::expectSameLayers;
using testing::fixtureMap;
using testing::hasColor;
using testing::layersByUID;
using testing::push;

using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;
using Branch = LayoutOptions::BranchType;

// Gives a copy of the first record in the graph with this title, so a change to it reaches the map
// only through updateNodes. After a test renames a node, the old title no longer finds it.
Node byTitle(const KLProject& project, const QString& title)
{
    for (const Node& node : project.graph.nodeBin()) {
        if (node.title == title)
            return node;
    }
    // ADD_FAILURE marks the test failed but lets it run on, because the fatal ASSERT macros return
    // nothing and can't be used in a function that returns a value. The caller then goes on with a
    // default record.
    ADD_FAILURE() << "no node " << title.toStdString();
    return Node();
}

// The pixel near `point` (canvas coordinates) whose colour is closest to `expected`, within a
// pixel each way: antialiased edges never land exactly on a sample point.
::testing::AssertionResult showsNear(
    const QImage& image, const GraphView& canvas, QPointF point, const Color& expected, int tolerance = 6)
{
    // The image's pixel (0, 0) is the top left of the canvas bounds, which need not be the canvas
    // origin. With bounds starting at (-200, -100), the canvas point (10, 5) is pixel (210, 105).
    const QPointF at = point - canvas.bounds().topLeft();
    const QColor want = expected.toQColor();
    // Larger than any difference of two 8-bit channels (at most 255), so the first of the nine
    // samples replaces it and bestColor is set before it is reported.
    int best = 1 << 30;
    QColor bestColor;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = image.pixelColor(int(std::floor(at.x())) + dx, int(std::floor(at.y())) + dy);
            // The distance is that of the worst channel, not a sum. Wanting (255, 104, 100) and
            // finding (250, 100, 100) gives 5, which passes the default tolerance of 6, though the
            // channels together are off by 9.
            const int difference = std::max({ std::abs(c.red() - want.red()), std::abs(c.green() - want.green()),
                std::abs(c.blue() - want.blue()) });
            if (difference < best) {
                best = difference;
                bestColor = c;
            }
        }
    }
    if (best <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "near (" << point.x() << ", " << point.y() << ") the closest is "
                                         << bestColor.name().toStdString() << ", expected "
                                         << want.name().toStdString();
}

// Pixels of the label's frame drawn in about the text colour.
int inkPixels(const QImage& image, const GraphView& canvas, const NodeLayer& layer, const Color& ink)
{
    // The label's frame is relative to its node layer, so it is moved by the node's origin to
    // canvas coordinates and then by the origin of the bounds to image pixels. A missing shift
    // would count the pixels of some other place.
    const QRectF label = layer.labelLayer()->frame().translated(layer.frame().topLeft() - canvas.bounds().topLeft());
    const QColor want = ink.toQColor();
    int count = 0;
    for (int y = int(label.top()); y < int(label.bottom()); ++y) {
        for (int x = int(label.left()); x < int(label.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The wide limit of 40 a channel also takes in glyph edges that are blended a little
            // with the fill. It needs a text colour further than that from the fill, otherwise the
            // fill itself would count as ink.
            if (std::max({ std::abs(c.red() - want.red()), std::abs(c.green() - want.green()),
                    std::abs(c.blue() - want.blue()) })
                < 40)
                ++count;
        }
    }
    return count;
}

// A point of the branch's path outside both node frames (and a few points away from them).
QPointF visiblePoint(const BranchLayer& branch, const QRectF& parent, const QRectF& child)
{
    // Walks from halfway along the path towards the child in steps of one percent and takes the
    // first point clear of both frames by 4 units. A branch that shows only in its parent's half
    // therefore counts as hidden.
    for (double t = 0.5; t < 1.0; t += 0.01) {
        const QPointF point = branch.path().pointAtPercent(t);
        if (!parent.adjusted(-4, -4, 4, 4).contains(point) && !child.adjusted(-4, -4, 4, 4).contains(point))
            return point;
    }
    ADD_FAILURE() << "the branch is hidden";
    return QPointF();
}

// Base of the tests that sync a whole map to a canvas. GoogleTest builds a fresh fixture for each
// test, so the edits a test makes to the project don't reach the next one.
class LayerSyncFixture : public ::testing::Test {
protected:
    // The run loop is drained before and after each test, so work that one test queued doesn't run
    // in the middle of another and change its layers.
    void SetUp() override { RunLoop::drain(); }
    void TearDown() override { RunLoop::drain(); }

    KLProject project = fixtureMap(omahaTheme());
};

TEST_F(LayerSyncFixture, TheFixtureMapDrawsAsEachThemeSays)
{
    for (const ProjectStyle& theme : { omahaTheme(), midnightTheme(), outrunTheme() }) {
        SCOPED_TRACE(theme.name.toStdString());
        const KLProject map = fixtureMap(theme);
        const auto canvas = canvasShowing(map);
        // Printing mode keeps hover buttons out of the picture. It is set before updateLayers so
        // that the layers the snapshot draws already follow it.
        canvas->setPrintingMode(true);
        canvas->updateLayers();
        const QImage image = canvas->snapshotImage(-canvas->bounds().topLeft());
        ASSERT_FALSE(image.isNull());
        const auto layers = layersByUID(*canvas);
        // Fatal on purpose: the at() lookups below throw for a node without a layer, which would
        // end the test with an exception instead of a readable count.
        ASSERT_EQ(layers.size(), std::size_t(map.graph.nodeBin().size()));

        EXPECT_TRUE(hasColor(image, QPointF(2, 2), theme.current.backgroundColor));

        const Node root = byTitle(map, QStringLiteral("Central topic"));
        const NodeLayer& rootLayer = *layers.at(root.uid);
        const QRectF frame = rootLayer.frame();
        const double border = strokeWidth(root.style.borderWidth);
        // The colour samples rely on a border of some width. At 2.25 the fill sample sits 6.25
        // units inside the left edge, so the pixel of slack on each side in showsNear can't reach
        // the border, while the sample on the edge itself still finds border colour.
        ASSERT_GE(border, 2.25);
        EXPECT_TRUE(showsNear(image, *canvas, QPointF(frame.left() + border + 4, frame.center().y()),
            root.style.fillColor));
        EXPECT_TRUE(showsNear(image, *canvas, QPointF(frame.left(), frame.center().y()), root.style.borderColor));
        // Counts ink instead of comparing glyphs, so the test holds whatever font renders the
        // text. It shows that a title was drawn in the right colour, not that its letters are
        // correct.
        EXPECT_GT(inkPixels(image, *canvas, rootLayer, root.style.textColor), 20);

        // A branch shows in its child's branch colour halfway along, and its start inside the
        // root is hidden under the root's fill.
        const Node first = byTitle(map, QStringLiteral("First idea"));
        const BranchLayer* branch = branchTo(*canvas, first.uid);
        ASSERT_NE(branch, nullptr);
        EXPECT_TRUE(showsNear(image, *canvas, visiblePoint(*branch, rootLayer.frame(), layers.at(first.uid)->frame()),
            first.style.branchColor));
        // The sample lies a little to the right of where the branch starts. If the branches were
        // drawn above the nodes, its stroke could show here in place of the fill.
        EXPECT_TRUE(showsNear(image, *canvas, branch->parentDockPoint() + QPointF(border + 4, 0),
            root.style.fillColor));

        const Node detail = byTitle(map, QStringLiteral("Detail one"));
        const NodeLayer& detailLayer = *layers.at(detail.uid);
        EXPECT_GT(inkPixels(image, *canvas, detailLayer, detail.style.textColor), 10);
    }
}

TEST_F(LayerSyncFixture, EveryNodeGetsALayerAndEveryPairABranchBelowTheNodes)
{
    const auto canvas = canvasShowing(project);
    EXPECT_EQ(qsizetype(canvas->nodeLayers().size()), project.graph.nodeBin().size());
    EXPECT_EQ(canvas->nodeLayerUIDCache().size(), project.graph.nodeBin().size());
    // A branch is expected for each record that names a parent, so roots add nothing. A map of one
    // root with three descendants would give four node layers and three branches.
    qsizetype pairs = 0;
    for (const Node& node : project.graph.nodeBin()) {
        pairs += node.parentUID ? 1 : 0;
        EXPECT_EQ(canvas->nodeLayerUIDCache().value(node.uid)->node().uid, node.uid);
    }
    EXPECT_EQ(qsizetype(canvas->branchLayers().size()), pairs);

    // In drawing order every branch comes before every node layer.
    const std::vector<Layer*>& order = canvas->layer()->sublayersInDrawingOrder();
    // The last branch and the first node are found in one pass, since the canvas may hold other
    // sublayers as well. The start value order.size() stands for no node found; the counts checked
    // above make sure there are layers of both kinds to compare.
    std::size_t lastBranch = 0;
    std::size_t firstNode = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (dynamic_cast<BranchLayer*>(order[i]))
            lastBranch = i;
        if (dynamic_cast<NodeLayer*>(order[i]))
            firstNode = std::min(firstNode, i);
    }
    EXPECT_LT(lastBranch, firstNode);
    for (const std::shared_ptr<BranchLayer>& branch : canvas->branchLayers()) {
        EXPECT_GT(branch->zPosition(), GraphView::branchLayerZPosition);
        EXPECT_LT(branch->zPosition(), GraphView::nodeLayerZPosition);
        // A branch layer spans the whole canvas instead of hugging its curve, so its frame has to
        // follow the bounds whenever these change.
        EXPECT_EQ(branch->frame(), canvas->bounds());
    }
}

TEST_F(LayerSyncFixture, ANewUnderlineNodeShowsItsLineOnlyInAHorizontalTree)
{
    Node step = byTitle(project, QStringLiteral("Step"));
    Node detail = byTitle(project, QStringLiteral("Detail one"));
    step.shape = NodeShape::underline;
    detail.shape = NodeShape::underline;
    // Both shapes are stored before the canvas exists, so the layers meet the underline when they
    // are first made and not through a later change. "Step" stands in a vertical tree and "Detail
    // one" in a horizontal one.
    project.graph.updateNodes({ step, detail });
    const auto canvas = canvasShowing(project);
    EXPECT_TRUE(canvas->nodeLayerUIDCache().value(step.uid)->underlineLayer()->isHidden());
    EXPECT_FALSE(canvas->nodeLayerUIDCache().value(detail.uid)->underlineLayer()->isHidden());
}

TEST_F(LayerSyncFixture, AnEditRebuildsOnlyTheChangedNodeAndKeepsEveryLayer)
{
    const auto canvas = canvasShowing(project);
    // These copies share ownership of the layers. Comparing them later compares pointers and
    // order, and because the old layers stay alive, a replacement can't turn up at the same
    // address and pass for the original.
    const std::vector<std::shared_ptr<NodeLayer>> before = canvas->nodeLayers();
    const std::vector<std::shared_ptr<BranchLayer>> branchesBefore = canvas->branchLayers();
    std::map<NodeID, quint64> versions;
    // The label's appearance version is noted for each node, as a change of it is the sign that
    // the label was rebuilt. It is keyed by uid, so the later comparison doesn't rest on the order
    // of the layers.
    for (const std::shared_ptr<NodeLayer>& layer : before)
        versions.emplace(layer->node().uid, layer->labelLayer()->appearanceVersion());

    Node edited = byTitle(project, QStringLiteral("Second idea"));
    edited.title = QStringLiteral("Second idea, renamed");
    project.graph.updateNodes({ edited });
    push(*canvas, project);

    EXPECT_EQ(canvas->nodeLayers(), before);
    EXPECT_EQ(canvas->branchLayers(), branchesBefore);
    for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers()) {
        // Checked in both directions: the edited node's label must have changed, and a changed
        // label on any other node fails as well, since that would be needless redrawing.
        const bool changed = layer->labelLayer()->appearanceVersion() != versions.at(layer->node().uid);
        EXPECT_EQ(changed, layer->node().uid == edited.uid) << layer->node().title.toStdString();
    }
    EXPECT_EQ(canvas->nodeLayerUIDCache().value(edited.uid)->labelLayer()->string(), edited.title);

    // Pushing the same map again changes nothing drawn at all.
    const quint64 version = canvas->layer()->appearanceVersion();
    push(*canvas, project);
    EXPECT_EQ(canvas->layer()->appearanceVersion(), version);
}

TEST_F(LayerSyncFixture, AReloadOfTheSameMapPutsBackWhatAGestureChangedOnTheLayers)
{
    const auto canvas = canvasShowing(project);
    const Node second = byTitle(project, QStringLiteral("Second idea"));
    NodeLayer& layer = *canvas->nodeLayerUIDCache().value(second.uid);
    // The gesture works on the layer's own copy of the record, and the project is left alone. The
    // next push therefore brings records equal to those of the last one, and comparing maps alone
    // would find nothing to put back.
    Node dragged = layer.node();
    dragged.center += QPointF(80, 60);
    dragged.title = QStringLiteral("Typed meanwhile");
    layer.setNode(dragged);
    layer.updateContent();
    layer.setShadowOpacity(0.3);
    // With false the frames follow the records the layers carry, so the layer goes to the dragged
    // centre. The branches are updated after it because their ends are taken from the node layers.
    canvas->updateNodeLayerFrames(false);
    canvas->updateBranchLayerGeometry();
    // Makes sure that the gesture took hold. Without it, the expectations after the reload could
    // pass on a layer that had not moved in the first place.
    ASSERT_EQ(layer.position(), dragged.center);

    push(*canvas, project);
    EXPECT_EQ(layer.node().center, second.center);
    EXPECT_EQ(layer.labelLayer()->string(), second.title);
    EXPECT_EQ(layer.position(), second.center);
    EXPECT_FALSE(layer.isDragged());
    EXPECT_EQ(layer.shadowOpacity(), 0.0);
    EXPECT_EQ(branchTo(*canvas, second.uid)->childNodeOrigin(), second.center);
}

TEST_F(LayerSyncFixture, AReloadAfterARelayoutLeavesWhatAWholeRefreshDraws)
{
    // Most nodes move by a different step, a few stay; with a new child or without one the moved
    // layers are only placed, also when a whole subtree went or moved to another parent of a tree
    // with the same options. A subtree moved into a vertical tree takes that tree's options; a
    // node moved across its parent takes new affinities, and a moved one retitled its new title.
    // On a map of hundreds of nodes the branches of the moved layers are found by a pass over every
    // branch's ends, on a small one through a filter of the moved layers. As the controller reloads,
    // the records may be listed before the sync (its bounding box lists them): the changes are then
    // found from that list and the one kept from the sync before.
    enum class Change { movesOnly, newChild, subtreeGone, subtreeMoved, subtreeToOtherTree, crossedAndRetitled };
    // One combination to run: what happens to the map, how many leaves are added to make it large,
    // and whether the records are listed before the sync.
    struct Run {
        Change change;
        int extraLeaves;
        bool listed;
    };
    std::vector<Run> runs;
    // Two map sizes, six changes and two ways of listing give 2 x 6 x 2 = 24 runs, each with its
    // own copy of the project and its own pair of canvases.
    for (const int extraLeaves : { 0, 400 }) {
        for (const Change change : { Change::movesOnly, Change::newChild, Change::subtreeGone, Change::subtreeMoved,
                 Change::subtreeToOtherTree, Change::crossedAndRetitled }) {
            for (const bool listed : { false, true })
                runs.push_back({ change, extraLeaves, listed });
        }
    }
    for (const auto& [change, extraLeaves, listed] : runs) {
        // The change is printed as its position in the enum, counted from 0, so a failure that
        // reads "3 with 400 more leaves" is subtreeMoved on the large map.
        SCOPED_TRACE(::testing::Message() << int(change) << " with " << extraLeaves << " more leaves"
                                          << (listed ? ", records listed first" : ""));
        const bool withChild = change == Change::newChild;
        KLProject moved = project;
        const Node host = byTitle(moved, QStringLiteral("Step"));
        for (int i = 0; i < extraLeaves; ++i) {
            // The parent is fetched anew in each round, because the copy in host was taken before
            // the first leaf and doesn't list those added since. Leaves stand 20 apart and are 16
            // high, so they keep a gap of 4.
            moved.graph.createNode(*moved.graph.node(host.uid), QStringLiteral("Leaf %1").arg(i), host.style,
                host.center + QPointF(120, 20.0 * i), QSizeF(60, 16));
        }
        // A second tree whose options differ from those of the first, as the target for
        // subtreeToOtherTree. It is inserted in each run, so the runs differ only in the change
        // itself.
        Node otherRoot(QStringLiteral("Other root"), byTitle(moved, QStringLiteral("First idea")).style,
            QPointF(700, 500), QSizeF(90, 30));
        LayoutOptions vertical;
        vertical.layoutType = Type::vertical;
        otherRoot.layoutOptions = vertical;
        moved.graph.insertNode(otherRoot);
        // The canvas is shown before the map changes, so that the push further down is a reload
        // with differences to find and not a first build.
        const auto canvas = canvasShowing(moved);
        if (change == Change::subtreeGone)
            moved.graph.removeNodes({ byTitle(moved, QStringLiteral("First idea")) });
        // A move touches three records: the old parent's list, the new parent's list and the
        // parent named by the child. They are stored together so the map stays consistent. This
        // must come before the shift below, since otherRoot still holds the centre it was inserted
        // with and would undo its shift.
        if (change == Change::subtreeMoved || change == Change::subtreeToOtherTree) {
            Node subtree = byTitle(moved, QStringLiteral("First idea"));
            Node from = *moved.graph.node(*subtree.parentUID);
            Node to = change == Change::subtreeMoved ? byTitle(moved, QStringLiteral("Second idea")) : otherRoot;
            from.childrenUIDs.removeAll(subtree.uid);
            to.childrenUIDs.append(subtree.uid);
            subtree.parentUID = to.uid;
            moved.graph.updateNodes({ from, to, subtree });
        }
        // The shifted records are gathered first and stored after the loop, so that the graph
        // isn't changed while its nodes are being walked.
        QList<Node> changes;
        for (const Node& node : moved.graph.nodeBin()) {
            Node shifted = node;
            // The step depends on the uid, so neighbours move differently and branches change
            // shape instead of just sliding along. Uid 7 gives 7 % 3 = 1 and 7 % 5 = 2, a step of
            // (7.5, -8.5); a uid divisible by 15 stays where it is.
            shifted.center += QPointF(double(node.uid % 3) * 7.5, double(node.uid % 5) * -4.25);
            changes.push_back(shifted);
        }
        moved.graph.updateNodes(changes);
        if (change == Change::crossedAndRetitled) {
            Node crossed = byTitle(moved, QStringLiteral("First idea"));
            const Node parent = *moved.graph.node(*crossed.parentUID);
            // Mirrors the node through its parent's centre on both axes, which turns both
            // affinities around. With the parent at x = 100, a child at 160 lands at 40. The
            // records are read after the shift, so the mirror uses the places the reload will see.
            crossed.center = parent.center * 2.0 - crossed.center;
            Node retitled = byTitle(moved, QStringLiteral("Second idea"));
            retitled.title = QStringLiteral("Renamed idea");
            moved.graph.updateNodes({ crossed, retitled });
        }
        if (withChild) {
            const Node parent = byTitle(moved, QStringLiteral("Second idea"));
            moved.graph.createNode(
                parent, QStringLiteral("New"), parent.style, parent.center + QPointF(150, 40), QSizeF(80, 30));
        }
        // Hands over the new graph and asks for its records ahead of the push, so the sync meets a
        // list that has already been made for the new map.
        if (listed) {
            canvas->setSynclocked(true);
            canvas->setGraph(moved.graph);
            canvas->recordsInOrder();
        }
        push(*canvas, moved);
        // The reference is a new canvas that has not seen the map before the change, so it can't
        // carry anything over. It takes the other canvas's bounds because the branch layers are as
        // large as the canvas and would otherwise differ in their frames.
        const auto whole = canvasShowing(moved);
        whole->setBounds(canvas->bounds());
        push(*whole, moved);

        // A branch made anew for a moved child stands last; the branches are matched by child.
        expectSameLayers(*canvas, *whole);
    }
}

TEST_F(LayerSyncFixture, AReloadOfAFewRecordsLeavesWhatAWholeRefreshOfEveryLayerDoes)
{
    // Two canvases meet the same changes of the map and of their layers; the second refreshes
    // every layer whole at each reload (the pointer moves between two places far from every node),
    // the first only what changed. Steps run in turn, so what one leaves the next one meets.
    using Step = std::function<void(GraphView&, KLProject&)>;
    // Finds a layer by the title its node has in the project at that moment. Steps that come after
    // a renaming must use the new title, such as "Step k" instead of "Step".
    const auto layerOf = [](GraphView& canvas, const QString& title, const KLProject& project) -> NodeLayer& {
        return *canvas.nodeLayerUIDCache().value(byTitle(project, title).uid);
    };
    // Reads a record, lets the caller change the copy and stores it back, so a step can alter one
    // field and leave the rest as earlier steps left it.
    const auto update = [](KLProject& project, const QString& title, const std::function<void(Node&)>& change) {
        Node node = byTitle(project, title);
        change(node);
        project.graph.updateNodes({ node });
    };
    struct Case {
        const char* name;
        Step step;
    };
    const Case cases[] = {
        { "nothing changed", [](GraphView&, KLProject&) {} },
        { "a retitled node grows",
            [&](GraphView&, KLProject& p) {
                update(p, QStringLiteral("Detail one"), [](Node& n) {
                    n.title = QStringLiteral("Detail one, longer");
                    n.size.rwidth() += 40.0;
                });
            } },
        { "a node moved across its parent",
            [&](GraphView&, KLProject& p) {
                const Node parent = byTitle(p, QStringLiteral("Central topic"));
                update(p, QStringLiteral("Second idea"), [&](Node& n) { n.center = parent.center * 2.0 - n.center; });
            } },
        { "a parent moved past its children",
            [&](GraphView&, KLProject& p) {
                // The children's records stay the same, yet the side they lie on relative to their
                // parent changes. A reload that looked only at changed records would leave their
                // affinities and branches as they were.
                update(p, QStringLiteral("First idea"), [](Node& n) { n.center += QPointF(600, 0); });
            } },
        { "the selection changes",
            [](GraphView&, KLProject& p) {
                // The node records are untouched here, so the reload has to notice the selection
                // by itself. "Step" was selected from the start and stays so, while "Detail two"
                // is added.
                p.selectNodes({ byTitle(p, QStringLiteral("Step")), byTitle(p, QStringLiteral("Detail two")) });
            } },
        { "the editor opens on a node",
            [&](GraphView& canvas, KLProject& p) {
                NodeLayer& layer = layerOf(canvas, QStringLiteral("Step"), p);
                // Being edited is a state of the layer and not of the map, so the sync can learn
                // of it only from the layer.
                layer.setBeingEdited(true);
                layer.updateEditingState();
            } },
        // Refreshed whole as long as it is edited, which hides its button again.
        { "the edited layer's button shown behind the canvas's back",
            [&](GraphView& canvas, KLProject& p) {
                layerOf(canvas, QStringLiteral("Step"), p).hoverButtonLayer()->setHidden(false);
            } },
        { "the edited node is retitled", [&](GraphView&, KLProject& p) {
             update(p, QStringLiteral("Step"), [](Node& n) { n.title = QStringLiteral("Step k"); });
         } },
        { "the editor closes",
            [&](GraphView& canvas, KLProject& p) {
                NodeLayer& layer = layerOf(canvas, QStringLiteral("Step k"), p);
                layer.setBeingEdited(false);
                layer.updateEditingState();
            } },
        { "a drag left its look on a layer",
            [&](GraphView& canvas, KLProject& p) {
                NodeLayer& layer = layerOf(canvas, QStringLiteral("Detail two"), p);
                TransactionScope scope(true);
                // Puts the layer out of step with its record in several ways at once: record copy,
                // drag flag, shadow, position and bounds with fractions. The reload has to bring
                // back all of them although the map holds no change.
                Node copy = layer.node();
                copy.center += QPointF(80, 60);
                layer.setNode(copy);
                layer.setDragged(true);
                layer.setShadowOpacity(0.3);
                layer.setPosition(copy.center);
                layer.setBounds(QRectF(0, 0, 100.3, 40.6));
            } },
        { "a layer deselected behind the canvas's back",
            [&](GraphView& canvas, KLProject& p) { layerOf(canvas, QStringLiteral("Step k"), p).setSelected(false); } },
        { "children reordered",
            [&](GraphView&, KLProject& p) {
                // Reversing the list changes the parent's record but moves no child, so the layers
                // must come out the same as after a whole refresh even though the order of the
                // children differs.
                update(p, QStringLiteral("First idea"), [](Node& n) {
                    std::reverse(n.childrenUIDs.begin(), n.childrenUIDs.end());
                });
            } },
        { "a branch restyled",
            [&](GraphView&, KLProject& p) {
                update(p, QStringLiteral("Detail one, longer"), [](Node& n) { n.style.branchWidth = StrokeThickness::thickest; });
            } },
        { "nothing changed again", [](GraphView&, KLProject&) {} },
    };
    // Both places are far from any node, so going from one to the other hovers nothing. They
    // differ because it is the change of place that makes the second canvas refresh everything.
    const QPointF away[] = { QPointF(-9000, -9000), QPointF(-9001, -9000) };
    // A node is selected before the first showing, so the steps that change or drop the selection
    // start from a layer that already shows one.
    project.selectNodes({ byTitle(project, QStringLiteral("Step")) });
    KLProject few = project;
    KLProject whole = project;
    const auto fewCanvas = canvasShowing(few);
    const auto wholeCanvas = canvasShowing(whole);
    fewCanvas->setMouseMoveLocation(away[0]);
    // Uses up the pointer change before the first step. Left pending, it would make the first
    // canvas refresh whole as well, and the first case would compare two equal paths.
    push(*fewCanvas, few);
    int turn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(*fewCanvas, few);
        c.step(*wholeCanvas, whole);
        push(*fewCanvas, few);
        // The index alternates 1, 0, 1 and so on, so the pointer differs from the previous turn
        // each time. The first canvas keeps its pointer where it is and is left with the partial
        // refresh.
        wholeCanvas->setMouseMoveLocation(away[++turn % 2]);
        push(*wholeCanvas, whole);
        expectSameLayers(*fewCanvas, *wholeCanvas);
    }
}

TEST_F(LayerSyncFixture, GoneNodesLoseTheirLayersAndMovedChildrenTheirOldBranch)
{
    const auto canvas = canvasShowing(project);
    const Node detail = byTitle(project, QStringLiteral("Detail one"));
    const Node first = byTitle(project, QStringLiteral("First idea"));
    const Node second = byTitle(project, QStringLiteral("Second idea"));

    // "Detail two" moves under "Second idea"; "Detail one" goes.
    Node moved = byTitle(project, QStringLiteral("Detail two"));
    Node oldParent = first;
    // The old parent loses both children in one record: one is deleted and the other goes to
    // "Second idea". That record and the two others are stored after the removal, so the lists end
    // up as written here.
    oldParent.childrenUIDs.removeAll(moved.uid);
    oldParent.childrenUIDs.removeAll(detail.uid);
    Node newParent = second;
    newParent.childrenUIDs.append(moved.uid);
    moved.parentUID = second.uid;
    project.graph.removeNodes({ detail });
    project.graph.updateNodes({ oldParent, newParent, moved });
    // Weak pointers watch the layers without keeping them alive. They are taken after the map
    // changed but before the push, while the canvas still holds the layers of the old map.
    const std::weak_ptr<NodeLayer> goneLayer = canvas->nodeLayerUIDCache().value(detail.uid);
    std::weak_ptr<BranchLayer> goneBranch;
    for (const std::shared_ptr<BranchLayer>& branch : canvas->branchLayers()) {
        if (branch->childNodeUID() == detail.uid)
            goneBranch = branch;
    }
    // A weak pointer that was never set also counts as expired, so without these checks a layer or
    // branch that wasn't found would pass the test at the end.
    ASSERT_FALSE(goneLayer.expired());
    ASSERT_FALSE(goneBranch.expired());
    push(*canvas, project);

    EXPECT_EQ(canvas->nodeLayerUIDCache().value(detail.uid), nullptr);
    EXPECT_EQ(branchTo(*canvas, detail.uid), nullptr);
    const BranchLayer* branch = branchTo(*canvas, moved.uid);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->parentNodeUID(), second.uid);
    // Exactly one branch may lead to the moved child. Finding the new one isn't enough, since the
    // branch from the old parent could still be in the list.
    EXPECT_EQ(std::count_if(canvas->branchLayers().begin(), canvas->branchLayers().end(),
                  [&](const auto& b) { return b->childNodeUID() == moved.uid; }),
        1);
    // The canvas's own lists and the sublayers of its root layer are separate, so a layer dropped
    // from the lists could still be drawn. Both places are checked.
    for (const std::shared_ptr<Layer>& sublayer : canvas->layer()->sublayers()) {
        if (const auto* node = dynamic_cast<const NodeLayer*>(sublayer.get())) {
            EXPECT_NE(node->node().uid, detail.uid);
        }
    }
    // The layers that went are freed once the event loop has turned.
    for (int turn = 0; turn < 3 && !(goneLayer.expired() && goneBranch.expired()); ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(goneLayer.expired());
    EXPECT_TRUE(goneBranch.expired());

    // An empty map must clear the canvas completely: the lists, the cache by uid and the layers
    // that are drawn.
    push(*canvas, KLProject());
    EXPECT_TRUE(canvas->nodeLayers().empty());
    EXPECT_TRUE(canvas->branchLayers().empty());
    EXPECT_TRUE(canvas->nodeLayerUIDCache().isEmpty());
    for (const std::shared_ptr<Layer>& sublayer : canvas->layer()->sublayers()) {
        EXPECT_EQ(dynamic_cast<const NodeLayer*>(sublayer.get()), nullptr);
        EXPECT_EQ(dynamic_cast<const BranchLayer*>(sublayer.get()), nullptr);
    }
}

// Damaged maps: a record names a parent that does not list it. When that parent goes, the record
// stays as it was but heads a tree of its own; when its missing parent comes, it joins that
// parent's tree. Either way its layer takes the options a whole refresh gives it.
TEST_F(LayerSyncFixture, ANodeWhoseParentCameOrWentTakesItsNewTreesOptions)
{
    for (const bool parentComes : { false, true }) {
        SCOPED_TRACE(parentComes ? "the parent comes" : "the parent goes");
        KLProject map;
        const NodeStyle style = byTitle(project, QStringLiteral("First idea")).style;
        // The records are built by hand with fixed uids, because the child has to name a parent,
        // 9002, that may not be in the map at all.
        Node root(9001, std::nullopt, style);
        LayoutOptions vertical;
        vertical.layoutType = Type::vertical;
        root.layoutOptions = vertical;
        root.size = QSizeF(90, 30);
        Node parent(9002, root.uid, style);
        parent.center = QPointF(0, 120);
        parent.size = QSizeF(80, 30);
        Node child(9003, parent.uid, style);
        child.center = QPointF(0, 240);
        child.size = QSizeF(80, 30);
        // The root lists its child, but the record 9002 is given no list with 9003 in it. The link
        // from child to parent therefore exists on one side only, which is the damage being
        // tested.
        root.childrenUIDs = { parent.uid };
        map.graph.insertNodes(parentComes ? QList<Node> { root, child } : QList<Node> { root, parent, child });
        const auto canvas = canvasShowing(map);
        // Looks the layer up at each call, so the check works whether the sync keeps the child's
        // layer or makes a new one.
        const auto optionsShown = [&] { return canvas->nodeLayerUIDCache().value(child.uid)->layoutOptions(); };
        // While its parent is missing, the child heads its own tree and shows the horizontal base
        // options. With the parent present, it is reached from the root and takes the root's
        // vertical ones.
        ASSERT_EQ(optionsShown().layoutType, parentComes ? Type::horizontal : Type::vertical);

        if (parentComes)
            map.graph.insertNode(parent);
        else
            map.graph.removeNodes({ parent });
        push(*canvas, map);
        EXPECT_EQ(optionsShown().layoutType, parentComes ? Type::vertical : Type::horizontal);
        const auto whole = canvasShowing(map);
        whole->setBounds(canvas->bounds());
        push(*whole, map);
        expectSameLayers(*canvas, *whole);
    }
}

TEST_F(LayerSyncFixture, ANewBranchTakesItsParentsWidthUntilTheNextRefresh)
{
    // The next refresh gives the child's width whatever else it brings.
    struct Case {
        const char* name;
        // The second change of the map, made after the new branch has been shown once. The three
        // cases bring no change, a change elsewhere and a change to the child itself.
        std::function<void(KLProject&, const Node& child)> edit;
    };
    const Case cases[] = {
        { "the same map", [](KLProject&, const Node&) {} },
        { "another node moved",
            [](KLProject& project, const Node&) {
                Node other = byTitle(project, QStringLiteral("First idea"));
                other.center += QPointF(0, 5);
                project.graph.updateNodes({ other });
            } },
        { "the child renamed",
            [](KLProject& project, const Node& child) {
                Node renamed = project.graph.node(child.uid).value();
                renamed.title = QStringLiteral("Renamed");
                project.graph.updateNodes({ renamed });
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLProject edited = project;
        const auto canvas = canvasShowing(edited);
        Node parent = byTitle(edited, QStringLiteral("Second idea"));
        parent.style.branchWidth = StrokeThickness::thickest;
        edited.graph.updateNodes({ parent });
        // The child is created with its parent's style and then given the thinnest width, so the
        // two widths lie far apart and the line width tells which record the branch took it from.
        Node child = edited.graph.createNode(edited.graph.node(parent.uid).value(), QStringLiteral("New"),
            parent.style, parent.center + QPointF(-150, 0), QSizeF(80, 30));
        child.style.branchWidth = StrokeThickness::thinnest;
        edited.graph.updateNodes({ child });
        push(*canvas, edited);
        ASSERT_NE(branchTo(*canvas, child.uid), nullptr);
        // 6.75 is the width of the parent's thickest stroke; after the next push it has to be 1.5,
        // the child's thinnest.
        EXPECT_EQ(branchTo(*canvas, child.uid)->lineWidth(), 6.75);
        const std::size_t branches = canvas->branchLayers().size();
        c.edit(edited, child);
        push(*canvas, edited);
        EXPECT_EQ(branchTo(*canvas, child.uid)->lineWidth(), 1.5);
        // An equal count shows that the second refresh corrected the width without adding another
        // branch beside the old one.
        EXPECT_EQ(canvas->branchLayers().size(), branches);
    }
}

TEST_F(LayerSyncFixture, ARecordUnchangedKeepsItsTypeWhileTheOptionsFollowTheTree)
{
    const auto canvas = canvasShowing(project);
    const Node first = byTitle(project, QStringLiteral("First idea"));
    const Node detail = byTitle(project, QStringLiteral("Detail one"));
    ASSERT_EQ(canvas->nodeLayerUIDCache().value(detail.uid)->nodeType(), NodeType::sub);

    // "First idea" becomes a root: its own record changes, its child's does not.
    Node root = project.graph.node(*first.parentUID).value();
    // Detaching takes both sides: the parent drops the child from its list and the child drops its
    // parent. The options given to the new root differ from the old tree's, so it can be seen
    // which of the two the child follows.
    root.childrenUIDs.removeAll(first.uid);
    Node detached = first;
    detached.parentUID.reset();
    detached.layoutOptions = LayoutOptions(Type::vertical, Direction::ascending, Branch::line, false);
    project.graph.updateNodes({ root, detached });
    push(*canvas, project);
    EXPECT_EQ(canvas->nodeLayerUIDCache().value(first.uid)->nodeType(), NodeType::root);
    // The child's record did not change, so its layer keeps the type it had, although it now
    // stands directly below a root. Layout options are handled differently and follow the tree
    // even for unchanged records.
    EXPECT_EQ(canvas->nodeLayerUIDCache().value(detail.uid)->nodeType(), NodeType::sub);
    // The layout options come from the new root, and its branches follow its tree.
    EXPECT_EQ(canvas->nodeLayerUIDCache().value(detail.uid)->layoutOptions(), *detached.layoutOptions);
    EXPECT_EQ(branchTo(*canvas, detail.uid)->layoutType(), Type::vertical);
    EXPECT_EQ(branchTo(*canvas, detail.uid)->branchType(), Branch::line);

    // New base options reach the layers of trees without options of their own, content untouched.
    const NodeLayer& second = *canvas->nodeLayerUIDCache().value(byTitle(project, QStringLiteral("Second idea")).uid);
    // The version is noted before the base options change, so an equal value afterwards shows that
    // the label was not rebuilt for a change that touches only layout.
    const quint64 version = second.labelLayer()->appearanceVersion();
    project.baseLayoutOptions = LayoutOptions(Type::horizontal, Direction::ascending, Branch::angular, true);
    push(*canvas, project);
    EXPECT_EQ(second.layoutOptions(), project.baseLayoutOptions);
    EXPECT_EQ(second.labelLayer()->appearanceVersion(), version);
}

TEST_F(LayerSyncFixture, AMovedRecordTakesTheTypeItsParentGivesIt)
{
    const auto canvas = canvasShowing(project);
    const Node first = byTitle(project, QStringLiteral("First idea"));
    Node detail = byTitle(project, QStringLiteral("Detail one"));
    ASSERT_EQ(canvas->nodeLayerUIDCache().value(detail.uid)->nodeType(), NodeType::sub);

    // "First idea" becomes a root with options equal to the base ones, and its child only moves.
    Node root = project.graph.node(*first.parentUID).value();
    root.childrenUIDs.removeAll(first.uid);
    Node detached = first;
    detached.parentUID.reset();
    // This small move makes the difference to the test before it: the record now counts as
    // changed, so the type is worked out again and becomes main, that of a child of a root.
    detail.center += QPointF(0, 12);
    project.graph.updateNodes({ root, detached, detail });
    push(*canvas, project);
    const NodeLayer& layer = *canvas->nodeLayerUIDCache().value(detail.uid);
    EXPECT_EQ(layer.nodeType(), NodeType::main);
    EXPECT_EQ(layer.position(), detail.center);
}

TEST_F(LayerSyncFixture, AKeptBranchTakesItsChildsNewColour)
{
    const auto canvas = canvasShowing(project);
    Node detail = byTitle(project, QStringLiteral("Detail one"));
    const Color before = detail.style.branchColor;
    // Each push differs from the one before. The second colour differs from the first in alpha
    // alone, which a comparison of red, green and blue would miss, and the last goes back to the
    // original.
    const Color cases[] = { Color::sRGB(0.9, 0.1, 0.1, 1.0), Color::sRGB(0.9, 0.1, 0.1, 0.5), before };
    for (const Color& colour : cases) {
        detail.style.branchColor = colour;
        project.graph.updateNodes({ detail });
        push(*canvas, project);
        ASSERT_NE(branchTo(*canvas, detail.uid), nullptr);
        EXPECT_EQ(branchTo(*canvas, detail.uid)->strokeColor(), colour);
    }
}

TEST_F(LayerSyncFixture, LayersCarryAffinitiesFromTheirPlaceBesideTheirParent)
{
    const Node second = byTitle(project, QStringLiteral("Second idea"));
    // The stored affinities are set to fixed values that need not fit the node's place. The layer
    // must work them out from the two centres instead of copying them from the record.
    Node stale = second;
    stale.horizontalAffinity = HorizontalAffinity::right;
    stale.verticalAffinity = VerticalAffinity::above;
    project.graph.updateNodes({ stale });
    const auto canvas = canvasShowing(project);
    const NodeLayer& layer = *canvas->nodeLayerUIDCache().value(second.uid);
    const Node parent = project.graph.node(*second.parentUID).value();
    EXPECT_EQ(layer.node().horizontalAffinity,
        second.center.x() >= parent.center.x() ? HorizontalAffinity::right : HorizontalAffinity::left);
    EXPECT_EQ(layer.node().verticalAffinity,
        second.center.y() >= parent.center.y() ? VerticalAffinity::below : VerticalAffinity::above);
}

TEST_F(LayerSyncFixture, HoveringFollowsTheLayoutAxisAndNeverShowsWhenPrinting)
{
    const Node first = byTitle(project, QStringLiteral("First idea"));
    const Node plan = byTitle(project, QStringLiteral("Plan"));
    const auto canvas = canvasShowing(project);
    // "First idea" lies in a horizontal tree and "Plan" in a vertical one. Their frames are read
    // before any hovering, so the pointer places can be set 30 units outside their edges.
    const QRectF horizontal = canvas->nodeLayerUIDCache().value(first.uid)->frame();
    const QRectF vertical = canvas->nodeLayerUIDCache().value(plan.uid)->frame();
    struct Case {
        NodeID uid;
        QPointF pointer;
        bool hovered;
    };
    // Each node is tried once along its tree's axis and once across it. A pointer to the right
    // hovers the horizontal node but not the vertical one, and a pointer above does the opposite.
    const Case cases[] = {
        { first.uid, QPointF(horizontal.right() + 30, horizontal.center().y()), true },
        { first.uid, QPointF(horizontal.center().x(), horizontal.top() - 30), false },
        { plan.uid, QPointF(vertical.center().x(), vertical.top() - 30), true },
        { plan.uid, QPointF(vertical.right() + 30, vertical.center().y()), false },
    };
    for (const Case& c : cases) {
        canvas->setMouseMoveLocation(c.pointer);
        canvas->updateLayers();
        const NodeLayer& layer = *canvas->nodeLayerUIDCache().value(c.uid);
        EXPECT_EQ(layer.isHovered(), c.hovered) << ::testing::PrintToString(c.pointer);
        EXPECT_EQ(layer.hoverButtonLayer()->isHidden(), !c.hovered);

        // The pointer stays where it was, so for the hovered cases it is printing mode alone that
        // takes the button away. It is switched off again for the next case.
        canvas->setPrintingMode(true);
        canvas->updateLayers();
        EXPECT_FALSE(layer.isHovered());
        EXPECT_TRUE(layer.hoverButtonLayer()->isHidden());
        canvas->setPrintingMode(false);
    }
}

TEST_F(LayerSyncFixture, TheSelectionShowsExceptOnALayerBeingEdited)
{
    const Node first = byTitle(project, QStringLiteral("First idea"));
    const Node second = byTitle(project, QStringLiteral("Second idea"));
    project.selectNodes({ first, second });
    const auto canvas = canvasShowing(project);
    NodeLayer& edited = *canvas->nodeLayerUIDCache().value(first.uid);
    EXPECT_TRUE(edited.isSelected());
    EXPECT_FALSE(edited.focusRingLayer()->isHidden());

    // The layer is marked as edited before its node leaves the selection, so the push meets a
    // layer that is no longer selected but is in use by the editor.
    edited.setBeingEdited(true);
    project.selectNodes({ second });
    push(*canvas, project);
    EXPECT_FALSE(edited.isSelected());
    // The ring and the handle stay although the layer is no longer selected, since editing keeps
    // them. The node that is selected shows its handle in the usual way.
    EXPECT_FALSE(edited.focusRingLayer()->isHidden());
    EXPECT_FALSE(edited.handleLayer()->isHidden());
    EXPECT_FALSE(canvas->nodeLayerUIDCache().value(second.uid)->handleLayer()->isHidden());
}

TEST_F(LayerSyncFixture, FramesResetTheDragLookOrFollowTheDraggedCopies)
{
    const Node first = byTitle(project, QStringLiteral("First idea"));
    const auto canvas = canvasShowing(project);
    NodeLayer& layer = *canvas->nodeLayerUIDCache().value(first.uid);
    {
        TransactionScope scope(true);
        layer.setDragged(true);
        layer.setShadowOpacity(0.3);
        layer.setBounds(QRectF(0, 0, 100.3, 40.6));
    }
    const QPointF position = layer.position();
    // True clears the look of a drag and leaves the position alone. The bounds are rounded up, not
    // to the nearest: 100.3 by 40.6 becomes 101 by 41, while rounding to the nearest would give a
    // width of 100.
    canvas->updateNodeLayerFrames(true);
    EXPECT_FALSE(layer.isDragged());
    EXPECT_EQ(layer.shadowOpacity(), 0.0);
    EXPECT_EQ(layer.bounds(), QRectF(0, 0, 101, 41));
    EXPECT_EQ(layer.position(), position);

    Node dragged = layer.node();
    dragged.center += QPointF(40, 25);
    dragged.size = QSizeF(150, 60);
    layer.setNode(dragged);
    // False places the layer by the record it carries, both centre and size, even though the
    // project still has the old values. This is how a dragged copy moves before the map is
    // changed.
    canvas->updateNodeLayerFrames(false);
    EXPECT_EQ(layer.position(), dragged.center);
    EXPECT_EQ(layer.bounds(), QRectF(0, 0, 150, 60));
}

TEST_F(LayerSyncFixture, ContentsScaleReachesNodeAndBranchLayers)
{
    const auto canvas = canvasShowing(project);
    for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers())
        EXPECT_EQ(layer->contentsScale(), effectiveScale(canvas.get()));
    // A wrong scale is written into the layers first, so that the check below can pass only if
    // updateContentsScale really sets it again.
    for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers())
        layer->setContentsScale(7.0);
    for (const std::shared_ptr<BranchLayer>& layer : canvas->branchLayers())
        layer->setContentsScale(7.0);
    canvas->updateContentsScale();
    for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers())
        EXPECT_EQ(layer->labelLayer()->contentsScale(), effectiveScale(canvas.get()));
    for (const std::shared_ptr<BranchLayer>& layer : canvas->branchLayers())
        EXPECT_EQ(layer->contentsScale(), effectiveScale(canvas.get()));
}

// Runs the same map with animations allowed. They are removed before the base class drains the run
// loop, so none is still under way when the layers go.
class LayerSyncAnimations : public LayerSyncFixture {
protected:
    void TearDown() override
    {
        for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers())
            layer->removeAllAnimations();
        for (const std::shared_ptr<BranchLayer>& layer : canvas->branchLayers())
            layer->removeAllAnimations();
        LayerSyncFixture::TearDown();
    }
    // The order of these members matters. They are built from top to bottom, so animations are on
    // before the canvas is shown, and torn down in reverse, so the canvas goes before the settings
    // and the switch are restored.
    ScopedSettings settings;
    ScopedAnimatorEnabled animations { true };
    std::unique_ptr<GraphView> canvas = canvasShowing(project);
};

TEST_F(LayerSyncAnimations, MovedNodesGlideWithTheirBranchesAndResizedOnesJump)
{
    // Showing a map for the first time must place the layers without any animation. It also means
    // that the animations found further down come from the push.
    for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers())
        EXPECT_FALSE(layer->hasAnimations());
    for (const std::shared_ptr<BranchLayer>& layer : canvas->branchLayers())
        EXPECT_FALSE(layer->hasAnimations());

    Node moved = byTitle(project, QStringLiteral("Second idea"));
    moved.center += QPointF(-30, 40);
    // This node changes its centre as well as its size. The change of size decides: the layer
    // jumps to its new frame and the move isn't animated either.
    Node resized = byTitle(project, QStringLiteral("Plan"));
    resized.center += QPointF(0, 20);
    resized.size += QSizeF(40, 10);
    project.graph.updateNodes({ moved, resized });
    push(*canvas, project);

    EXPECT_TRUE(canvas->nodeLayerUIDCache().value(moved.uid)->isAnimating(LayerKey::position));
    EXPECT_TRUE(branchTo(*canvas, moved.uid)->isAnimating(LayerKey::path));
    EXPECT_FALSE(canvas->nodeLayerUIDCache().value(resized.uid)->hasAnimations());

    // A branch made by a refresh shows at once.
    const Node parent = project.graph.node(moved.uid).value();
    // The new child hangs from a node that is still gliding, so the test also shows that an
    // animated parent does not make the new layer or its branch animate.
    const Node child = project.graph.createNode(parent, QStringLiteral("New"), parent.style,
        parent.center + QPointF(-150, 0), QSizeF(80, 30));
    push(*canvas, project);
    EXPECT_FALSE(canvas->nodeLayerUIDCache().value(child.uid)->hasAnimations());
    EXPECT_FALSE(branchTo(*canvas, child.uid)->hasAnimations());
}

TEST_F(LayerSyncAnimations, NothingAnimatesWhileAnimationsAreSwitchedOff)
{
    // The animator itself stays enabled by the fixture, so the user's setting alone has to stop
    // the movement, for the node and for its branch.
    settings.settings().setBool(settingsKey::disableAnimations, true);
    Node moved = byTitle(project, QStringLiteral("Second idea"));
    moved.center += QPointF(-30, 40);
    project.graph.updateNodes({ moved });
    push(*canvas, project);
    EXPECT_FALSE(canvas->nodeLayerUIDCache().value(moved.uid)->hasAnimations());
    EXPECT_FALSE(branchTo(*canvas, moved.uid)->hasAnimations());
}

// Dock points, with parent and child layers placed by hand.
class DockPoints : public ::testing::Test {
protected:
    // Builds a layer of 100 by 40 around the given centre, without a map. The centre (50, 20)
    // gives the frame (0, 0, 100, 40) that the expected points below are measured from.
    std::shared_ptr<NodeLayer> layer(QPointF center, NodeType type, NodeShape shape = NodeShape::rect,
        StrokeThickness border = StrokeThickness::medium)
    {
        Node node;
        node.center = center;
        node.size = QSizeF(100, 40);
        node.shape = shape;
        node.style.borderWidth = border;
        return testing::nodeLayerFor(node, {}, type);
    }
    // Calls the docking method for the axis under test on a new branch, so the result depends on
    // the two layers and the kind of branch and not on a sync.
    std::shared_ptr<BranchLayer> docked(const NodeLayer& parent, const NodeLayer& child, Type type, Branch kind)
    {
        auto branch = std::make_shared<BranchLayer>();
        if (type == Type::horizontal)
            canvas.setHorizontalDockPoints(*branch, parent, child, kind);
        else
            canvas.setVerticalDockPoints(*branch, parent, child, kind);
        return branch;
    }
    GraphView canvas { QRectF(0, 0, 100, 100) };
};

TEST_F(DockPoints, HorizontalBranchesLeaveTheSideFacingTheChild)
{
    // Parent frame (0, 0, 100, 40); child frames 100 wide, 40 high.
    struct Case {
        NodeType parentType;
        NodeShape parentShape;
        StrokeThickness parentBorder;
        QPointF childCentre;
        NodeShape childShape;
        Branch kind;
        QPointF parentDock;
        QPointF childDock;
    };
    // A child centred at (300, 20) spans x from 250 to 350, so the branch meets it at its left
    // edge, (250, 20). One centred at (-200, 80) spans -250 to -150 and is met at its right edge,
    // (-150, 80).
    const Case cases[] = {
        // A root sends its branches from its centre; other parents from the side facing the child.
        { NodeType::root, NodeShape::rect, StrokeThickness::medium, QPointF(300, 20), NodeShape::rect, Branch::rounded,
            QPointF(50, 20), QPointF(250, 20) },
        { NodeType::main, NodeShape::rect, StrokeThickness::medium, QPointF(300, 20), NodeShape::rect, Branch::rounded,
            QPointF(100, 20), QPointF(250, 20) },
        { NodeType::main, NodeShape::rect, StrokeThickness::medium, QPointF(-200, 80), NodeShape::rect, Branch::line,
            QPointF(0, 20), QPointF(-150, 80) },
        // Equal centres: rounded and line leave at the right edge, angular at the left.
        { NodeType::sub, NodeShape::rect, StrokeThickness::medium, QPointF(50, 200), NodeShape::rect, Branch::rounded,
            QPointF(100, 20), QPointF(100, 200) },
        { NodeType::sub, NodeShape::rect, StrokeThickness::medium, QPointF(50, 200), NodeShape::rect, Branch::angular,
            QPointF(0, 20), QPointF(100, 200) },
        // Angular branches leave every parent at its side, roots included.
        { NodeType::root, NodeShape::rect, StrokeThickness::medium, QPointF(300, 20), NodeShape::rect,
            Branch::angular, QPointF(100, 20), QPointF(250, 20) },
        // Underlines: the branch leaves and meets the line under the title, unless it is invisible.
        { NodeType::root, NodeShape::underline, StrokeThickness::medium, QPointF(300, 20), NodeShape::underline,
            Branch::rounded, QPointF(100, 40), QPointF(250, 40) },
        { NodeType::root, NodeShape::underline, StrokeThickness::invisible, QPointF(-200, 20), NodeShape::rect,
            Branch::rounded, QPointF(0, 20), QPointF(-150, 20) },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto parent = layer(QPointF(50, 20), c.parentType, c.parentShape, c.parentBorder);
        const auto child = layer(c.childCentre, NodeType::sub, c.childShape);
        const auto branch = docked(*parent, *child, Type::horizontal, c.kind);
        EXPECT_EQ(branch->parentDockPoint(), c.parentDock) << "case " << i;
        EXPECT_EQ(branch->childDockPoint(), c.childDock) << "case " << i;
        // The origins are the centres of the two layers whatever the shape or kind of branch; only
        // the dock points move to an edge.
        EXPECT_EQ(branch->parentNodeOrigin(), QPointF(50, 20));
        EXPECT_EQ(branch->childNodeOrigin(), c.childCentre);
    }
}

TEST_F(DockPoints, VerticalBranchesMeetTheChildsNearEdge)
{
    struct Case {
        NodeShape parentShape;
        QPointF childCentre;
        Branch kind;
        QPointF parentDock;
        QPointF childDock;
    };
    // A child centred at y = 120 spans 100 to 140 and is met at 100, its top; one at y = -80 spans
    // -100 to -60 and is met at -60, its bottom. The x of each end stays at the centre of its own
    // node.
    const Case cases[] = {
        { NodeShape::rect, QPointF(50, 120), Branch::rounded, QPointF(50, 20), QPointF(50, 100) },
        { NodeShape::rect, QPointF(50, -80), Branch::line, QPointF(50, 20), QPointF(50, -60) },
        { NodeShape::underline, QPointF(80, 120), Branch::rounded, QPointF(50, 40), QPointF(80, 100) },
        { NodeShape::underline, QPointF(80, -80), Branch::rounded, QPointF(50, 0), QPointF(80, -60) },
        { NodeShape::rect, QPointF(50, 120), Branch::angular, QPointF(50, 40), QPointF(50, 100) },
        { NodeShape::rect, QPointF(50, -80), Branch::angular, QPointF(50, 0), QPointF(50, -60) },
        // Equal centres: both ends stay at the centres; angular moves the parent's to its bottom.
        { NodeShape::rect, QPointF(300, 20), Branch::rounded, QPointF(50, 20), QPointF(300, 20) },
        { NodeShape::rect, QPointF(300, 20), Branch::angular, QPointF(50, 40), QPointF(300, 20) },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The parent is of type main, so a dock at its centre (50, 20) comes from the vertical
        // layout and not from the rule for roots that horizontal branches have.
        const auto parent = layer(QPointF(50, 20), NodeType::main, c.parentShape);
        const auto child = layer(c.childCentre, NodeType::sub);
        const auto branch = docked(*parent, *child, Type::vertical, c.kind);
        EXPECT_EQ(branch->parentDockPoint(), c.parentDock) << "case " << i;
        EXPECT_EQ(branch->childDockPoint(), c.childDock) << "case " << i;
    }
}

}
}
