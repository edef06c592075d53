// test-label: canvas
#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiteline {
namespace {

// Exercises layers without drawing them: how frames derive from other geometry, how the tree stays
// consistent, when layout runs, and how property changes animate. Changes made inside a
// transaction take effect together when the outermost one commits; changes outside wait for the
// run loop to be drained. Tests that count layouts therefore drain once after building their tree,
// so that leftover work is not counted later. The animation tests replace the shared animator's
// clock with a number they advance by hand, which makes timing exact and needs no waiting.
std::shared_ptr<Layer> layerWithFrame(const QRectF& frame, double z = 0.0)
{
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    layer->setZPosition(z);
    return layer;
}

// Counts its layout passes; lays its one sublayer out to fill it.
class CountingLayer : public Layer
{
public:
    void layoutSublayers() override
    {
        ++layouts;
        // Some tests use this layer without sublayers, and front() on an empty vector is
        // undefined.
        if (!sublayers().empty())
            sublayers().front()->setFrame(QRectF(QPointF(), bounds().size()));
    }
    int layouts = 0;
};

// The frame's origin is the position minus the anchor times the size. In the second case that is
// 200 - 0.5 * 100 = 150 and 100 - 0.5 * 40 = 80; in the last, an anchor of 1 gives 0 - 10 = -10.
TEST(LayerGeometry, FrameFollowsPositionAnchorAndBoundsSize)
{
    struct Case {
        QRectF bounds;
        QPointF position;
        QPointF anchor;
        QRectF frame;
    };
    const Case cases[] = {
        { { 0, 0, 100, 40 }, { 50, 20 }, { 0.5, 0.5 }, { 0, 0, 100, 40 } },
        { { 0, 0, 100, 40 }, { 200, 100 }, { 0.5, 0.5 }, { 150, 80, 100, 40 } },
        { { 0, 0, 100, 40 }, { 200, 100 }, { 0, 0 }, { 200, 100, 100, 40 } },
        // The bounds' origin moves what is drawn inside, never the frame.
        { { -1000, -1000, 300, 200 }, { 0, 0 }, { 0, 0 }, { 0, 0, 300, 200 } },
        { { 0, 0, 10, 10 }, { 0, 0 }, { 1, 1 }, { -10, -10, 10, 10 } },
    };
    for (const Case& c : cases) {
        Layer layer;
        layer.setBounds(c.bounds);
        layer.setAnchorPoint(c.anchor);
        layer.setPosition(c.position);
        EXPECT_EQ(layer.frame(), c.frame);
    }
}

// The inverse of the rule above: the position is the frame's origin plus the anchor times the new
// size, here 100 + 0.25 * 40 = 110 and 50 + 0.5 * 20 = 60. The origin of the bounds must survive,
// since it says which part of the content is seen.
TEST(LayerGeometry, SettingTheFrameKeepsTheBoundsOriginAndMovesThePosition)
{
    Layer layer;
    layer.setBounds(QRectF(-20, -30, 1, 1));
    layer.setAnchorPoint(QPointF(0.25, 0.5));
    layer.setFrame(QRectF(100, 50, 40, 20));
    EXPECT_EQ(layer.bounds(), QRectF(-20, -30, 40, 20));
    EXPECT_EQ(layer.position(), QPointF(110, 60));
    EXPECT_EQ(layer.frame(), QRectF(100, 50, 40, 20));
}

// A sizable sublayer takes on the difference in size and is not scaled. The parent changes by +50
// and -10, so 112 by 62 becomes 162 by 52, while scaling would have given a width of 168. The
// origin at -6 stays, which keeps the margin of 6 on every side.
TEST(LayerGeometry, AutoresizingSublayersFollowTheSuperlayersSize)
{
    auto parent = layerWithFrame(QRectF(0, 0, 100, 50));
    auto follows = layerWithFrame(QRectF(-6, -6, 112, 62));
    follows->setAutoresizingMask(Layer::Autoresizing::widthSizable | Layer::Autoresizing::heightSizable);
    auto fixed = layerWithFrame(QRectF(10, 10, 20, 20));
    parent->addSublayer(follows);
    parent->addSublayer(fixed);
    parent->setBounds(QRectF(0, 0, 150, 40));
    EXPECT_EQ(follows->frame(), QRectF(-6, -6, 162, 52));
    EXPECT_EQ(fixed->frame(), QRectF(10, 10, 20, 20));
}

// Follows one child through a chain of changes, so each expected size builds on the one before.
// Each step adds the superlayer's change in size to the child if it is sizable and attached there
// at that moment, and nothing otherwise.
TEST(LayerGeometry, AMaskSetOrClearedInPlaceOrCarriedToAnotherLayerCounts)
{
    const auto both = Layer::Autoresizing::widthSizable | Layer::Autoresizing::heightSizable;
    auto parent = layerWithFrame(QRectF(0, 0, 100, 50));
    auto other = layerWithFrame(QRectF(0, 0, 100, 50));
    auto child = layerWithFrame(QRectF(0, 0, 10, 10));
    parent->addSublayer(child);
    // Set once attached.
    child->setAutoresizingMask(both);
    parent->setBounds(QRectF(0, 0, 110, 60));
    EXPECT_EQ(child->frame(), QRectF(0, 0, 20, 20));
    // Carried along to another layer, and no longer followed by the first.
    other->addSublayer(child);
    // The new superlayer grows by 20 both ways, taking the child from 20 to 40. The first one's
    // later jump to 200 by 200 must leave the child alone, as it is no longer a sublayer there.
    other->setBounds(QRectF(0, 0, 120, 70));
    EXPECT_EQ(child->frame(), QRectF(0, 0, 40, 40));
    parent->setBounds(QRectF(0, 0, 200, 200));
    EXPECT_EQ(child->frame(), QRectF(0, 0, 40, 40));
    // Cleared in place, set again twice, then taken off with the other sublayers.
    child->setAutoresizingMask({});
    other->setBounds(QRectF(0, 0, 130, 80));
    EXPECT_EQ(child->frame(), QRectF(0, 0, 40, 40));
    // Going from one mask to another without clearing it in between must still leave the child
    // following once: the next growth of 10 gives 50.
    child->setAutoresizingMask(Layer::Autoresizing::widthSizable);
    child->setAutoresizingMask(both);
    other->setBounds(QRectF(0, 0, 140, 90));
    EXPECT_EQ(child->frame(), QRectF(0, 0, 50, 50));
    other->removeSublayers([](const Layer&) { return true; });
    parent->addSublayer(child);
    // The first layer was last 200 by 200, so it grows by 10 and 5 and the child ends at 60 by 55.
    // That holds only if the batch removal and the new attachment carried the mask along properly.
    parent->setBounds(QRectF(0, 0, 210, 205));
    EXPECT_EQ(child->frame(), QRectF(0, 0, 60, 55));
}

// Layers a and c share a z of 10, so their order shows that equal values keep the order of adding.
// Changing the z of b afterwards has to sort the list anew.
TEST(LayerTree, SublayersDrawByZThenInTheOrderAdded)
{
    auto parent = std::make_shared<Layer>();
    auto a = layerWithFrame({}, 10);
    auto b = layerWithFrame({}, -50);
    auto c = layerWithFrame({}, 10);
    auto d = layerWithFrame({}, -100);
    for (const auto& layer : { a, b, c, d })
        parent->addSublayer(layer);
    EXPECT_EQ(parent->sublayersInDrawingOrder(), (std::vector<Layer*> { d.get(), b.get(), a.get(), c.get() }));

    b->setZPosition(20);
    EXPECT_EQ(parent->sublayersInDrawingOrder(), (std::vector<Layer*> { d.get(), a.get(), c.get(), b.get() }));
    // Adding a sublayer again moves it above its siblings of equal z.
    parent->addSublayer(a);
    EXPECT_EQ(parent->sublayersInDrawingOrder(), (std::vector<Layer*> { d.get(), c.get(), a.get(), b.get() }));
}

// A layer has one superlayer at most, so adding it elsewhere must also take it out of the old
// list. Otherwise two layers would draw it while it points back at just one of them.
TEST(LayerTree, AddingMovesALayerAndRemovingClearsItsSuperlayer)
{
    auto first = std::make_shared<Layer>();
    auto second = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    first->addSublayer(child);
    second->addSublayer(child);
    EXPECT_TRUE(first->sublayers().empty());
    EXPECT_EQ(child->superlayer(), second.get());
    child->removeFromSuperlayer();
    EXPECT_EQ(child->superlayer(), nullptr);
    EXPECT_TRUE(second->sublayers().empty());
    // A layer is never its own sublayer.
    child->addSublayer(child);
    EXPECT_TRUE(child->sublayers().empty());
}

TEST(LayerTree, BatchRemovalKeepsTheOrderOfTheOthers)
{
    auto parent = std::make_shared<Layer>();
    std::vector<std::shared_ptr<Layer>> layers;
    for (int i = 0; i < 6; ++i) {
        layers.push_back(layerWithFrame(QRectF(i, 0, 1, 1)));
        parent->addSublayer(layers.back());
    }
    // The x of each frame is its index, so this takes out 1, 3 and 5. The layers left are 0, 2 and
    // 4, which is why the loop below compares entry i with layer 2 * i.
    parent->removeSublayers([](const Layer& layer) { return int(layer.frame().x()) % 2 == 1; });
    ASSERT_EQ(parent->sublayers().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parent->sublayers()[std::size_t(i)], layers[std::size_t(2 * i)]);
    EXPECT_EQ(layers[1]->superlayer(), nullptr);
    EXPECT_EQ(layers[2]->superlayer(), parent.get());
}

// The size change and the explicit mark both ask for layout, yet one pass is expected, as marks
// are gathered until the commit. The inner commit must not run it, because the outer transaction
// may still change the layer.
TEST(LayerLayout, MarkedLayersAreLaidOutWhenTheOutermostTransactionCommits)
{
    auto root = std::make_shared<Layer>();
    auto layer = std::make_shared<CountingLayer>();
    auto fill = std::make_shared<Layer>();
    layer->addSublayer(fill);
    root->addSublayer(layer);
    RunLoop::drain();

    Transaction::begin();
    Transaction::begin();
    layer->setBounds(QRectF(0, 0, 80, 30)); // a new size asks for layout
    layer->setNeedsLayout();
    Transaction::commit();
    EXPECT_EQ(layer->layouts, 0);
    Transaction::commit();
    EXPECT_EQ(layer->layouts, 1);
    EXPECT_FALSE(layer->needsLayout());
    // The new size has reached the sublayer through layoutSublayers, so the pass ran after the
    // bounds were set and not with the old ones.
    EXPECT_EQ(fill->frame(), QRectF(0, 0, 80, 30));

    // Outside any transaction the layout waits for the end of the turn.
    layer->setNeedsLayout();
    EXPECT_EQ(layer->layouts, 1);
    RunLoop::drain();
    EXPECT_EQ(layer->layouts, 2);

    // Moving a layer asks for no layout.
    layer->setPosition(QPointF(5, 5));
    RunLoop::drain();
    EXPECT_EQ(layer->layouts, 2);
}

// A mark must outlive whatever happens to the layer's place in the tree before the commit. Each
// way is run on a fresh tree, and the sibling's count shows that layout is not spread to layers
// nobody marked.
TEST(LayerLayout, AMarkedLayerIsLaidOutAtTheCommitWhereverItWentMeanwhile)
{
    enum class Way { removed, removedInABatch, superlayerFreed, movedToAnotherTree, removedAndAddedBack };
    for (const Way way : { Way::removed, Way::removedInABatch, Way::superlayerFreed, Way::movedToAnotherTree,
             Way::removedAndAddedBack }) {
        SCOPED_TRACE(int(way));
        auto root = std::make_shared<Layer>();
        auto parent = std::make_shared<Layer>();
        auto other = std::make_shared<Layer>();
        auto sibling = std::make_shared<CountingLayer>();
        auto marked = std::make_shared<CountingLayer>();
        parent->addSublayer(sibling);
        parent->addSublayer(marked);
        root->addSublayer(parent);
        RunLoop::drain();
        // Building the tree may already have caused layouts, so later counts are compared with
        // these and not with zero.
        const int siblingLayouts = sibling->layouts;
        const int layouts = marked->layouts;
        {
            // The commit happens when this scope is destroyed at the closing brace, so the checks
            // after the block see the finished layout.
            TransactionScope scope;
            marked->setNeedsLayout();
            switch (way) {
            case Way::removed: marked->removeFromSuperlayer(); break;
            case Way::removedInABatch:
                parent->removeSublayers([&](const Layer& layer) { return &layer == marked.get(); });
                break;
            case Way::superlayerFreed:
                root->removeSublayers([](const Layer&) { return true; });
                // Drops the last reference after the root has let go, so the superlayer is
                // destroyed while the mark is pending. The marked layer itself survives through
                // the test's own pointer and must no longer refer to its old parent.
                parent.reset();
                break;
            case Way::movedToAnotherTree: other->addSublayer(marked); break;
            case Way::removedAndAddedBack:
                marked->removeFromSuperlayer();
                parent->addSublayer(marked);
                break;
            }
        }
        EXPECT_EQ(marked->layouts, layouts + 1);
        EXPECT_FALSE(marked->needsLayout());
        EXPECT_EQ(sibling->layouts, siblingLayouts);
        // Nothing was left half marked: the next mark is laid out too.
        {
            TransactionScope scope;
            marked->setNeedsLayout();
        }
        EXPECT_EQ(marked->layouts, layouts + 2);
    }
}

// Lays its sublayers out inside a transaction of its own, and writes down when it starts and ends.
class TransactedLayoutLayer : public Layer
{
public:
    // Keeps a reference to the log, so the log has to outlive the layer. The test declares it
    // before the layers for that reason.
    explicit TransactedLayoutLayer(std::vector<std::string>& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    void layoutSublayers() override
    {
        m_log.push_back(m_name + " begins");
        {
            // The inner block ends this transaction before the end is logged. If its commit
            // started a layout of another layer, that layer's lines would land between this one's
            // two entries.
            TransactionScope scope(true);
            for (const std::shared_ptr<Layer>& sublayer : sublayers())
                sublayer->setFrame(QRectF(0, 0, bounds().width(), 10));
        }
        m_log.push_back(m_name + " ends");
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Both layers are marked when the outer commit starts to lay them out. The transaction inside the
// first layout is then the outermost one open, or looks like it, and must still leave the second
// layer to the pass already running.
TEST(LayerLayout, ATransactionInsideALayoutStartsNoLayoutOfItsOwn)
{
    std::vector<std::string> log;
    auto root = std::make_shared<Layer>();
    auto first = std::make_shared<TransactedLayoutLayer>(log, "first");
    auto second = std::make_shared<TransactedLayoutLayer>(log, "second");
    for (const auto& layer : { first, second }) {
        layer->addSublayer(std::make_shared<Layer>());
        root->addSublayer(layer);
    }
    RunLoop::drain();
    // The drain may have laid the layers out once already, and the comparison below is with the
    // entire log.
    log.clear();
    {
        TransactionScope scope;
        first->setBounds(QRectF(0, 0, 50, 50));
        second->setBounds(QRectF(0, 0, 70, 50));
    }
    // One after the other: the first's own transaction did not lay the second out inside it.
    EXPECT_EQ(log, (std::vector<std::string> { "first begins", "first ends", "second begins", "second ends" }));
    EXPECT_EQ(second->sublayers().front()->frame(), QRectF(0, 0, 70, 10));
}

// The handler stands for a redraw request, so several changes have to be folded into one call.
// Adding the child happens outside a transaction and is still pending when the scope commits; the
// single call covers it too, and the drain that follows finds nothing left.
TEST(LayerLayout, TheTreeChangedHandlerRunsOncePerCommit)
{
    auto root = std::make_shared<Layer>();
    int calls = 0;
    root->setTreeChangedHandler([&] { ++calls; });
    auto child = std::make_shared<Layer>();
    root->addSublayer(child);
    {
        TransactionScope scope;
        child->setOpacity(0.5);
        child->setBackgroundColor(Color::sRGB(1, 0, 0));
        child->setPosition(QPointF(3, 4));
    }
    EXPECT_EQ(calls, 1);
    RunLoop::drain();
    EXPECT_EQ(calls, 1);
    child->setHidden(true);
    EXPECT_EQ(calls, 1);
    RunLoop::drain();
    EXPECT_EQ(calls, 2);
}

// The version tells whether a layer's picture is still good. Moving a child leaves its own picture
// valid but changes the one its superlayer makes, so just the superlayer's version may change.
TEST(LayerAppearance, MovingALayerChangesWhatItsSuperlayerDrawsNotWhatItDraws)
{
    auto parent = std::make_shared<Layer>();
    auto child = layerWithFrame(QRectF(0, 0, 10, 10));
    child->setBackgroundColor(Color::sRGB(0, 0, 1));
    parent->addSublayer(child);
    const quint64 childBefore = child->appearanceVersion();
    const quint64 parentBefore = parent->appearanceVersion();
    child->setPosition(QPointF(100, 100));
    EXPECT_EQ(child->appearanceVersion(), childBefore);
    EXPECT_NE(parent->appearanceVersion(), parentBefore);
    // The anchor is in the middle, so a position of 100 puts the 10 wide child at 100 - 5 = 95.
    // The extent follows the child although the parent has no size of its own.
    EXPECT_EQ(parent->drawnExtent(), QRectF(95, 95, 10, 10));

    child->setBackgroundColor(Color::sRGB(0, 1, 0));
    EXPECT_NE(child->appearanceVersion(), childBefore);
    child->setHidden(true);
    EXPECT_TRUE(geometry::isNull(parent->drawnExtent()));
}

// Layers that set the same look, stroke or text style share one value: a change on one of them
// must leave the others as they were, and setting the first value again must give it back.
TEST(LayerAppearance, LayersSharingAValueKeepTheirOwnWhenOneChangesIt)
{
    // Describes one property by a factory, a setter and a check. The flag picks the second of two
    // values, so one loop can test properties of different types.
    struct Case {
        std::string name;
        std::function<std::shared_ptr<Layer>()> make;
        std::function<void(Layer&, bool)> set; // the first or the second value
        std::function<bool(const Layer&, bool)> holds;
    };
    // The casts are unchecked, so a case that uses these must make a layer of the matching type.
    const auto text = [](const Layer& layer) -> const TextLayer& { return static_cast<const TextLayer&>(layer); };
    const auto shape = [](const Layer& layer) -> const ShapeLayer& { return static_cast<const ShapeLayer&>(layer); };
    QFont small;
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(29);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    QTextOption anywhere;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const std::vector<Case> cases {
        { "anchor", [] { return std::make_shared<Layer>(); },
            [](Layer& l, bool second) { l.setAnchorPoint(second ? QPointF(0, 0) : QPointF(0.25, 1)); },
            [](const Layer& l, bool second) { return l.anchorPoint() == (second ? QPointF(0, 0) : QPointF(0.25, 1)); } },
        { "opacity", [] { return std::make_shared<Layer>(); },
            [](Layer& l, bool second) { l.setOpacity(second ? 0.25 : 0.75); },
            [](const Layer& l, bool second) { return l.opacity() == (second ? 0.25 : 0.75); } },
        { "contents scale", [] { return std::make_shared<Layer>(); },
            [](Layer& l, bool second) { l.setContentsScale(second ? 3.0 : 2.0); },
            [](const Layer& l, bool second) { return l.contentsScale() == (second ? 3.0 : 2.0); } },
        { "border colour", [] { return std::make_shared<Layer>(); },
            [](Layer& l, bool second) { l.setBorderColor(second ? Color::red() : Color::magenta()); },
            [](const Layer& l, bool second) { return l.borderColor() == (second ? Color::red() : Color::magenta()); } },
        { "stroke width", [] { return std::make_shared<ShapeLayer>(); },
            [](Layer& l, bool second) { static_cast<ShapeLayer&>(l).setLineWidth(second ? 4.0 : 2.0); },
            [shape](const Layer& l, bool second) { return shape(l).lineWidth() == (second ? 4.0 : 2.0); } },
        { "font", [] { return std::make_shared<TextLayer>(); },
            [=](Layer& l, bool second) { static_cast<TextLayer&>(l).setFont(second ? large : small); },
            [=](const Layer& l, bool second) { return text(l).font() == (second ? large : small); } },
        { "text colour", [] { return std::make_shared<TextLayer>(); },
            [](Layer& l, bool second) { static_cast<TextLayer&>(l).setForegroundColor(second ? Color::red() : Color::black()); },
            [text](const Layer& l, bool second) { return text(l).foregroundColor() == (second ? Color::red() : Color::black()); } },
        { "text option", [] { return std::make_shared<TextLayer>(); },
            [=](Layer& l, bool second) { static_cast<TextLayer&>(l).setTextOption(second ? anywhere : wrapping); },
            [=](const Layer& l, bool second) {
                // QTextOption has no equality operator, so the one setting in which the two
                // options differ is compared.
                return text(l).textOption().wrapMode() == (second ? anywhere : wrapping).wrapMode();
            } },
        { "alignment", [] { return std::make_shared<TextLayer>(); },
            [](Layer& l, bool second) {
                static_cast<TextLayer&>(l).setAlignmentMode(second ? TextLayer::AlignmentMode::right : TextLayer::AlignmentMode::center);
            },
            [text](const Layer& l, bool second) {
                return text(l).alignmentMode() == (second ? TextLayer::AlignmentMode::right : TextLayer::AlignmentMode::center);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Layer> first = c.make();
        const std::shared_ptr<Layer> other = c.make();
        c.set(*first, false);
        c.set(*other, false);
        // Both layers hold the same value at this point. Writing through a shared value instead of
        // giving this layer its own would change the other layer as well.
        c.set(*first, true);
        EXPECT_TRUE(c.holds(*first, true));
        EXPECT_TRUE(c.holds(*other, false));
        // Back to a value the other layer still holds, which checks that finding an existing value
        // again works and leaves the other untouched.
        c.set(*first, false);
        EXPECT_TRUE(c.holds(*first, false));
        EXPECT_TRUE(c.holds(*other, false));
    }
}

// The line runs from 0 to 100, ten times as far as the bounds, and half its width of 2 adds 1 at
// each end. The checks are inequalities, as an extent may be too large but must not cut off
// anything drawn.
TEST(LayerAppearance, ShapesMayDrawOutsideTheirBounds)
{
    ShapeLayer shape;
    shape.setBounds(QRectF(0, 0, 10, 10));
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 0);
    shape.setPath(path);
    shape.setFillColor(std::nullopt);
    shape.setStrokeColor(Color::sRGB(0, 0, 0));
    shape.setLineWidth(2);
    shape.setLineJoin(ShapeLayer::LineJoin::round);
    const QRectF extent = shape.drawnExtent();
    EXPECT_LE(extent.left(), -1.0);
    EXPECT_GE(extent.right(), 101.0);
}

class LayerActions : public ::testing::Test
{
protected:
    // The clock reads m_time on each call, so time stands still until a test advances it. The
    // layer is attached and given its frame with actions disabled, so that every test starts with
    // nothing animating and a position of (50, 20).
    void SetUp() override
    {
        Animator::shared().setClock([this] { return m_time; });
        TransactionScope scope(true);
        m_root->addSublayer(m_layer);
        m_layer->setFrame(QRectF(0, 0, 100, 40));
    }
    void TearDown() override
    {
        // The animator is shared and outlives the fixture, while the clock set above captures this
        // object. Animations are ended and the clock is taken back before the object goes, and the
        // drain then runs what is still pending.
        m_layer->removeAllAnimations();
        Animator::shared().setClock(nullptr);
        RunLoop::drain();
    }
    // Time has to move before the tick, since the tick evaluates animations at whatever the clock
    // says then.
    void advance(double seconds)
    {
        m_time += seconds;
        Animator::shared().tick();
    }

    ScopedAnimatorEnabled m_animations { true };
    double m_time = 100.0;
    std::shared_ptr<Layer> m_root = std::make_shared<Layer>();
    std::shared_ptr<Layer> m_layer = std::make_shared<Layer>();
};

// The model value jumps at once while the presented value travels from the old one. The default
// duration has to lie between 0.125 and 0.325 seconds for these checks. Midway the x is tested as
// strictly between 50 and 150, which leaves the timing curve open.
TEST_F(LayerActions, AChangeInATreeAnimatesThePresentedValueWhileTheModelValueIsNew)
{
    {
        TransactionScope scope;
        m_layer->setPosition(QPointF(150, 20));
    }
    EXPECT_EQ(m_layer->position(), QPointF(150, 20));
    EXPECT_TRUE(m_layer->isAnimating(LayerKey::position));
    EXPECT_TRUE(Animator::shared().isRunning());
    EXPECT_EQ(m_layer->presentedPosition(), QPointF(50, 20));
    advance(0.125);
    const QPointF halfway = m_layer->presentedPosition();
    EXPECT_GT(halfway.x(), 50.0);
    EXPECT_LT(halfway.x(), 150.0);
    advance(0.2);
    EXPECT_FALSE(m_layer->hasAnimations());
    EXPECT_EQ(m_layer->presentedPosition(), QPointF(150, 20));
    // The timer runs only while something animates.
    EXPECT_FALSE(Animator::shared().isRunning());
}

// Two conditions have to hold for an implicit animation: actions must be enabled in the innermost
// transaction, and the layer must have a superlayer. A nested transaction takes the setting over
// from the one around it but may switch it back on for itself.
TEST_F(LayerActions, DisabledActionsNestedTransactionsAndLayersOutsideATreeDoNotAnimate)
{
    {
        TransactionScope outer(true);
        TransactionScope inner; // inherits the disabled actions around it
        m_layer->setPosition(QPointF(300, 0));
    }
    EXPECT_FALSE(m_layer->hasAnimations());
    {
        TransactionScope outer(true);
        Transaction::begin();
        Transaction::setDisableActions(false);
        m_layer->setOpacity(0.5);
        Transaction::commit();
    }
    EXPECT_TRUE(m_layer->isAnimating(LayerKey::opacity));

    auto loose = std::make_shared<Layer>();
    loose->setPosition(QPointF(10, 10));
    EXPECT_FALSE(loose->hasAnimations());

    // Properties without an implicit animation jump.
    m_layer->removeAllAnimations();
    m_layer->setHidden(true);
    m_layer->setMasksToBounds(true);
    EXPECT_FALSE(m_layer->hasAnimations());
}

// With a duration of 0.5 the block must wait at 0.3 and run at 0.6 seconds. It belongs to the
// animations the transaction started, not to the commit.
TEST_F(LayerActions, TheCompletionBlockRunsWhenTheTransactionsAnimationsEnd)
{
    int completed = 0;
    {
        TransactionScope scope;
        Transaction::setAnimationDuration(0.5);
        Transaction::setCompletionBlock([&] { ++completed; });
        m_layer->setOpacity(0.0);
    }
    EXPECT_EQ(completed, 0);
    advance(0.3);
    EXPECT_EQ(completed, 0);
    advance(0.3);
    EXPECT_EQ(completed, 1);

    {
        // With actions disabled there is no animation to wait for, so the block runs as the scope
        // commits, without the clock being advanced.
        TransactionScope scope(true);
        Transaction::setCompletionBlock([&] { ++completed; });
        m_layer->setOpacity(1.0);
    }
    EXPECT_EQ(completed, 2);
}

// The changes are made outside a transaction, and the animation is there at once without a drain.
// Switching off must not leave the layer halfway: the presented position goes straight to the
// model value, and later changes start nothing.
TEST_F(LayerActions, SwitchingTheAnimatorOffEndsRunningAnimations)
{
    m_layer->setPosition(QPointF(400, 0));
    EXPECT_TRUE(m_layer->hasAnimations());
    Animator::setEnabled(false);
    EXPECT_FALSE(m_layer->hasAnimations());
    EXPECT_EQ(m_layer->presentedPosition(), QPointF(400, 0));
    EXPECT_FALSE(Animator::shared().isRunning());
    m_layer->setPosition(QPointF(0, 0));
    EXPECT_FALSE(m_layer->hasAnimations());
}

TEST_F(LayerActions, ASubclassCanAnswerWithItsOwnAnimation)
{
    // Paths morph only when a layer asks for it, with the timing of the transaction.
    class MorphingLayer : public ShapeLayer
    {
    public:
        std::optional<Animation> actionForKey(LayerKey key) const override
        {
            if (key != LayerKey::path)
                return ShapeLayer::actionForKey(key);
            // Borrows the duration and curve of a property that animates by default. The base
            // class answers with nothing when actions are disabled, and passing that on makes the
            // path jump as well.
            std::optional<Animation> timing = Layer::actionForKey(LayerKey::backgroundColor);
            if (!timing)
                return std::nullopt;
            // Left unchanged, the key would have the animation drive the background colour.
            timing->key = LayerKey::path;
            // Relies on the action being asked for before the new path is stored, so path() still
            // returns the old one. Asked later, start and end would be equal and nothing would be
            // seen to move.
            timing->fromValue = path();
            return timing;
        }
    };
    auto shape = std::make_shared<MorphingLayer>();
    m_root->addSublayer(shape);
    QPainterPath from;
    from.moveTo(0, 0);
    from.lineTo(100, 0);
    {
        // Sets the starting path without animating it, so the change further down is the one under
        // test.
        TransactionScope scope(true);
        shape->setPath(from);
    }
    // Has the same elements as the first path, one move and one line, so the two can be blended
    // point by point.
    QPainterPath to;
    to.moveTo(0, 100);
    to.lineTo(100, 100);
    shape->setPath(to);
    ASSERT_TRUE(shape->isAnimating(LayerKey::path));
    advance(0.125);
    // The drawn extent has to follow the presented path and not the model path. Its centre travels
    // from y = 0 to y = 100, and any value strictly between them shows the morph under way.
    const double y = shape->drawnExtent().center().y();
    EXPECT_GT(y, 1.0);
    EXPECT_LT(y, 99.0);
    // The fixture clears the animations of its own layer and knows nothing of this one, which
    // would otherwise leave the shared animator with a running animation after the test.
    shape->removeAllAnimations();
}

}
}
