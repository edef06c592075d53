// test-label: canvas
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

#include <QPainterPath>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kiteline {
namespace {

// Checks a spatial index of a layer's sublayers against slow, plain answers worked out here from
// the same layers. The tests change layers inside transaction scopes, call update() to bring the
// index up to date, and then compare its queries with a walk of the sublayers, its damage with the
// extents recorded before and after, and the drawing order with a separate stable sort. Damage
// gathers across updates until a test clears it, so a test that expects exact rectangles clears it
// first. The random tests use fixed seeds and hold their own list of layers beside the root's,
// which has to be changed in step with it.
std::shared_ptr<Layer> rootOf(const QRectF& area)
{
    auto root = std::make_shared<Layer>();
    TransactionScope scope(true);
    root->setAnchorPoint(QPointF(0, 0));
    root->setBounds(area);
    return root;
}

std::shared_ptr<Layer> boxAt(Layer& parent, const QRectF& frame)
{
    auto layer = std::make_shared<Layer>();
    TransactionScope scope(true);
    layer->setAnchorPoint(QPointF(0, 0));
    layer->setFrame(frame);
    // The colour gives the box something to draw. A plain layer without one, like the empty ones
    // added in the first test, is found by its frame alone.
    layer->setBackgroundColor(Color::sRGB(0.2, 0.4, 0.6));
    parent.addSublayer(layer);
    return layer;
}

// What a walk of every sublayer finds, in drawing order.
std::vector<Layer*> walk(const Layer& root, const QRectF& rect, bool withFrames)
{
    std::vector<Layer*> found;
    // Results are gathered in drawing order because the tests compare whole vectors: an index that
    // finds the right layers in another order fails too.
    for (Layer* layer : root.sublayersInDrawingOrder()) {
        // Without frames this is the answer expected of layersIn, with them that of layersNear.
        // The second takes in a layer whose frame meets the rectangle even where it draws nothing.
        const QRectF area = withFrames ? geometry::united(layer->placedExtent(), layer->frame()) : layer->placedExtent();
        if (geometry::intersectsRect(area, rect))
            found.push_back(layer);
    }
    return found;
}

double unit(QRandomGenerator& random) { return random.generateDouble(); }

// A few hundred layers of every size, some long thin curves, some beyond the grid's cells, some
// hidden or empty; then moved, restacked, removed and added at random. After each round the index
// answers exactly as the walk.
TEST(LayerIndex, FindsWhatAWalkOfEveryLayerFinds)
{
    // The fixed seed replays the same choices on each run of a build, so a round and query named
    // in a failure can be found again.
    QRandomGenerator random(39);
    const std::shared_ptr<Layer> root = rootOf(QRectF(-5000, -5000, 10000, 10000));
    LayerIndex index(*root);
    std::vector<std::shared_ptr<Layer>> layers;
    const auto randomFrame = [&] {
        // About one layer in ten may be up to 12000 wide, more than the root's 10000; the rest
        // stay near 200 or less. The added 1 keeps width and height from reaching zero.
        const double size = unit(random) < 0.1 ? 12000 * unit(random) : 200 * unit(random);
        return QRectF(-5000 + 10000 * unit(random), -5000 + 10000 * unit(random), size + 1, size * unit(random) + 1);
    };
    const auto add = [&] {
        const double kind = unit(random);
        // One draw picks the kind: below 0.2 a curve, from there to 0.25 an empty layer, otherwise
        // a box. The same number sets a curve's depth, so 0.07 gives depth -1 and 0.15 gives 0.
        if (kind < 0.2) {
            auto curve = std::make_shared<ShapeLayer>();
            TransactionScope scope(true);
            curve->setAnchorPoint(QPointF(0, 0));
            // The frame is as large as the root while the curve draws on a small part of it, so
            // layersNear and layersIn have to answer differently for these layers.
            curve->setFrame(root->bounds());
            QPainterPath path;
            const QPointF from(-5000 + 10000 * unit(random), -5000 + 10000 * unit(random));
            path.moveTo(from);
            path.cubicTo(from + QPointF(900, 0), from + QPointF(0, 1500), from + QPointF(1800, 1200));
            curve->setPath(path);
            curve->setFillColor(std::nullopt);
            curve->setStrokeColor(Color::sRGB(0, 0, 0));
            curve->setLineWidth(2);
            curve->setZPosition(kind < 0.1 ? -1 : 0);
            root->addSublayer(curve);
            layers.push_back(curve);
        } else if (kind < 0.25) {
            // Draws nothing; only its frame counts for hit tests.
            auto empty = std::make_shared<Layer>();
            TransactionScope scope(true);
            empty->setAnchorPoint(QPointF(0, 0));
            empty->setFrame(randomFrame());
            root->addSublayer(empty);
            layers.push_back(empty);
        } else {
            layers.push_back(boxAt(*root, randomFrame()));
        }
    };
    for (int i = 0; i < 400; ++i)
        add();
    for (int round = 0; round < 6; ++round) {
        {
            TransactionScope scope(true);
            for (int i = 0; i < 60; ++i) {
                Layer& layer = *layers[random.bounded(int(layers.size()))];
                const double what = unit(random);
                if (what < 0.5)
                    layer.setFrame(randomFrame());
                else if (what < 0.7)
                    layer.setZPosition(double(random.bounded(3)) - 1.0);
                else if (what < 0.8)
                    layer.setHidden(!layer.isHidden());
                else
                    layer.setShadowOpacity(layer.shadowOpacity() > 0 ? 0.0 : 0.5);
            }
            for (int i = 0; i < 20; ++i) {
                const std::size_t at = random.bounded(int(layers.size()));
                // The layer leaves the root before the test drops its own pointer. It may be
                // destroyed by the time update() runs, so the index has to cope with a removed
                // layer that no longer exists.
                layers[at]->removeFromSuperlayer();
                layers.erase(layers.begin() + std::ptrdiff_t(at));
            }
            for (int i = 0; i < 20; ++i)
                add();
            // A sublayer of a sublayer moves its holder's extent.
            boxAt(*layers[random.bounded(int(layers.size()))], QRectF(300, 300, 50, 50));
        }
        // The changes alone must make the index stale. Queries are compared only after update()
        // has made it current again.
        EXPECT_FALSE(index.isCurrent());
        index.update();
        ASSERT_TRUE(index.isCurrent());
        // Only the root's direct sublayers count. The box put inside another layer each round is
        // in neither number.
        EXPECT_EQ(index.layerCount(), root->sublayers().size());
        // Makes sure the random sizes really produce layers the index treats as large, so that the
        // queries below exercise that case.
        EXPECT_GT(index.largeLayerCount(), 0u);
        for (int q = 0; q < 80; ++q) {
            // Every tenth query is 20000 wide, twice the root's width. Origins run from -6000 to
            // 6000, so some queries start outside the root's area.
            const double size = q % 10 == 0 ? 20000 : 1200 * unit(random);
            const QRectF rect(-6000 + 12000 * unit(random), -6000 + 12000 * unit(random), size, size * unit(random));
            std::vector<Layer*> found;
            index.layersIn(rect, found);
            EXPECT_EQ(found, walk(*root, rect, false)) << "round " << round << " query " << q;
            // The vector still holds the previous answer, so the comparison relies on the query
            // replacing its contents, not appending to them.
            index.layersNear(rect, found);
            EXPECT_EQ(found, walk(*root, rect, true)) << "round " << round << " query " << q;
        }
        // A point, as a hit test asks.
        const QPointF point = layers.front()->frame().center();
        std::vector<Layer*> found;
        index.layersNear(QRectF(point, QSizeF(0, 0)), found);
        EXPECT_EQ(found, walk(*root, QRectF(point, QSizeF(0, 0)), true));
    }
}

bool covers(const std::vector<QRectF>& rects, const QRectF& rect)
{
    // One rectangle has to contain the whole of rect. Two that cover it only together do not
    // count: 0 to 10 and 10 to 20 do not cover 5 to 15. An empty list covers nothing.
    for (const QRectF& kept : rects) {
        if (geometry::containsRect(kept, rect))
            return true;
    }
    return false;
}

// The order a stable sort of the sublayers by depth gives, worked out apart from the layer's own.
std::vector<Layer*> sortedByDepth(const Layer& root)
{
    std::vector<Layer*> order;
    for (const std::shared_ptr<Layer>& layer : root.sublayers())
        order.push_back(layer.get());
    // Stability keeps layers of equal depth in the order they were added: depths 0, -1, 0 give the
    // second layer, then the first, then the third.
    std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    return order;
}

// A relayout's shape: every layer nudged by a pixel or two (most stay in their cells, some cross
// into the next), long curves among them restacked, some removed and others appended at every
// depth. In every other round each layer is filed as soon as it moved, as the canvas's passes do,
// and some are nudged again after that. The index answers as the walk does, the damage covers
// every old and new extent, and the drawing order is the stable sort by depth.
TEST(LayerIndex, ARelayoutNudgingEveryLayerKeepsTheAnswersOrderAndDamage)
{
    QRandomGenerator random(40);
    const std::shared_ptr<Layer> root = rootOf(QRectF(-5000, -5000, 10000, 10000));
    LayerIndex index(*root);
    std::vector<std::shared_ptr<Layer>> layers;
    const auto addCurve = [&] {
        auto curve = std::make_shared<ShapeLayer>();
        TransactionScope scope(true);
        curve->setAnchorPoint(QPointF(0, 0));
        curve->setFrame(root->bounds());
        QPainterPath path;
        const QPointF from(-4000 + 8000 * unit(random), -4000 + 8000 * unit(random));
        path.moveTo(from);
        path.cubicTo(from + QPointF(300, 0), from + QPointF(0, 2500), from + QPointF(600, 3000));
        curve->setPath(path);
        curve->setFillColor(std::nullopt);
        curve->setStrokeColor(Color::sRGB(0, 0, 0));
        curve->setLineWidth(2);
        // With n from 0 to 49 the depth is -1 + 1/(1 + n): 0 for n = 0, -0.75 for n = 3, -0.98 for
        // n = 49. Curves thus spread over many depths, all above -1 and none above 0.
        curve->setZPosition(-1.0 + 1.0 / double(1 + random.bounded(50)));
        root->addSublayer(curve);
        layers.push_back(curve);
    };
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0)
            addCurve();
        else
            layers.push_back(boxAt(*root, QRectF(-4500 + 9000 * unit(random), -4500 + 9000 * unit(random), 120, 30)));
    }
    // Files everything once, so that the rounds below test changes to layers the index already
    // knows, not a first build.
    index.update();
    ASSERT_EQ(root->sublayersInDrawingOrder(), sortedByDepth(*root));
    for (int round = 0; round < 4; ++round) {
        // Cleared before the old extents are recorded, so the damage checked at the end of the
        // round comes from this round alone.
        index.damage().clear();
        std::vector<QRectF> extents;
        for (const std::shared_ptr<Layer>& layer : layers)
            extents.push_back(layer->placedExtent());
        const bool filedAsMoved = round % 2 == 1;
        {
            TransactionScope scope(true);
            const auto nudge = [&](Layer& layer) {
                // Each axis moves by a whole number from -2 to 2, so a nudge may also be zero.
                const QPointF by(double(random.bounded(5)) - 2.0, double(random.bounded(5)) - 2.0);
                // A curve moves by shifting its path while its frame stays put; a box moves by its
                // frame. The index has to notice both kinds of change.
                if (auto* curve = dynamic_cast<ShapeLayer*>(&layer)) {
                    QPainterPath path = curve->path();
                    path.translate(by);
                    curve->setPath(path);
                    curve->setZPosition(-1.0 + 1.0 / double(1 + random.bounded(50)));
                } else {
                    layer.setFrame(layer.frame().translated(by));
                }
            };
            for (std::size_t i = 0; i < layers.size(); ++i) {
                nudge(*layers[i]);
                if (!filedAsMoved)
                    continue;
                // Files the layer while the transaction scope is still open. Every seventh layer
                // is then nudged again, so update() must pick up a change made after the filing
                // and the damage must still reach the final place.
                index.fileNow(*layers[i]);
                if (i % 7 == 0)
                    nudge(*layers[i]);
            }
        }
        // The first round only nudges and restacks. Later rounds also remove 15 layers and add 15,
        // which keeps the total at 300.
        if (round > 0) {
            TransactionScope scope(true);
            for (int i = 0; i < 15; ++i) {
                const std::size_t at = random.bounded(int(layers.size()));
                layers[at]->removeFromSuperlayer();
                layers.erase(layers.begin() + std::ptrdiff_t(at));
            }
            // Appended at every depth: among the curves, above and below everything.
            for (int i = 0; i < 15; ++i) {
                if (i % 3 == 0) {
                    addCurve();
                } else {
                    layers.push_back(boxAt(*root, QRectF(-4500 + 9000 * unit(random), -4500 + 9000 * unit(random), 60, 60)));
                    TransactionScope still(true);
                    // The depth is set after the box was added but before any update, so the index
                    // meets a new layer that has already been restacked. Depth -2 lies below every
                    // curve, 0 level with the highest possible one.
                    layers.back()->setZPosition(i % 3 == 1 ? 0.0 : -2.0);
                }
            }
        }
        // Where the layers shown now draw; a layer removed before it was shown moved nowhere.
        for (const std::shared_ptr<Layer>& layer : layers)
            extents.push_back(layer->placedExtent());
        index.update();
        ASSERT_TRUE(index.isCurrent());
        EXPECT_EQ(root->sublayersInDrawingOrder(), sortedByDepth(*root)) << "round " << round;
        EXPECT_EQ(index.layerCount(), root->sublayers().size());
        // The list holds old places, including those of layers since removed, and new ones. Each
        // must lie inside a single damage rectangle unless the damage covers everything.
        for (const QRectF& extent : extents)
            EXPECT_TRUE(index.damage().coversEverything() || covers(index.damage().rects(), extent)) << "round " << round;
        for (int q = 0; q < 60; ++q) {
            const double size = 1500 * unit(random);
            const QRectF rect(-5500 + 11000 * unit(random), -5500 + 11000 * unit(random), size, size * unit(random));
            std::vector<Layer*> found;
            index.layersIn(rect, found);
            EXPECT_EQ(found, walk(*root, rect, false)) << "round " << round << " query " << q;
            index.layersNear(rect, found);
            EXPECT_EQ(found, walk(*root, rect, true)) << "round " << round << " query " << q;
        }
    }
}

QRectF unionOf(const std::vector<QRectF>& rects)
{
    // Starts from the null rectangle, which must add nothing to a union; an empty list gives that
    // null rectangle back.
    QRectF all = geometry::nullRect();
    for (const QRectF& rect : rects)
        all = geometry::united(all, rect);
    return all;
}

// Sets up two boxes far apart and a third inside the first, then updates and clears the damage, so
// each test sees only the damage of its own changes.
class LayerDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = rootOf(QRectF(0, 0, 2000, 2000));
        index = std::make_unique<LayerIndex>(*root);
        a = boxAt(*root, QRectF(100, 100, 80, 30));
        b = boxAt(*root, QRectF(1500, 1500, 80, 30));
        // The frame is in a's coordinates, so inner covers 110 to 130 by 110 to 120 in the root,
        // well inside a. Changing it does not enlarge a's extent.
        inner = boxAt(*a, QRectF(10, 10, 20, 10));
        index->update();
        index->damage().clear();
    }

    // Members are destroyed in reverse order, so the index goes before the root it was built on.
    // Keep root declared above index.
    std::shared_ptr<Layer> root;
    std::unique_ptr<LayerIndex> index;
    std::shared_ptr<Layer> a;
    std::shared_ptr<Layer> b;
    std::shared_ptr<Layer> inner;
};

TEST_F(LayerDamageTest, AMovedLayerDamagesWhereItWasAndWhereItIsOnly)
{
    const QRectF before = a->placedExtent();
    {
        TransactionScope scope(true);
        // With the anchor at the top left, a moves from x = 100 to x = 400. Damage may be two
        // rectangles or one joined from them, but must stay within 100 to 480, far from b at 1500.
        a->setPosition(QPointF(400, 100));
    }
    index->update();
    const std::vector<QRectF> damage = index->damage().rects();
    EXPECT_FALSE(index->damage().coversEverything());
    EXPECT_TRUE(covers(damage, before));
    EXPECT_TRUE(covers(damage, a->placedExtent()));
    EXPECT_TRUE(geometry::containsRect(geometry::united(before, a->placedExtent()), unionOf(damage)));
    EXPECT_FALSE(geometry::intersectsRect(unionOf(damage), b->placedExtent()));
}

TEST_F(LayerDamageTest, ChangesOfOneTurnMergeAndDeepChangesDamageTheirHolder)
{
    {
        TransactionScope scope(true);
        inner->setBackgroundColor(Color::sRGB(1, 0, 0));
        inner->setBackgroundColor(Color::sRGB(0, 1, 0));
        a->setOpacity(0.5);
    }
    index->update();
    // Three changes to two layers must leave exactly one rectangle, that of a, the root's direct
    // sublayer. An extra entry for inner or a repeat of a would fail.
    EXPECT_EQ(index->damage().rects(), std::vector<QRectF> { a->placedExtent() });
}

TEST_F(LayerDamageTest, RemovedLayersDamageTheirLastPlaceAndTheRootDamagesEverything)
{
    // Taken before the removal, while b still has its place in the root. The fixture keeps b
    // alive, so it is the removal that must cause the damage, not the layer's destruction.
    const QRectF was = b->placedExtent();
    b->removeFromSuperlayer();
    index->update();
    EXPECT_EQ(index->damage().rects(), std::vector<QRectF> { was });
    std::vector<Layer*> found;
    index->layersIn(was, found);
    EXPECT_TRUE(found.empty());
    index->damage().clear();

    const std::shared_ptr<Layer> added = boxAt(*root, QRectF(700, 700, 10, 10));
    index->update();
    EXPECT_EQ(index->damage().rects(), std::vector<QRectF> { added->placedExtent() });
    index->damage().clear();

    {
        TransactionScope scope(true);
        // A change to the root itself is not tied to any one sublayer's extent, so it is expected
        // to damage everything.
        root->setBounds(QRectF(0, 0, 3000, 3000));
    }
    index->update();
    EXPECT_TRUE(index->damage().coversEverything());
}

TEST(LayerDamage, KeepsAFewRectanglesWithoutThoseInsideOthers)
{
    LayerDamage damage;
    damage.add(QRectF(0, 0, 10, 10));
    // This one lies inside the first rectangle and is dropped; the null rectangle added later
    // leaves no entry either.
    damage.add(QRectF(2, 2, 3, 3));
    damage.add(QRectF(20, 0, 10, 10));
    damage.add(geometry::nullRect());
    EXPECT_EQ(damage.rects(), (std::vector<QRectF> { QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10) }));
    // Spans -1 to 39 by -1 to 11, which contains both kept rectangles, so it replaces them. A new
    // rectangle must be checked against the old ones in both directions.
    damage.add(QRectF(-1, -1, 40, 12));
    EXPECT_EQ(damage.rects(), std::vector<QRectF> { QRectF(-1, -1, 40, 12) });
    // A hundred separate rectangles, with gaps of 15 between them, push against the limit. Joining
    // them is allowed but losing one is not: the last, at 100 + 20 * 99 = 2080, must still be
    // covered.
    for (int i = 0; i < 100; ++i)
        damage.add(QRectF(100 + 20 * i, 0, 5, 5));
    EXPECT_LE(damage.rects().size(), LayerDamage::largestCount);
    EXPECT_TRUE(covers(damage.rects(), QRectF(2080, 0, 5, 5)));
}

}
}
