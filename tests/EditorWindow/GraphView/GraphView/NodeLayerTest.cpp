// test-label: canvas
// test-widgets
#include "CanvasTestSupport.h"

#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"
#include "EditorWindow/GraphView/GraphView/PlusCircleSymbolLayer.h"
#include "Model/Foundation/Settings.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/Project/KLProject.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Values/Geometry.h"
#include "Themes/BuiltInThemes.h"

#include <gtest/gtest.h>

#include <functional>

namespace kiteline {
namespace {

using testing::hasColor;
using testing::nodeLayerFor;

using Dock = NodeLayer::DockPointLocation;

// Equal up to rounding of the transforms that stretch outlines.
bool nearlyEqual(const QRectF& a, const QRectF& b)
{
    // Compares the four edges, not origin and size, so a difference in the size shows up at the
    // right or bottom edge. The tolerance is far below a pixel and takes in nothing but rounding.
    const auto close = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return close(a.left(), b.left()) && close(a.top(), b.top()) && close(a.right(), b.right())
        && close(a.bottom(), b.bottom());
}
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;
using Branch = LayoutOptions::BranchType;

// With the last field false, direction and affinity settle the hover button's side. Tests that set
// it to true let the pointer decide instead.
const LayoutOptions horizontalOptions { Type::horizontal, Direction::balanced, Branch::rounded, false };
const LayoutOptions verticalOptions { Type::vertical, Direction::balanced, Branch::rounded, false };

// A map made by the project's own operations, in the default theme: a root and one child.
class NodeLayerFixture : public ::testing::Test {
protected:
    NodeLayerFixture()
    {
        root = project.createRootNode(QStringLiteral("Root title"), QPointF(250, 120));
        // The parent is read back from the graph instead of using `root`, so the project works
        // with its own current record.
        child = project.createChildNode(project.graph.node(root.uid).value(), QStringLiteral("A child"),
            QPointF(420, 120));
    }

    // The record at a fixed 100 x 40 at (200, 100) with the given shape.
    Node sized(Node node, NodeShape shape) const
    {
        node.shape = shape;
        node.size = QSizeF(100, 40);
        node.center = QPointF(250, 120);
        return node;
    }

    // The two records are values returned by the project. Tests copy and change them freely, and
    // nothing is written back to the project.
    KLProject project;
    Node root;
    Node child;
};

TEST_F(NodeLayerFixture, SublayersAreBuiltOnceInTheirDrawingOrderAndStartHidden)
{
    const auto layer = std::make_shared<NodeLayer>();
    // The accessors hand out shared pointers, so equality here means that the sublayer list holds
    // the very same objects, in this order, and not just similar ones.
    const std::vector<std::shared_ptr<Layer>> expected { layer->focusRingLayer(), layer->shapeLayer(),
        layer->labelLayer(), layer->underlineLayer(), layer->imageLayer(), layer->handleLayer(),
        layer->hoverButtonLayer() };
    EXPECT_EQ(layer->sublayers(), expected);

    struct Case {
        std::shared_ptr<Layer> sublayer;
        double z;
        bool hidden;
    };
    // A higher z lies further in front. The halo is behind the outline, label and picture are in
    // front of it, and the handles are above them all. The hover button comes last in the list,
    // yet its 0 puts it behind the label.
    const Case cases[] = {
        { layer->focusRingLayer(), -100, true },
        { layer->shapeLayer(), -50, false },
        { layer->labelLayer(), 10, false },
        { layer->underlineLayer(), 10, true },
        { layer->imageLayer(), 10, true },
        { layer->handleLayer(), 50, true },
        { layer->hoverButtonLayer(), 0, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sublayer->zPosition(), c.z);
        EXPECT_EQ(c.sublayer->isHidden(), c.hidden);
    }
    EXPECT_EQ(layer->zPosition(), -10);
    EXPECT_EQ(layer->shadowOpacity(), 0.0);
    EXPECT_EQ(layer->shadowOffset(), QSizeF(0, -1));
    EXPECT_EQ(layer->shadowRadius(), 3.0);
    // Until setNode is called the layer holds a placeholder record with the uid -1.
    EXPECT_EQ(layer->node().uid, -1);
    EXPECT_EQ(layer->node().style.font, Font::system(32));
    EXPECT_EQ(layer->nodeType(), NodeType::root);
    EXPECT_EQ(layer->hoverButtonDockPoint(), Dock::left);
    EXPECT_TRUE(layer->labelLayer()->isWrapped());
    EXPECT_FALSE(layer->labelLayer()->animateTextChange());
}

// A node layer's outline, halo, picture, handles, underline and button are made when first needed; made
// late, each must match the one a layer that made them at once holds after the same calls.
TEST_F(NodeLayerFixture, SublayersMadeWhenNeededMatchOnesMadeAtOnce)
{
    // The results are dropped on purpose, as asking for a sublayer is what makes it. The label is
    // left out because it is not one of those made late.
    const auto makeAll = [](const NodeLayer& layer) {
        layer.shapeLayer();
        layer.focusRingLayer();
        layer.imageLayer();
        layer.handleLayer();
        layer.underlineLayer();
        layer.hoverButtonLayer();
    };
    const auto refresh = [](NodeLayer& layer, const Node& node) {
        TransactionScope scope(true);
        // With the anchor in the middle and the position at the node's centre, a 100 x 40 node at
        // (250, 120) gets a frame that starts at (200, 100).
        layer.setAnchorPoint(QPointF(0.5, 0.5));
        layer.setPosition(node.center);
        layer.setBounds(QRectF(QPointF(0, 0), node.size));
        layer.setLayoutOptions(horizontalOptions);
        // The record has to be in place before updateContent, which carries it over to the
        // sublayers. The other way round they would show the record from before.
        layer.setNode(node);
        layer.updateContent();
    };
    const Node rect = sized(child, NodeShape::rect);
    Node underline = sized(child, NodeShape::underline);
    underline.style.borderStyle = StrokeStyle::dashed;
    Node restyled = rect;
    restyled.style.borderColor = Color::sRGB(0.7, 0.1, 0.2);
    restyled.style.borderStyle = StrokeStyle::dotted;
    // A fractional size brings rounding into play, so a sublayer made late must round as one that
    // followed each change.
    restyled.size = QSizeF(130.5, 47.25);
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    Node withImage = rect;
    withImage.setImage(image);

    struct Case {
        const char* name;
        std::function<void(NodeLayer&)> steps;
    };
    // Each sequence leaves behind something that a sublayer made afterwards has to catch up with:
    // a layout that has already run, a colour, scale or fading set earlier, or a state that was
    // switched on and off again.
    const Case cases[] = {
        { "made only", [](NodeLayer&) {} },
        { "refreshed", [&](NodeLayer& layer) { refresh(layer, rect); } },
        { "refreshed and laid out",
            [&](NodeLayer& layer) {
                refresh(layer, rect);
                layer.layoutIfNeeded();
            } },
        { "an underline node, laid out", [&](NodeLayer& layer) {
             refresh(layer, underline);
             layer.layoutIfNeeded();
         } },
        { "restyled, resized and faded after a layout",
            [&](NodeLayer& layer) {
                refresh(layer, rect);
                layer.layoutIfNeeded();
                layer.setHoverButtonDocumentColor(Color::sRGB(0.1, 0.2, 0.3));
                refresh(layer, restyled);
                layer.setContentsScale(2.0);
                layer.setFaded(true);
                layer.updateFadedAppearance();
                layer.layoutIfNeeded();
            } },
        { "a picture shown, then taken away",
            [&](NodeLayer& layer) {
                refresh(layer, withImage);
                layer.layoutIfNeeded();
                refresh(layer, rect);
                layer.layoutIfNeeded();
            } },
        { "selected, then not",
            [&](NodeLayer& layer) {
                refresh(layer, rect);
                layer.layoutIfNeeded();
                layer.setSelected(true);
                layer.setSelected(false);
            } },
        { "the document colour set after the border",
            [&](NodeLayer& layer) {
                refresh(layer, restyled);
                layer.setHoverButtonDocumentColor(Color::sRGB(0.9, 0.9, 0.8));
                layer.layoutIfNeeded();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both layers go through the same steps and differ only in when makeAll runs: before the
        // steps for this one, after them for `late`.
        const auto atOnce = std::make_shared<NodeLayer>();
        makeAll(*atOnce);
        const auto late = std::make_shared<NodeLayer>();
        c.steps(*atOnce);
        c.steps(*late);
        makeAll(*late);
        // The loop below indexes both lists with one counter, so their lengths must agree first.
        // Comparing by position also shows that sublayers made late take their proper place in the
        // order.
        ASSERT_EQ(late->sublayers().size(), atOnce->sublayers().size());
        for (std::size_t i = 0; i < late->sublayers().size(); ++i) {
            const Layer& made = *late->sublayers()[i];
            const Layer& expected = *atOnce->sublayers()[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(made.frame(), expected.frame());
            EXPECT_EQ(made.bounds(), expected.bounds());
            EXPECT_EQ(made.anchorPoint(), expected.anchorPoint());
            EXPECT_EQ(made.zPosition(), expected.zPosition());
            EXPECT_EQ(made.isHidden(), expected.isHidden());
            EXPECT_EQ(made.opacity(), expected.opacity());
            EXPECT_EQ(made.contentsScale(), expected.contentsScale());
            EXPECT_EQ(made.borderColor(), expected.borderColor());
            EXPECT_EQ(made.borderWidth(), expected.borderWidth());
            EXPECT_EQ(made.contents().isNull(), expected.contents().isNull());
            EXPECT_EQ(made.autoresizingMask(), expected.autoresizingMask());
        }
        // The loop above sees only what any layer has. Paths, strokes and fills belong to shape
        // layers and need this second pass.
        for (const auto& [made, expected] : { std::pair(late->shapeLayer(), atOnce->shapeLayer()),
                 std::pair(late->focusRingLayer(), atOnce->focusRingLayer()),
                 std::pair(late->underlineLayer(), atOnce->underlineLayer()) }) {
            EXPECT_EQ(made->path(), expected->path());
            EXPECT_EQ(made->fillColor(), expected->fillColor());
            EXPECT_EQ(made->strokeColor(), expected->strokeColor());
            EXPECT_EQ(made->lineWidth(), expected->lineWidth());
            EXPECT_EQ(made->lineDashPattern(), expected->lineDashPattern());
            EXPECT_EQ(made->lineCap(), expected->lineCap());
        }
        const HoverButtonLayer& button = *late->hoverButtonLayer();
        const HoverButtonLayer& expectedButton = *atOnce->hoverButtonLayer();
        EXPECT_EQ(button.tintColor(), expectedButton.tintColor());
        EXPECT_EQ(button.documentColor(), expectedButton.documentColor());
        EXPECT_EQ(button.whereToDrawConnectionLayer(), expectedButton.whereToDrawConnectionLayer());
        EXPECT_EQ(button.plusLayer()->circleColor(), expectedButton.plusLayer()->circleColor());
        EXPECT_EQ(button.plusLayer()->plusColor(), expectedButton.plusLayer()->plusColor());
        EXPECT_EQ(late->handleLayer()->handleFrames(), atOnce->handleLayer()->handleFrames());
    }
}

TEST_F(NodeLayerFixture, OutlineAndHaloFollowTheShape)
{
    const QRectF b(0, 0, 100, 40);
    // The halo reaches 6 points beyond the node on each side, which makes it 100 + 12 wide and 40
    // + 12 high.
    const QRectF g(-6, -6, 112, 52);
    struct Case {
        NodeShape shape;
        QRectF outline; // null: no outline path
        QRectF halo;
    };
    // The underline shape is the exception. It has no outline, and its halo covers just the node's
    // own box without the 6 point margin.
    const Case cases[] = {
        { NodeShape::rect, b, g },
        { NodeShape::roundedRect, b, g },
        { NodeShape::ellipse, b, g },
        { NodeShape::cloud, b, g },
        { NodeShape::embedded, b, g },
        { NodeShape::pill, b, g },
        { NodeShape::hexagon, b, g },
        { NodeShape::octagon, b, g },
        { NodeShape::triangle, b, g },
        { NodeShape::diamond, b, g },
        { NodeShape::underline, QRectF(), b },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.shape).toStdString());
        const auto layer = nodeLayerFor(sized(child, c.shape), horizontalOptions, NodeType::main);
        const QPainterPath outline = layer->shapeLayer()->path();
        if (c.outline.isNull()) {
            EXPECT_TRUE(outline.isEmpty());
        } else {
            ASSERT_FALSE(outline.isEmpty());
            EXPECT_TRUE(nearlyEqual(outline.boundingRect(), c.outline)) << ::testing::PrintToString(outline.boundingRect());
        }
        EXPECT_TRUE(nearlyEqual(layer->focusRingLayer()->path().boundingRect(), c.halo))
            << ::testing::PrintToString(layer->focusRingLayer()->path().boundingRect());
        EXPECT_EQ(layer->underlineLayer()->isHidden(), c.shape != NodeShape::underline);
        // The halo's coordinates are the node's.
        EXPECT_EQ(layer->focusRingLayer()->frame().topLeft(), QPointF(0, 0));
        EXPECT_EQ(layer->focusRingLayer()->bounds().topLeft(), QPointF(0, 0));
    }
}

TEST_F(NodeLayerFixture, LayersOfOtherSizesGetTheirOwnOutlines)
{
    // Layers of equal shape and size share their paths; a size met before comes back unchanged.
    const QSizeF sizes[] = { QSizeF(100, 40), QSizeF(60, 30), QSizeF(100, 40), QSizeF(60, 31) };
    for (const NodeShape shape : { NodeShape::rect, NodeShape::cloud, NodeShape::underline }) {
        // 100 x 40 comes up again after another size, and 60 x 31 differs from 60 x 30 in height
        // alone, so a lookup of shared paths that left out the height would return the wrong
        // outline.
        for (const QSizeF size : sizes) {
            SCOPED_TRACE(name(shape).toStdString() + " " + ::testing::PrintToString(size));
            Node node = sized(child, shape);
            node.size = size;
            const auto layer = nodeLayerFor(node, horizontalOptions, NodeType::main);
            const QRectF b(QPointF(0, 0), size);
            if (shape == NodeShape::underline) {
                // The underline is a single level stroke, so its path has the node's width and no
                // height.
                EXPECT_EQ(layer->underlineLayer()->path().boundingRect(), QRectF(0, 0, size.width(), 0));
                EXPECT_TRUE(nearlyEqual(layer->focusRingLayer()->path().boundingRect(), b));
            } else {
                EXPECT_TRUE(nearlyEqual(layer->shapeLayer()->path().boundingRect(), b));
                EXPECT_TRUE(nearlyEqual(layer->focusRingLayer()->path().boundingRect(), b.adjusted(-6, -6, 6, 6)));
            }
        }
    }
}

TEST_F(NodeLayerFixture, ShapesDifferFromEachOtherInside)
{
    // Points inside the box that the named shapes leave out or keep.
    struct Case {
        NodeShape shape;
        QPointF corner; // near the top-left corner
        bool containsCorner;
    };
    // The points follow from a 100 x 40 box. The end of a pill has a radius of 20 around (20, 20),
    // and (4, 4) is about 22.6 away from that, so it lies outside. For the diamond, (20, 5) gives
    // 30 / 50 + 15 / 20 = 1.35, and anything above 1 is outside.
    const Case cases[] = {
        { NodeShape::rect, QPointF(1, 1), true },
        { NodeShape::roundedRect, QPointF(1, 1), false },
        { NodeShape::pill, QPointF(4, 4), false },
        { NodeShape::hexagon, QPointF(3, 3), false },
        { NodeShape::octagon, QPointF(3, 3), false },
        { NodeShape::triangle, QPointF(20, 5), false },
        { NodeShape::diamond, QPointF(20, 5), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.shape).toStdString());
        const auto layer = nodeLayerFor(sized(child, c.shape), horizontalOptions, NodeType::main);
        EXPECT_EQ(layer->shapeLayer()->path().contains(c.corner), c.containsCorner);
        // An empty path would also leave out the corner. Asking for the centre shows that there is
        // a shape at all.
        EXPECT_TRUE(layer->shapeLayer()->path().contains(QPointF(50, 20)));
    }
    // An embedded node shows a frame inside its frame.
    const auto embedded = nodeLayerFor(sized(child, NodeShape::embedded), horizontalOptions, NodeType::main);
    // The inner frame adds a subpath of its own, while the halo goes round the outside only, so
    // the outline must have more subpaths than the halo.
    EXPECT_GT(embedded->shapeLayer()->path().toSubpathPolygons().size(),
        embedded->focusRingLayer()->path().toSubpathPolygons().size());
}

TEST_F(NodeLayerFixture, TheCloudIsTheLastPathOfItsResourceStretchedOverTheNode)
{
    const auto layer = nodeLayerFor(sized(child, NodeShape::cloud), horizontalOptions, NodeType::main);
    const QPainterPath cloud = layer->shapeLayer()->path();
    // Stretched on its own: the box is filled exactly, the corners stay outside.
    EXPECT_TRUE(nearlyEqual(cloud.boundingRect(), QRectF(0, 0, 100, 40)));
    EXPECT_FALSE(cloud.contains(QPointF(1, 1)));
    EXPECT_TRUE(cloud.contains(QPointF(50, 20)));
    // A second refresh gives the same outline from the paths read once.
    layer->updateShapePath(NodeShape::cloud);
    // Compared exactly, without the tolerance used above, because stretching the same path to the
    // same box must give the same numbers.
    EXPECT_EQ(layer->shapeLayer()->path(), cloud);
}

TEST_F(NodeLayerFixture, AnUnderlineRunsAlongTheBottomInHorizontalTreesOnly)
{
    Node node = sized(child, NodeShape::underline);
    // Border and branch get different widths, so the checks tell which one is used where. The thin
    // branch width gives the frame its height of 2.25, and the thick border width gives the stroke
    // its 5.25. The colour comes from the branch and the dashes from the border style.
    node.style.borderWidth = StrokeThickness::thick;
    node.style.branchWidth = StrokeThickness::thin;
    node.style.branchColor = Color::sRGB(0.2, 0.4, 0.6);
    node.style.borderStyle = StrokeStyle::dotted;

    const auto horizontal = nodeLayerFor(node, horizontalOptions, NodeType::main);
    // Layout is put off until the transaction is flushed, so a frame is read only after this.
    Transaction::flush();
    const ShapeLayer& underline = *horizontal->underlineLayer();
    EXPECT_FALSE(underline.isHidden());
    // The frame begins at the node's bottom edge, y = 40, and so lies below the box.
    EXPECT_EQ(underline.frame(), QRectF(0, 40, 100, 2.25));
    EXPECT_EQ(underline.strokeColor(), node.style.branchColor);
    EXPECT_EQ(underline.fillColor(), node.style.branchColor);
    EXPECT_EQ(underline.lineWidth(), 5.25);
    EXPECT_EQ(underline.lineCap(), ShapeLayer::LineCap::round);
    EXPECT_EQ(underline.lineDashPattern(), (QList<double> { 2, 2 }));
    EXPECT_EQ(underline.path().elementAt(0), QPointF(0, 0));
    EXPECT_EQ(underline.path().elementAt(1), QPointF(100, 0));

    // In a vertical tree the same record shows neither underline nor outline.
    const auto vertical = nodeLayerFor(node, verticalOptions, NodeType::main);
    EXPECT_TRUE(vertical->underlineLayer()->isHidden());
    EXPECT_TRUE(vertical->shapeLayer()->path().isEmpty());
}

TEST_F(NodeLayerFixture, BordersTakeTheirWidthColourAndDashFromTheStyle)
{
    struct Case {
        StrokeThickness thickness;
        double width;
        StrokeStyle style;
        QList<double> dashes;
    };
    // The widths are multiples of 0.75 and exact in binary, which is why they are compared without
    // a tolerance.
    const Case cases[] = {
        { StrokeThickness::invisible, 0.0, StrokeStyle::solid, {} },
        { StrokeThickness::thinnest, 1.5, StrokeStyle::dashed, { 10, 10 } },
        { StrokeThickness::thin, 2.25, StrokeStyle::dashed2, { 8, 8 } },
        { StrokeThickness::medium, 3.75, StrokeStyle::dashed3, { 6, 6 } },
        { StrokeThickness::thick, 5.25, StrokeStyle::dotted, { 2, 2 } },
        { StrokeThickness::thicker, 6.0, StrokeStyle::solid, {} },
        { StrokeThickness::thickest, 6.75, StrokeStyle::solid, {} },
    };
    for (const Case& c : cases) {
        Node node = sized(child, NodeShape::roundedRect);
        node.style.borderWidth = c.thickness;
        node.style.borderStyle = c.style;
        node.style.borderColor = Color::sRGB(0.9, 0.1, 0.3);
        const auto layer = nodeLayerFor(node, horizontalOptions, NodeType::main);
        EXPECT_EQ(layer->shapeLayer()->lineWidth(), c.width);
        EXPECT_EQ(layer->shapeLayer()->lineDashPattern(), c.dashes);
        // The underline is hidden for this shape but still takes the dashes, so both stroked
        // layers agree on the style.
        EXPECT_EQ(layer->underlineLayer()->lineDashPattern(), c.dashes);
        EXPECT_EQ(layer->shapeLayer()->strokeColor(), node.style.borderColor);
        EXPECT_EQ(layer->shapeLayer()->fillColor(), node.style.fillColor);
        // The hover button takes the border colour.
        EXPECT_EQ(layer->hoverButtonLayer()->tintColor(), node.style.borderColor);
    }
}

TEST_F(NodeLayerFixture, TheLabelSpansNinetyPercentCentredAndThePictureLiesBelowIt)
{
    const auto plain = nodeLayerFor(child, horizontalOptions, NodeType::main);
    Transaction::flush();
    // The expected frame comes from the same measuring function that works on the record, and then
    // goes through geometry::integral, so the test needs no font metrics of its own.
    const ContentFrames frames = titleLineLayout(child);
    EXPECT_EQ(plain->labelLayer()->frame(), geometry::integral(frames.titleFrame));
    EXPECT_TRUE(plain->imageLayer()->isHidden());
    EXPECT_TRUE(plain->imageLayer()->contents().isNull());
    EXPECT_EQ(plain->labelLayer()->string(), child.title);
    EXPECT_EQ(plain->labelLayer()->foregroundColor(), child.style.textColor);
    // The height depends on where the title breaks, so it is measured at the node's width.
    EXPECT_EQ(plain->lineHeight(), attributedStringLinesHeight(child.attributedTitle(), child.size.width()));

    Node pictured = child;
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    pictured.setImage(image);
    // The node is made large enough to hold the title with the picture below it.
    pictured.size = QSizeF(160, 140);
    const auto withImage = nodeLayerFor(pictured, horizontalOptions, NodeType::main);
    Transaction::flush();
    const ContentFrames imageFrames = titleFrame(pictured);
    EXPECT_EQ(withImage->labelLayer()->frame(), geometry::integral(imageFrames.titleFrame));
    EXPECT_EQ(withImage->imageLayer()->frame(), geometry::integral(imageFrames.imageFrame));
    EXPECT_GE(withImage->imageLayer()->frame().top(), withImage->labelLayer()->frame().bottom());
    EXPECT_FALSE(withImage->imageLayer()->isHidden());
    EXPECT_EQ(withImage->imageLayer()->contents().size(), image.size());

    // Taking the picture away hides the image layer and clears it.
    withImage->setNode(child);
    withImage->updateContent();
    EXPECT_TRUE(withImage->imageLayer()->isHidden());
    EXPECT_TRUE(withImage->imageLayer()->contents().isNull());
}

TEST_F(NodeLayerFixture, LabelAlignmentFollowsTheStoredNumberWithCentreForTheRest)
{
    // Numbers 0 to 3 each have a mode of their own. 4 and 9 have none and end up centred, so an
    // unexpected stored number still gives a usable label.
    const std::pair<qint64, TextLayer::AlignmentMode> cases[] = {
        { 0, TextLayer::AlignmentMode::left },
        { 1, TextLayer::AlignmentMode::right },
        { 2, TextLayer::AlignmentMode::center },
        { 3, TextLayer::AlignmentMode::justified },
        { 4, TextLayer::AlignmentMode::center },
        { 9, TextLayer::AlignmentMode::center },
    };
    for (const auto& [stored, mode] : cases) {
        Node node = child;
        node.style.textAlignment = stored;
        EXPECT_EQ(nodeLayerFor(node)->labelLayer()->alignmentMode(), mode) << stored;
    }
}

TEST_F(NodeLayerFixture, SelectionShowsHandlesAndHaloUnlessTheEditorIsOpen)
{
    const auto layer = nodeLayerFor(child);
    // Selecting takes effect on the handles and the halo at once, with no refresh or layout in
    // between.
    layer->setSelected(true);
    EXPECT_FALSE(layer->handleLayer()->isHidden());
    EXPECT_FALSE(layer->focusRingLayer()->isHidden());
    layer->setSelected(false);
    EXPECT_TRUE(layer->handleLayer()->isHidden());
    EXPECT_TRUE(layer->focusRingLayer()->isHidden());

    layer->setBeingEdited(true);
    // The editing state reaches the sublayers through this call, which therefore follows each
    // change of the flag.
    layer->updateEditingState();
    EXPECT_TRUE(layer->labelLayer()->isHidden());
    layer->setSelected(true);
    // The selection is remembered while the editor is open, although its marks stay hidden.
    EXPECT_TRUE(layer->isSelected());
    EXPECT_TRUE(layer->handleLayer()->isHidden());
    EXPECT_TRUE(layer->focusRingLayer()->isHidden());

    // Closing the editor shows all three, whatever the selection says.
    layer->setSelected(false);
    // The node is not selected at this point, so the handles and halo that show below come from
    // closing the editor. They stay until the next change of selection.
    layer->setBeingEdited(false);
    layer->updateEditingState();
    EXPECT_FALSE(layer->labelLayer()->isHidden());
    EXPECT_FALSE(layer->handleLayer()->isHidden());
    EXPECT_FALSE(layer->focusRingLayer()->isHidden());
}

TEST_F(NodeLayerFixture, ContentWaitsWhileTheNodeIsDragged)
{
    const auto layer = nodeLayerFor(child);
    const double before = layer->lineHeight();
    Node renamed = child;
    renamed.title = QStringLiteral("A much longer title that breaks into several lines");
    renamed.style.fillColor = Color::sRGB(0, 1, 0);
    // During a drag the layer accepts a new record, but updateContent leaves title, fill and line
    // height as they were.
    layer->setDragged(true);
    layer->setNode(renamed);
    layer->updateContent();
    EXPECT_EQ(layer->labelLayer()->string(), child.title);
    EXPECT_EQ(layer->shapeLayer()->fillColor(), child.style.fillColor);
    EXPECT_EQ(layer->lineHeight(), before);

    layer->setDragged(false);
    // The record given during the drag was kept, so one refresh brings in title and fill without
    // another setNode.
    layer->updateContent();
    EXPECT_EQ(layer->labelLayer()->string(), renamed.title);
    // The longer title wraps into more lines at the same width, which makes the text higher.
    EXPECT_GT(layer->lineHeight(), before);
}

// The title frames are kept between layouts: a title that changes, even one that comes back,
// is laid out as it reads now.
TEST_F(NodeLayerFixture, TheLabelFrameFollowsEveryTitleTheCopyTakes)
{
    const auto layer = nodeLayerFor(child);
    Transaction::flush();
    // The child's own title comes back twice, each time after a different one. Frames kept for the
    // title in between would show up as a wrong label frame.
    const QStringList titles { QStringLiteral("A much longer title that breaks into several lines"), child.title,
        QStringLiteral("Short"), child.title };
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        Node renamed = child;
        renamed.title = title;
        // Without a content refresh, as while the title editor is open.
        layer->setNode(renamed);
        // The layout is requested by hand, since the content refresh is left out here.
        layer->setNeedsLayout();
        Transaction::flush();
        EXPECT_EQ(layer->labelLayer()->frame(), geometry::integral(titleLineLayout(renamed).titleFrame));
    }
}

TEST_F(NodeLayerFixture, TheHoverButtonSideFollowsTheLayoutRules)
{
    // The node's frame is (200, 100, 100, 40); its centre lines are x = 250 and y = 120.
    const QPointF leftAbove(210, 105);
    const QPointF rightBelow(290, 135);
    // This point lies on both centre lines and so settles ties: it counts as right in a horizontal
    // tree and as below in a vertical one.
    const QPointF onCentre(250, 120);
    struct Case {
        LayoutOptions options;
        NodeType type;
        HorizontalAffinity horizontal;
        VerticalAffinity vertical;
        QPointF pointer;
        Dock side;
    };
    // With the last option true, the pointer's half of the node decides. Otherwise ascending means
    // right or bottom and descending left or top, whatever the affinity and pointer say. In a
    // balanced tree the root follows the pointer, while other nodes take the side of their own
    // affinity. For example, a balanced main node with left affinity keeps its button on the left
    // with the pointer at (290, 135).
    const Case cases[] = {
        { { Type::horizontal, Direction::ascending, Branch::rounded, true }, NodeType::main, HorizontalAffinity::right,
            VerticalAffinity::below, leftAbove, Dock::left },
        { { Type::horizontal, Direction::ascending, Branch::rounded, true }, NodeType::main, HorizontalAffinity::left,
            VerticalAffinity::below, onCentre, Dock::right },
        { { Type::vertical, Direction::ascending, Branch::rounded, true }, NodeType::main, HorizontalAffinity::right,
            VerticalAffinity::below, leftAbove, Dock::top },
        { { Type::vertical, Direction::ascending, Branch::rounded, true }, NodeType::main, HorizontalAffinity::right,
            VerticalAffinity::above, onCentre, Dock::bottom },
        { { Type::horizontal, Direction::ascending, Branch::rounded, false }, NodeType::sub,
            HorizontalAffinity::left, VerticalAffinity::below, leftAbove, Dock::right },
        { { Type::horizontal, Direction::descending, Branch::rounded, false }, NodeType::sub,
            HorizontalAffinity::right, VerticalAffinity::below, rightBelow, Dock::left },
        { horizontalOptions, NodeType::root, HorizontalAffinity::right, VerticalAffinity::below, leftAbove,
            Dock::left },
        { horizontalOptions, NodeType::main, HorizontalAffinity::left, VerticalAffinity::below, rightBelow,
            Dock::left },
        { horizontalOptions, NodeType::main, HorizontalAffinity::right, VerticalAffinity::below, leftAbove,
            Dock::right },
        { { Type::vertical, Direction::ascending, Branch::rounded, false }, NodeType::main, HorizontalAffinity::right,
            VerticalAffinity::above, leftAbove, Dock::bottom },
        { { Type::vertical, Direction::descending, Branch::rounded, false }, NodeType::main,
            HorizontalAffinity::right, VerticalAffinity::below, rightBelow, Dock::top },
        { verticalOptions, NodeType::root, HorizontalAffinity::right, VerticalAffinity::below, leftAbove, Dock::top },
        { verticalOptions, NodeType::sub, HorizontalAffinity::right, VerticalAffinity::above, rightBelow, Dock::top },
        { verticalOptions, NodeType::sub, HorizontalAffinity::right, VerticalAffinity::below, leftAbove, Dock::bottom },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Node node = sized(child, NodeShape::rect);
        node.horizontalAffinity = c.horizontal;
        node.verticalAffinity = c.vertical;
        const auto layer = nodeLayerFor(node, c.options, c.type);
        // The pointer is given in canvas coordinates, like the node's centre, and not relative to
        // the layer.
        layer->updateHoverButton(c.pointer);
        EXPECT_EQ(layer->hoverButtonDockPoint(), c.side) << "case " << i;
        EXPECT_EQ(layer->mouseLocation(), c.pointer);
    }
}

TEST_F(NodeLayerFixture, TheHoverButtonSitsBesideItsSideAndLaysOutOnlyWhenTheSideChanges)
{
    const LayoutOptions manual { Type::horizontal, Direction::balanced, Branch::rounded, true };
    const auto layer = nodeLayerFor(sized(child, NodeShape::rect), manual, NodeType::main);
    Transaction::flush();
    // The button is 32 points square and stands one point away from the node: -33 + 32 = -1. It is
    // centred on the height, (40 - 32) / 2 = 4. No pointer has been seen yet, so it is on the
    // left, where a new layer starts.
    EXPECT_EQ(layer->hoverButtonLayer()->frame(), QRectF(-33, 4, 32, 32));

    // 290 is right of the centre line at 250, so the side changes and a layout is requested. The
    // button then starts one point beyond the right edge, at 101.
    layer->updateHoverButton(QPointF(290, 120));
    EXPECT_TRUE(layer->needsLayout());
    Transaction::flush();
    EXPECT_EQ(layer->hoverButtonLayer()->frame(), QRectF(101, 4, 32, 32));
    EXPECT_EQ(layer->hoverButtonLayer()->whereToDrawConnectionLayer(), Dock::right);

    // Moving on the same side lays nothing out, but the active look follows the pointer.
    layer->updateHoverButton(QPointF(300.5, 120));
    EXPECT_FALSE(layer->needsLayout());
    EXPECT_FALSE(layer->hoverButtonLayer()->isActive());
    // On the canvas the button runs from x = 301 to 333. The earlier 300.5 falls into the gap
    // between node and button, while 305 is on the button and makes it active.
    layer->updateHoverButton(QPointF(305, 120));
    EXPECT_TRUE(layer->hoverButtonLayer()->isActive());
    EXPECT_FALSE(layer->needsLayout());

    const LayoutOptions manualVertical { Type::vertical, Direction::balanced, Branch::rounded, true };
    layer->setLayoutOptions(manualVertical);
    layer->updateHoverButton(QPointF(250, 90));
    Transaction::flush();
    // Above the node the button is centred on the width, (100 - 32) / 2 = 34, and again keeps one
    // point of distance. Below the node that distance puts its top at 41.
    EXPECT_EQ(layer->hoverButtonLayer()->frame(), QRectF(34, -33, 32, 32));
    layer->updateHoverButton(QPointF(250, 150));
    Transaction::flush();
    EXPECT_EQ(layer->hoverButtonLayer()->frame(), QRectF(34, 41, 32, 32));
}

TEST_F(NodeLayerFixture, ContentsScaleReachesTheDrawingSublayersButNotOutlineAndHalo)
{
    const auto layer = nodeLayerFor(child);
    layer->setContentsScale(3.0);
    // The casts give the list a single element type, which a braced list in a for loop needs. The
    // bare pointers stay valid because the node layer keeps its sublayers alive.
    for (const Layer* drawn : { static_cast<Layer*>(layer->labelLayer().get()), layer->imageLayer().get(),
             static_cast<Layer*>(layer->underlineLayer().get()), static_cast<Layer*>(layer->handleLayer().get()),
             static_cast<Layer*>(layer->hoverButtonLayer().get()),
             layer->handleLayer()->topLeftHandleLayer().get(), layer->handleLayer()->bottomRightHandleLayer().get(),
             static_cast<Layer*>(layer->hoverButtonLayer()->plusLayer().get()),
             layer->hoverButtonLayer()->connectionLayer().get(),
             static_cast<Layer*>(layer->hoverButtonLayer()->fillLayer().get()) })
        EXPECT_EQ(drawn->contentsScale(), 3.0);
    EXPECT_EQ(layer->shapeLayer()->contentsScale(), 1.0);
    EXPECT_EQ(layer->focusRingLayer()->contentsScale(), 1.0);
}

// Runs with the animator switched on and a node layer placed in a parent. The base fixture is
// built first, so `child` exists when the layer is made from it. Settings and animator are
// declared ahead of the layers, so they are in force before the layers exist and outlive them.
class NodeLayerAnimations : public NodeLayerFixture {
protected:
    void SetUp() override
    {
        // The layer is added in a transaction of its own, which keeps this change apart from those
        // a test makes.
        TransactionScope scope(true);
        parent->addSublayer(layer);
    }
    void TearDown() override
    {
        // Animations are removed and the run loop is drained while the layers, settings and
        // animator still exist, so no pending work reaches the next test.
        layer->removeAllAnimations();
        layer->labelLayer()->removeAllAnimations();
        RunLoop::drain();
    }

    ScopedSettings settings;
    ScopedAnimatorEnabled animations { true };
    std::shared_ptr<Layer> parent = std::make_shared<Layer>();
    std::shared_ptr<NodeLayer> layer = nodeLayerFor(child);
};

TEST_F(NodeLayerAnimations, PositionsAnimateBoundsAndTitlesNever)
{
    {
        // The inner block closes the transaction before the animations are looked at. The same
        // pattern is used in the next test.
        TransactionScope scope;
        layer->setPosition(QPointF(500, 300));
        layer->setBounds(QRectF(0, 0, 300, 90));
        layer->labelLayer()->setForegroundColor(Color::sRGB(1, 0, 0));
    }
    EXPECT_TRUE(layer->isAnimating(LayerKey::position));
    EXPECT_FALSE(layer->isAnimating(LayerKey::bounds));
    EXPECT_FALSE(layer->labelLayer()->hasAnimations());
}

TEST_F(NodeLayerAnimations, TheDisableAnimationsSettingStopsEveryAnimation)
{
    // The layer was built before the setting changed, so the setting has to be read when a
    // property changes and not once at creation.
    settings.settings().setBool(settingsKey::disableAnimations, true);
    {
        TransactionScope scope;
        layer->setPosition(QPointF(500, 300));
        layer->setOpacity(0.5);
        // The label does not animate changes by default. Switching it on here means that only the
        // setting can be what stops it.
        layer->labelLayer()->setAnimateTextChange(true);
        layer->labelLayer()->setForegroundColor(Color::sRGB(1, 0, 0));
    }
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_FALSE(layer->labelLayer()->hasAnimations());
}

TEST_F(NodeLayerFixture, FadingGreysTheNodeAndDimsEverythingButTheOutline)
{
    Node node = sized(child, NodeShape::rect);
    node.style.borderColor = Color::sRGB(0.8, 0.2, 0.2, 1.0);
    const auto layer = nodeLayerFor(node);
    layer->setFaded(true);
    layer->updateFadedAppearance();
    EXPECT_EQ(layer->filters(), Layer::Filters(Layer::Filter::desaturate));
    // The outline is dimmed through the alpha of its stroke and not through its opacity, which
    // would make the fill see-through as well. That is why it alone keeps an opacity of 1.0 in the
    // loop below.
    EXPECT_EQ(layer->shapeLayer()->strokeColor(), Color::sRGB(0.8, 0.2, 0.2, 0.25));
    for (const std::shared_ptr<Layer>& sublayer : layer->sublayers())
        EXPECT_EQ(sublayer->opacity(), sublayer == layer->shapeLayer() ? 1.0 : 0.25);

    // Drawn, the fill turns to its grey.
    {
        // This local root layer hides the fixture's root node within the block. Its bounds start
        // at (150, 60), so picture point (60, 45) is canvas point (210, 105), inside the node.
        const auto root = testing::rootLayer(QRectF(150, 60, 200, 120));
        {
            TransactionScope scope(true);
            layer->shapeLayer()->setFillColor(Color::sRGB(0.9, 0.3, 0.1));
            root->addSublayer(layer);
        }
        const QImage image = testing::picture(*root, root->bounds(), Color::sRGB(1, 1, 1));
        // Weighted luma of the fill: 0.2691 + 0.1761 + 0.0114 = 0.4566, a middle grey of about
        // 116.
        const double grey = 0.299 * 0.9 + 0.587 * 0.3 + 0.114 * 0.1;
        EXPECT_TRUE(hasColor(image, QPointF(60, 45), QColor::fromRgbF(grey, grey, grey)));
        // Taken out again because the root ends with this block, while the layer is used further
        // on.
        layer->removeFromSuperlayer();
    }

    // A border refresh keeps the faint stroke of a faded node.
    layer->updateBorder(node.style);
    // The style passed in has a border with full alpha, so the refresh itself has to apply the
    // fading again.
    EXPECT_EQ(layer->shapeLayer()->strokeColor(), Color::sRGB(0.8, 0.2, 0.2, 0.25));

    layer->setFaded(false);
    layer->updateFadedAppearance();
    EXPECT_EQ(layer->filters(), Layer::Filters());
    EXPECT_EQ(layer->shapeLayer()->strokeColor(), Color::sRGB(0.8, 0.2, 0.2, 1.0));
    for (const std::shared_ptr<Layer>& sublayer : layer->sublayers())
        EXPECT_EQ(sublayer->opacity(), 1.0);
}

TEST_F(NodeLayerFixture, ANodeDrawsItsFillBorderHaloAndTitle)
{
    Node node = sized(child, NodeShape::rect);
    // Wide letters in black put plenty of dark pixels on the middle row, which is where the ink is
    // counted below.
    node.title = QStringLiteral("WWWWWWWWWWWW");
    node.style.fillColor = Color::sRGB(0.2, 0.6, 0.9);
    node.style.borderColor = Color::sRGB(0.9, 0.2, 0.1);
    // The thickest border is 6.75 wide and centred on the edge, so about 3.4 points of it lie
    // inside the node. A point 1 in from the left edge shows the border, and one 10 in and 8 down
    // shows the fill.
    node.style.borderWidth = StrokeThickness::thickest;
    node.style.textColor = Color::sRGB(0, 0, 0);
    node.style.font = Font::system(20);
    const auto root = testing::rootLayer(QRectF(150, 60, 200, 120));
    const auto layer = nodeLayerFor(node);
    {
        TransactionScope scope(true);
        root->addSublayer(layer);
        layer->setSelected(true);
    }
    const Color white = Color::sRGB(1, 1, 1);
    const QImage image = testing::picture(*root, root->bounds(), white);
    // Canvas (200, 100) is picture (50, 40).
    EXPECT_TRUE(hasColor(image, QPointF(60, 48), node.style.fillColor));
    EXPECT_TRUE(hasColor(image, QPointF(51, 60), node.style.borderColor));
    // The halo shows the accent colour outside the node; the handles are white squares.
    const QColor accent = systemAccentColor().toQColor();
    // The halo is the accent colour at half strength over white, so each channel is half the
    // accent plus 0.5.
    const QColor halo = QColor::fromRgbF(0.5f * accent.redF() + 0.5f, 0.5f * accent.greenF() + 0.5f,
        0.5f * accent.blueF() + 0.5f);
    // This point is 5 points left of the node, within the 6 that the halo reaches out.
    EXPECT_TRUE(hasColor(image, QPointF(45, 60), halo, 4));
    // The node ends at (150, 80) in the picture, and the handle there covers 144 to 152 across and
    // 74 to 82 down.
    EXPECT_TRUE(hasColor(image, QPointF(149, 79), Color::sRGB(1, 1, 1)));
    int ink = 0;
    // Reads one row through the middle of the title. The fill has a lightness of about 140, so it
    // does not count as ink, and the low limit leaves room for differences between fonts.
    for (int x = 60; x < 140; ++x)
        ink += image.pixelColor(x, 60).lightness() < 60 ? 1 : 0;
    EXPECT_GT(ink, 5);
}

TEST(NodeHandleLayerTest, HandlesReachTwoPointsBeyondEachCorner)
{
    NodeHandleLayer handles;
    handles.setBounds(QRectF(0, 0, 100, 40));
    // The order is top left, bottom left, bottom right, top right, and the indices below rely on
    // it. A square is 8 points wide, so on the right it runs from 94 to 102, 2 points past the
    // edge at 100.
    const std::array<QRectF, 4> expected { QRectF(-2, -2, 8, 8), QRectF(-2, 34, 8, 8), QRectF(94, 34, 8, 8),
        QRectF(94, -2, 8, 8) };
    EXPECT_EQ(handles.handleFrames(), expected);
    // The frames above were computed from the bounds alone. The squares themselves are moved only
    // when the layout runs.
    handles.layoutSublayers();
    EXPECT_EQ(handles.topLeftHandleLayer()->frame(), expected[0]);
    EXPECT_EQ(handles.bottomLeftHandleLayer()->frame(), expected[1]);
    EXPECT_EQ(handles.bottomRightHandleLayer()->frame(), expected[2]);
    EXPECT_EQ(handles.topRightHandleLayer()->frame(), expected[3]);
    EXPECT_EQ(handles.topLeftHandleLayer()->backgroundColor(), Color::white());
    EXPECT_EQ(handles.topLeftHandleLayer()->borderWidth(), 1.0);

    // Fractional bounds round the squares outwards.
    handles.setBounds(QRectF(0, 0, 100.5, 40.25));
    // The exact square would run from 94.5 to 102.5 across and from 34.25 to 42.25 down. Rounded
    // outwards this is 94 to 103 and 34 to 43, so it grows to 9 x 9.
    EXPECT_EQ(handles.handleFrames()[2], QRectF(94, 34, 9, 9));
}

TEST(NodeHandleLayerTest, SquaresMadeWhenFirstShownMatchThoseMadeAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(NodeHandleLayer&)> steps;
    };
    const Case cases[] = {
        { "untouched", [](NodeHandleLayer&) {} },
        { "laid out",
            [](NodeHandleLayer& layer) {
                layer.setBounds(QRectF(0, 0, 100.5, 40));
                layer.layoutSublayers();
            } },
        { "resized after the layout",
            [](NodeHandleLayer& layer) {
                layer.setBounds(QRectF(0, 0, 60, 30));
                layer.layoutSublayers();
                // Scale and size change after a layout, when the handles of the delayed layer have
                // not been made yet. They must come out with the last values and not with those of
                // the first layout.
                layer.setContentsScale(3.0);
                layer.setBounds(QRectF(0, 0, 90, 50));
                layer.layoutSublayers();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeHandleLayer atOnce;
        // The argument puts off making the squares until the layer is first shown, which
        // setHidden(false) does below.
        NodeHandleLayer whenShown(true);
        c.steps(atOnce);
        c.steps(whenShown);
        whenShown.setHidden(false);
        // Exactly four squares are needed before the loop indexes the list.
        ASSERT_EQ(whenShown.sublayers().size(), 4u);
        const std::shared_ptr<Layer> squares[] = { whenShown.topLeftHandleLayer(), whenShown.bottomLeftHandleLayer(),
            whenShown.bottomRightHandleLayer(), whenShown.topRightHandleLayer() };
        const std::shared_ptr<Layer> expected[] = { atOnce.topLeftHandleLayer(), atOnce.bottomLeftHandleLayer(),
            atOnce.bottomRightHandleLayer(), atOnce.topRightHandleLayer() };
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(whenShown.sublayers()[i], squares[i]);
            EXPECT_EQ(squares[i]->frame(), expected[i]->frame());
            EXPECT_EQ(squares[i]->contentsScale(), expected[i]->contentsScale());
            EXPECT_EQ(squares[i]->backgroundColor(), expected[i]->backgroundColor());
            EXPECT_EQ(squares[i]->borderColor(), expected[i]->borderColor());
            EXPECT_EQ(squares[i]->borderWidth(), expected[i]->borderWidth());
            EXPECT_EQ(squares[i]->masksToBounds(), expected[i]->masksToBounds());
        }
    }
}

TEST(NodeHandleLayerTest, TheHitTestUsesTheSquaresInCanvasCoordinates)
{
    Node node;
    node.center = QPointF(250, 120);
    node.size = QSizeF(100, 40);
    const auto layer = nodeLayerFor(node);
    Transaction::flush();
    // A handle layer that stands alone, with no size and no node around it, finds nothing.
    EXPECT_EQ(NodeHandleLayer().handle(QPointF(0, 0)), NodeHandleLayer::Handle::none);
    // The node covers 200 to 300 and 100 to 140 on the canvas, so its top left square covers 198
    // to 206 in both directions. The far edge does not belong to a square: 205 hits, 206 misses,
    // and so does 302 on the right. QRectF::contains counts the edges and would give another
    // answer there.
    const std::pair<QPointF, NodeHandleLayer::Handle> cases[] = {
        { QPointF(199, 99), NodeHandleLayer::Handle::topLeft },
        { QPointF(205, 105), NodeHandleLayer::Handle::topLeft },
        { QPointF(206, 106), NodeHandleLayer::Handle::none },
        { QPointF(301, 141), NodeHandleLayer::Handle::bottomRight },
        { QPointF(199, 141), NodeHandleLayer::Handle::bottomLeft },
        { QPointF(301, 99), NodeHandleLayer::Handle::topRight },
        { QPointF(302, 99), NodeHandleLayer::Handle::none },
    };
    for (const auto& [point, handle] : cases)
        EXPECT_EQ(layer->handleLayer()->handle(point), handle) << ::testing::PrintToString(point);

    // On a tiny node the squares overlap and the first in order wins.
    const auto tiny = std::make_shared<NodeLayer>();
    tiny->setBounds(QRectF(0, 0, 6, 6));
    tiny->setPosition(QPointF(3, 3));
    // No layout runs in this part, so the handle layer gets its size by hand.
    tiny->handleLayer()->setBounds(QRectF(0, 0, 6, 6));
    // The point (2, 2) lies in all four squares, since each reaches 6 points into a node that is
    // only 6 points wide.
    EXPECT_EQ(tiny->handleLayer()->handle(QPointF(2, 2)), NodeHandleLayer::Handle::topLeft);
}

TEST(HoverButtonLayerTest, TheBarFacesTheNodeAndTheSymbolTakesTheTint)
{
    HoverButtonLayer button;
    button.setBounds(QRectF(0, 0, 32, 32));
    button.layoutSublayers();
    // A button at the node's left side has the node to its right, so the bar ends at the right
    // edge: 26 + 6 = 32. It is centred on the height, (32 - 4) / 2 = 14, and the 24 point symbol
    // has 4 points left around it.
    EXPECT_EQ(button.connectionLayer()->frame(), QRectF(26, 14, 6, 4));
    EXPECT_EQ(button.plusLayer()->frame(), QRectF(4, 4, 24, 24));
    EXPECT_TRUE(button.masksToBounds());
    // The fill is made on request and has no superlayer, so it is not part of the button's own
    // tree.
    EXPECT_EQ(button.fillLayer()->superlayer(), nullptr);
    // Made after the layout, the fill stands where the layout put it.
    EXPECT_EQ(button.fillLayer()->position(), QPointF(16, 16));

    struct Case {
        Dock side;
        QRectF bar;
    };
    // The bar lies on the edge that faces the node, opposite to the named side. A button above the
    // node has it at the bottom, from 25 to 32. Upright bars are 4 x 7, level ones 6 x 4.
    const Case cases[] = {
        { Dock::top, QRectF(14, 25, 4, 7) },
        { Dock::bottom, QRectF(14, 0, 4, 7) },
        { Dock::right, QRectF(0, 14, 6, 4) },
        { Dock::left, QRectF(26, 14, 6, 4) },
    };
    for (const Case& c : cases) {
        button.setWhereToDrawConnectionLayer(c.side);
        // After a change of side this call requests the layout, and the layout then puts the bar
        // in its new place.
        button.updateConnectionLayerGeometry();
        EXPECT_TRUE(button.needsLayout());
        button.layoutSublayers();
        EXPECT_EQ(button.connectionLayer()->frame(), c.bar);
    }

    button.setTintColor(Color::sRGB(0.2, 0.3, 0.4));
    button.setDocumentColor(Color::sRGB(0.9, 0.9, 0.8));
    // The tint and document colours reach the symbol and the bar through this call, so it comes
    // after the setters.
    button.updateAppearance();
    EXPECT_EQ(button.plusLayer()->circleColor(), Color::sRGB(0.2, 0.3, 0.4, 0.8));
    EXPECT_EQ(button.plusLayer()->plusColor(), Color::sRGB(0.9, 0.9, 0.8));
    EXPECT_EQ(button.connectionLayer()->backgroundColor(), Color::sRGB(0.2, 0.3, 0.4, 0.8));
    // Being active raises the disc's alpha from 0.8 to 1.0, while the bar stays at 0.8.
    button.setActive(true);
    button.updateAppearance();
    EXPECT_EQ(button.plusLayer()->circleColor(), Color::sRGB(0.2, 0.3, 0.4, 1.0));
    EXPECT_EQ(button.connectionLayer()->backgroundColor(), Color::sRGB(0.2, 0.3, 0.4, 0.8));
}

TEST(HoverButtonLayerTest, ASymbolMadeWhenFirstShownMatchesOneMadeAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(HoverButtonLayer&)> steps;
    };
    // Shared by several cases, so that they differ only in what is done before or after the same
    // layout.
    const auto laidOut = [](HoverButtonLayer& button) {
        button.setBounds(QRectF(0, 0, 32, 32));
        button.layoutSublayers();
    };
    const Case cases[] = {
        { "untouched", [](HoverButtonLayer&) {} },
        { "laid out", laidOut },
        { "facing down, then laid out",
            [&](HoverButtonLayer& button) {
                // The side is chosen before there is a size, so the bar can be placed only by the
                // layout that follows.
                button.setWhereToDrawConnectionLayer(Dock::bottom);
                button.updateConnectionLayerGeometry();
                laidOut(button);
            } },
        // The bar takes the upright shape at once; its place waits for the next layout.
        { "laid out, then facing up",
            [&](HoverButtonLayer& button) {
                laidOut(button);
                button.setWhereToDrawConnectionLayer(Dock::top);
                button.updateConnectionLayerGeometry();
            } },
        // Colours follow the last updateAppearance, not later settings.
        { "tinted, then retinted without an update",
            [&](HoverButtonLayer& button) {
                button.setTintColor(Color::sRGB(0.2, 0.3, 0.4));
                button.setDocumentColor(Color::sRGB(0.9, 0.9, 0.8));
                button.setActive(true);
                button.updateAppearance();
                button.setTintColor(Color::sRGB(1, 0, 0));
                laidOut(button);
            } },
        { "scaled",
            [&](HoverButtonLayer& button) {
                button.setContentsScale(2.0);
                laidOut(button);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverButtonLayer atOnce;
        // The argument delays the symbol and the bar until the button is first shown. Until then
        // the steps act on a button that does not have them yet.
        HoverButtonLayer whenShown(true);
        c.steps(atOnce);
        c.steps(whenShown);
        whenShown.setHidden(false);
        const std::vector<std::shared_ptr<Layer>> order { whenShown.plusLayer(), whenShown.connectionLayer() };
        // The fill is absent from this list because it is not a sublayer, which is why its
        // position is compared separately at the end.
        EXPECT_EQ(whenShown.sublayers(), order);
        const PlusCircleSymbolLayer& plus = *whenShown.plusLayer();
        const PlusCircleSymbolLayer& expectedPlus = *atOnce.plusLayer();
        EXPECT_EQ(plus.frame(), expectedPlus.frame());
        EXPECT_EQ(plus.zPosition(), expectedPlus.zPosition());
        EXPECT_EQ(plus.circleColor(), expectedPlus.circleColor());
        EXPECT_EQ(plus.plusColor(), expectedPlus.plusColor());
        EXPECT_EQ(plus.contentsScale(), expectedPlus.contentsScale());
        const Layer& bar = *whenShown.connectionLayer();
        const Layer& expectedBar = *atOnce.connectionLayer();
        EXPECT_EQ(bar.frame(), expectedBar.frame());
        EXPECT_EQ(bar.anchorPoint(), expectedBar.anchorPoint());
        EXPECT_EQ(bar.zPosition(), expectedBar.zPosition());
        EXPECT_EQ(bar.backgroundColor(), expectedBar.backgroundColor());
        EXPECT_EQ(bar.contentsScale(), expectedBar.contentsScale());
        EXPECT_EQ(whenShown.fillLayer()->position(), atOnce.fillLayer()->position());
    }
}

TEST(HoverButtonLayerTest, TheSymbolIsAPlusInTheDocumentColourOnATintedDisc)
{
    const auto root = testing::rootLayer(QRectF(0, 0, 32, 32));
    const auto button = std::make_shared<HoverButtonLayer>();
    {
        TransactionScope scope(true);
        button->setFrame(QRectF(0, 0, 32, 32));
        button->setTintColor(Color::sRGB(0, 0, 1));
        button->setDocumentColor(Color::sRGB(1, 1, 0));
        // An active button has an opaque disc. At the inactive alpha of 0.8 the white behind it
        // would mix in and the blue would not match.
        button->setActive(true);
        button->updateAppearance();
        root->addSublayer(button);
    }
    const QImage image = testing::picture(*root, root->bounds(), Color::sRGB(1, 1, 1));
    // The symbol is a disc of radius 12 around (16, 16). The centre lies on the plus. (9, 9) is
    // about 9.9 away, on the disc but between the arms. (5, 5) is about 15.6 away and outside the
    // disc, so the white background shows.
    EXPECT_TRUE(hasColor(image, QPointF(16, 16), Color::sRGB(1, 1, 0)));
    EXPECT_TRUE(hasColor(image, QPointF(9, 9), Color::sRGB(0, 0, 1)));
    EXPECT_TRUE(hasColor(image, QPointF(5, 5), Color::sRGB(1, 1, 1)));
}

}
}
