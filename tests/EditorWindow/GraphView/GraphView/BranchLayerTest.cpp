// test-label: canvas
// test-widgets
#include "CanvasTestSupport.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kiteline {
namespace {

using Type = LayoutOptions::LayoutType;
using Branch = LayoutOptions::BranchType;

// A branch of the pair (1, 2) between two dock points, with the node centres at the docks.
std::shared_ptr<BranchLayer> branch(QPointF parent, QPointF child, Type type, Branch kind)
{
    // The layer gets both node ids because one without them draws nothing. A test that changes an
    // input later calls updatePath() again before it looks at the result.
    auto layer = std::make_shared<BranchLayer>();
    layer->setParentNodeUID(1);
    layer->setChildNodeUID(2);
    layer->setParentDockPoint(parent);
    layer->setChildDockPoint(child);
    layer->setParentNodeOrigin(parent);
    layer->setChildNodeOrigin(child);
    layer->setLayoutType(type);
    layer->setBranchType(kind);
    layer->updatePath();
    return layer;
}

// The points a path passes through: the ends of its moves, lines and curves.
std::vector<QPointF> onCurvePoints(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            // QPainterPath stores a cubic as three elements: two control points, then the end.
            // Skipping two lands on the end, and the loop's own step leaves the curve, so a move
            // plus one cubic, four elements, gives two points.
            i += 2;
            const QPainterPath::Element end = path.elementAt(i);
            points.emplace_back(end.x, end.y);
        } else {
            points.emplace_back(e.x, e.y);
        }
    }
    return points;
}

bool passesThrough(const QPainterPath& path, QPointF point)
{
    // Looks only at where elements end, not along them: on a line from (0, 0) to (21, 0) the point
    // (10, 0) is not found.
    for (const QPointF& p : onCurvePoints(path)) {
        if (std::abs(p.x() - point.x()) < 1e-9 && std::abs(p.y() - point.y()) < 1e-9)
            return true;
    }
    return false;
}

TEST(BranchLayerTest, ANewLayerHasTheFixedLookAndAnUnassignedOneDrawsNothing)
{
    BranchLayer layer;
    EXPECT_EQ(layer.zPosition(), -11);
    EXPECT_EQ(layer.fillColor(), std::nullopt);
    EXPECT_EQ(layer.strokeColor(), Color::black());
    EXPECT_EQ(layer.lineCap(), ShapeLayer::LineCap::butt);
    // There is a dock point to draw to but no node ids, so updatePath() has to leave the path
    // empty.
    layer.setChildDockPoint(QPointF(100, 100));
    layer.updatePath();
    EXPECT_TRUE(layer.path().isEmpty());
    EXPECT_EQ(layer.backgroundColor(), std::nullopt);
}

TEST(BranchLayerTest, RoundedBranchesLeaveAndEnterAlongTheLayoutAxis)
{
    struct Case {
        Type type;
        QPointF parent;
        QPointF child;
        QPointF control1;
        QPointF control2;
    };
    // The offset comes from the straight distance between the docks, not from dx or dy alone. In
    // the last row (60, 80) is 100 away, so the controls sit at x = 0 + 20 and 60 - 20, each at
    // its own end's y.
    const Case cases[] = {
        // 100 points apart: a fifth of that along x, a tenth along y.
        { Type::horizontal, QPointF(0, 0), QPointF(100, 0), QPointF(20, 0), QPointF(80, 0) },
        { Type::vertical, QPointF(0, 0), QPointF(0, 100), QPointF(0, 10), QPointF(0, 90) },
        // A child left of its parent turns the curve round.
        { Type::horizontal, QPointF(100, 0), QPointF(0, 0), QPointF(80, 0), QPointF(20, 0) },
        { Type::vertical, QPointF(0, 100), QPointF(0, 0), QPointF(0, 90), QPointF(0, 10) },
        { Type::horizontal, QPointF(0, 0), QPointF(60, 80), QPointF(20, 0), QPointF(40, 80) },
    };
    for (const Case& c : cases) {
        const auto layer = branch(c.parent, c.child, c.type, Branch::rounded);
        const QPainterPath& path = layer->path();
        ASSERT_EQ(path.elementCount(), 4);
        EXPECT_EQ(QPointF(path.elementAt(0)), c.parent);
        EXPECT_EQ(QPointF(path.elementAt(1)), c.control1);
        EXPECT_EQ(QPointF(path.elementAt(2)), c.control2);
        EXPECT_EQ(QPointF(path.elementAt(3)), c.child);
    }
}

TEST(BranchLayerTest, TheCurveDirectionComesFromTheNodeCentresNotTheDocks)
{
    const auto layer = branch(QPointF(0, 0), QPointF(100, 0), Type::horizontal, Branch::rounded);
    // The docks stay 100 apart, so the offset keeps its length of 20 and only its sign follows the
    // child's centre, now left of the parent. A length taken from the centres would be 50 / 5 =
    // 10.
    layer->setChildNodeOrigin(QPointF(-50, 0));
    layer->updatePath();
    EXPECT_EQ(QPointF(layer->path().elementAt(1)), QPointF(-20, 0));
}

TEST(BranchLayerTest, AngularBranchesTurnTwoCornersOfRadiusAtMostFour)
{
    struct Case {
        Type type;
        QPointF child;
        std::vector<QPointF> through;
    };
    // Each path turns half way to the child. For the horizontal (50, 40) the middle is x = 25: the
    // first corner starts at 25 - 4 = 21 and ends at y = 4, the second starts at 40 - 4 = 36 and
    // ends at x = 25 + 4 = 29. With dx = 6 the half is only 3, so the first corner starts at the
    // parent itself.
    const Case cases[] = {
        // |dx| = 6: radius 3.
        { Type::horizontal, QPointF(6, 40), { QPointF(3, 3), QPointF(3, 37), QPointF(6, 40) } },
        // Radius 4.
        { Type::horizontal, QPointF(50, 40), { QPointF(21, 0), QPointF(25, 4), QPointF(25, 36), QPointF(29, 40) } },
        { Type::vertical, QPointF(50, 40), { QPointF(0, 16), QPointF(4, 20), QPointF(46, 20), QPointF(50, 24) } },
    };
    for (const Case& c : cases) {
        const auto layer = branch(QPointF(0, 0), c.child, c.type, Branch::angular);
        for (const QPointF& point : c.through)
            EXPECT_TRUE(passesThrough(layer->path(), point)) << ::testing::PrintToString(point);
        EXPECT_EQ(layer->lineJoin(), ShapeLayer::LineJoin::round);
    }
    // Docks on one line: a single straight segment.
    const auto straight = branch(QPointF(0, 0), QPointF(50, 0), Type::horizontal, Branch::angular);
    EXPECT_EQ(straight->path().elementCount(), 2);

    // The round join stays when the branch type changes.
    straight->setBranchType(Branch::line);
    straight->updatePath();
    EXPECT_EQ(straight->lineJoin(), ShapeLayer::LineJoin::round);
    EXPECT_EQ(straight->path().elementCount(), 2);
    EXPECT_EQ(QPointF(straight->path().elementAt(1)), QPointF(50, 0));
}

TEST(BranchLayerTest, DashesFollowTheBranchStyle)
{
    const std::pair<StrokeStyle, QList<double>> cases[] = {
        { StrokeStyle::solid, {} },
        { StrokeStyle::dashed, { 10, 10 } },
        { StrokeStyle::dashed2, { 8, 8 } },
        { StrokeStyle::dashed3, { 6, 6 } },
        { StrokeStyle::dotted, { 2, 2 } },
    };
    for (const auto& [style, dashes] : cases) {
        // branch() has already built the path once with a new layer's own style, so it takes the
        // second updatePath() to apply the style under test.
        const auto layer = branch(QPointF(0, 0), QPointF(50, 50), Type::horizontal, Branch::line);
        layer->setBranchStyle(style);
        layer->updatePath();
        EXPECT_EQ(layer->lineDashPattern(), dashes);
        EXPECT_EQ(layer->backgroundColor(), Color::clear());
    }
}

TEST(BranchLayerTest, ShorterBranchesStackAboveLongerOnes)
{
    struct Case {
        QPointF childCentre;
        double z;
    };
    // The height is -11 plus one over the squared distance of the centres: 10 apart adds 1 / 100,
    // and 0.5 apart adds 1 / 0.25 = 4, giving -7. Coinciding centres would mean a division by zero
    // and stay at -11 instead.
    const Case cases[] = {
        { QPointF(10, 0), -11 + 1.0 / 100 },
        { QPointF(0, 0), -11 },
        { QPointF(0.5, 0), -7 },
        { QPointF(300, 400), -11 + 1.0 / 250000 },
    };
    for (const Case& c : cases) {
        const auto layer = branch(QPointF(0, 0), QPointF(100, 0), Type::horizontal, Branch::line);
        layer->setParentNodeOrigin(QPointF(0, 0));
        layer->setChildNodeOrigin(c.childCentre);
        layer->updatePath();
        EXPECT_DOUBLE_EQ(layer->zPosition(), c.z);
    }
}

TEST(BranchLayerTest, ARefreshWithTheSameGeometryChangesNothingDrawn)
{
    const auto root = testing::rootLayer(QRectF(0, 0, 200, 200));
    const auto layer = branch(QPointF(0, 0), QPointF(100, 60), Type::horizontal, Branch::rounded);
    root->addSublayer(layer);
    // Flushed so that building and attaching the layer are already counted in the version read
    // next, and cannot be taken for an effect of the refresh.
    Transaction::flush();
    const quint64 version = root->appearanceVersion();
    layer->updatePath();
    Transaction::flush();
    EXPECT_EQ(root->appearanceVersion(), version);
    layer->setChildDockPoint(QPointF(100, 70));
    layer->updatePath();
    EXPECT_NE(root->appearanceVersion(), version);
    EXPECT_EQ(QPointF(layer->path().elementAt(3)), QPointF(100, 70));
}

TEST(BranchLayerTest, APathRebuiltInPlaceIsTheOneAFreshLayerBuilds)
{
    // The old path's storage, elements and measured bounds must leave no trace in the new one.
    struct Case {
        Type type;
        Branch kind;
    };
    const Case cases[] = {
        { Type::horizontal, Branch::rounded },
        { Type::vertical, Branch::rounded },
        { Type::horizontal, Branch::angular },
        { Type::vertical, Branch::angular },
        { Type::horizontal, Branch::line },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + int(c.kind));
        const auto layer = branch(QPointF(0, 0), QPointF(100, 60), c.type, c.kind);
        (void)layer->path().boundingRect();
        (void)layer->path().controlPointRect();
        // QPainterPath shares its data between copies, so while this copy lives a rebuild has to
        // detach before writing. The two rectangle calls above make the path store its bounds,
        // which a rebuild then has to replace.
        const QPainterPath shared = layer->path();
        for (const QPointF child : { QPointF(-40, 30), QPointF(250, -80), QPointF(5, 0.5) }) {
            layer->setChildDockPoint(child);
            layer->setChildNodeOrigin(child);
            layer->updatePath();
            const auto fresh = branch(QPointF(0, 0), child, c.type, c.kind);
            const QPainterPath& rebuilt = layer->path();
            ASSERT_EQ(rebuilt.elementCount(), fresh->path().elementCount());
            for (int i = 0; i < rebuilt.elementCount(); ++i) {
                EXPECT_EQ(rebuilt.elementAt(i).type, fresh->path().elementAt(i).type);
                EXPECT_EQ(QPointF(rebuilt.elementAt(i)), QPointF(fresh->path().elementAt(i)));
            }
            EXPECT_EQ(rebuilt.fillRule(), fresh->path().fillRule());
            // Bounds are compared too, since bounds kept from the old path would be wrong even
            // with every element right.
            EXPECT_EQ(rebuilt.boundingRect(), fresh->path().boundingRect());
            EXPECT_EQ(rebuilt.controlPointRect(), fresh->path().controlPointRect());
        }
        // A copy taken before keeps the path it was.
        EXPECT_EQ(QPointF(shared.elementAt(shared.elementCount() - 1)), QPointF(100, 60));
    }
}

TEST(BranchLayerTest, ABranchIsStrokedInItsColourAndWidth)
{
    const auto root = testing::rootLayer(QRectF(0, 0, 120, 60));
    const auto layer = branch(QPointF(10, 30), QPointF(110, 30), Type::horizontal, Branch::line);
    layer->setStrokeColor(Color::sRGB(0.8, 0.1, 0.1));
    // The stroke is centred on y = 30, so 6 wide it covers 27 to 33, and the pixel at y = 35 stays
    // white. A square or round cap would reach 3 past the dock at x = 10, to 7, and colour the
    // pixel at x = 8 tested below.
    layer->setLineWidth(6.0);
    root->addSublayer(layer);
    const QImage image = testing::picture(*root, root->bounds(), Color::sRGB(1, 1, 1));
    EXPECT_TRUE(testing::hasColor(image, QPointF(60, 30), Color::sRGB(0.8, 0.1, 0.1)));
    EXPECT_TRUE(testing::hasColor(image, QPointF(60, 35), Color::sRGB(1, 1, 1)));
    // Butt caps: nothing before the parent's dock.
    EXPECT_TRUE(testing::hasColor(image, QPointF(8, 30), Color::sRGB(1, 1, 1)));
}

// Holds a rounded branch already attached to a root, with animations switched on. The branch has a
// path from the start, so a later change has an old shape to morph from.
class BranchLayerAnimations : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Done while the members still exist, so that queued work finds its layer and does not run
        // into the next test.
        layer->removeAllAnimations();
        RunLoop::drain();
    }
    ScopedSettings settings;
    ScopedAnimatorEnabled animations { true };
    std::shared_ptr<Layer> root = testing::rootLayer(QRectF(0, 0, 200, 200));
    // Members are initialised in declaration order, so root has to stay above this one: the
    // initialiser adds the layer to it.
    std::shared_ptr<BranchLayer> layer = [this] {
        auto made = branch(QPointF(0, 0), QPointF(100, 60), Type::horizontal, Branch::rounded);
        root->addSublayer(made);
        return made;
    }();
};

TEST_F(BranchLayerAnimations, APathChangeMorphsWithTheTransactionsTiming)
{
    {
        TransactionScope scope;
        Transaction::setAnimationDuration(0.6);
        layer->setChildDockPoint(QPointF(150, 90));
        layer->updatePath();
    }
    ASSERT_TRUE(layer->isAnimating(LayerKey::path));

    // Clears the first morph, or the check after the second block could still find it running.
    layer->removeAllAnimations();
    {
        TransactionScope scope(true);
        layer->setChildDockPoint(QPointF(120, 20));
        layer->updatePath();
    }
    EXPECT_FALSE(layer->isAnimating(LayerKey::path));
}

TEST_F(BranchLayerAnimations, TheDisableAnimationsSettingStopsEveryAnimation)
{
    // Set after the fixture has built the layer, so the setting has to be honoured when a change
    // is made. The scope below is of the kind that animates in the test above.
    settings.settings().setBool(settingsKey::disableAnimations, true);
    {
        TransactionScope scope;
        layer->setChildDockPoint(QPointF(150, 90));
        layer->updatePath();
        layer->setStrokeColor(Color::sRGB(1, 0, 0));
        layer->setOpacity(0.5);
    }
    EXPECT_FALSE(layer->hasAnimations());
}

}
}
