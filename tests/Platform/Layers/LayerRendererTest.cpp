// test-label: canvas
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/Transaction.h"
#include "PixelChecks.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace kiteline {
namespace {

using testing::hasColor;
using testing::keepPicture;
using testing::largestDifference;

// Draws small layer trees into in-memory images and checks single pixels, so each expected colour
// follows from the frames set a few lines earlier. A test builds a root, hangs sublayers under it,
// and passes the root to a helper that paints it on a transparent image. The raster cache tests
// instead keep one renderer across several draws, because its cached pictures and statistics are
// what they examine. They compare its output with that of a renderer whose cache is switched off.
// The trap tests cover places where the expected drawing differs from what a plain QPen or
// QPainterPath does by default.
const Color red = Color::sRGB(1, 0, 0);
const Color green = Color::sRGB(0, 1, 0);
const Color blue = Color::sRGB(0, 0, 1);
const Color black = Color::sRGB(0, 0, 0);
const Color white = Color::sRGB(1, 1, 1);

// A root layer of `size` at the origin, as a canvas's own layer.
std::shared_ptr<Layer> canvas(QSizeF size)
{
    // With the anchor at (0, 0) the position names the top left corner instead of the centre, so
    // giving the bounds a size does not shift the root away from the origin.
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF(0, 0));
    root->setBounds(QRectF(QPointF(), size));
    return root;
}

// The frame is in the parent's coordinates, so (0, 0) means the parent's corner and not the
// image's. The returned pointer lets a test go on changing a layer that is already attached; a
// test with no further use for it can drop it, as the parent still shows the layer.
template <typename T = Layer>
std::shared_ptr<T> sublayer(Layer& parent, const QRectF& frame, std::optional<Color> background = std::nullopt)
{
    auto layer = std::make_shared<T>();
    layer->setFrame(frame);
    layer->setBackgroundColor(background);
    parent.addSublayer(layer);
    return layer;
}

// Without a renderer passed in, a fresh one is used, so nothing cached by an earlier draw can
// affect the result. Pass one to read its statistics afterwards or to let its cache live on
// between draws.
QImage render(const Layer& root, QSize size, LayerRenderer* renderer = nullptr)
{
    LayerRenderer own;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without the fill the checks for transparent pixels
    // would read garbage.
    image.fill(Qt::transparent);
    // Declared after the image and therefore destroyed before it, as a paint device has to outlive
    // its painter.
    QPainter painter(&image);
    (renderer ? *renderer : own).render(root, painter);
    return image;
}

// The thresholds here and in isClear leave a gap on purpose: a half covered edge pixel with an
// alpha of 60 is neither inked nor clear, so a check that lands on an edge fails either way.
bool isInked(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha() > 128; }
bool isClear(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha() < 16; }

const QColor transparent(0, 0, 0, 0);

// The square covers x from 10 to 49, and its border of 4 lies inside that: 10 to 13 on the left
// and 46 to 49 on the right. Pixels 11 and 48 therefore show the border, while 9 and 50 are
// already outside the layer.
TEST(LayerRendering, BackgroundBorderAndCornersStayInsideTheBoundsWithTheBorderOnTop)
{
    auto root = canvas({ 120, 60 });
    auto square = sublayer(*root, QRectF(10, 10, 40, 30), red);
    square->setBorderWidth(4);
    square->setBorderColor(blue);
    // Covers the whole square, in the square's own coordinates. If sublayers were drawn after the
    // border, pixels 11 and 48 would come out green.
    auto cover = sublayer(*square, QRectF(0, 0, 40, 30), green);
    auto rounded = sublayer(*root, QRectF(60, 10, 40, 30), red);
    rounded->setCornerRadius(10);
    const QImage image = render(*root, { 120, 60 });
    keepPicture(image, QStringLiteral("background-border"));

    EXPECT_TRUE(hasColor(image, 11, 25, Qt::blue)); // the border lies above the covering sublayer
    EXPECT_TRUE(hasColor(image, 48, 25, Qt::blue));
    EXPECT_TRUE(hasColor(image, 30, 25, Qt::green));
    EXPECT_TRUE(hasColor(image, 9, 25, transparent));
    EXPECT_TRUE(hasColor(image, 50, 25, transparent));
    // The corner's arc has its centre at (70, 20) and a radius of 10. The middle of this pixel,
    // (60.5, 10.5), is about 13.4 away from it and so outside the layer. At y = 25 the left edge
    // is straight again, so pixel 61 is filled.
    EXPECT_TRUE(hasColor(image, 60, 10, transparent)); // the rounded corner
    EXPECT_TRUE(hasColor(image, 80, 25, Qt::red));
    EXPECT_TRUE(hasColor(image, 61, 25, Qt::red));
}

// Red and green overlap from 20 to 40, so pixel (30, 30) tells which of them was drawn last. The z
// position has to win over the order of adding.
TEST(LayerRendering, ZOrderMasksHiddenAndTransparentLayers)
{
    auto root = canvas({ 100, 100 });
    auto above = sublayer(*root, QRectF(0, 0, 40, 40), red);
    above->setZPosition(1);
    sublayer(*root, QRectF(20, 20, 40, 40), green); // added later, lower z
    auto frame = sublayer(*root, QRectF(60, 60, 20, 20));
    frame->setMasksToBounds(true);
    // Reaches from 50 to 90 in the root, 10 beyond its parent on each side. Pixels 58 and 85 lie
    // inside this layer but outside the parent's 60 to 80, so they stay transparent only through
    // the clipping.
    sublayer(*frame, QRectF(-10, -10, 40, 40), blue);
    sublayer(*root, QRectF(0, 60, 20, 20), blue)->setHidden(true);
    sublayer(*root, QRectF(20, 60, 20, 20), blue)->setOpacity(0.0);
    const QImage image = render(*root, { 100, 100 });
    keepPicture(image, QStringLiteral("z-masks"));

    EXPECT_TRUE(hasColor(image, 30, 30, Qt::red));
    EXPECT_TRUE(hasColor(image, 50, 50, Qt::green));
    EXPECT_TRUE(hasColor(image, 70, 70, Qt::blue));
    EXPECT_TRUE(hasColor(image, 58, 70, transparent)); // clipped by the masking layer
    EXPECT_TRUE(hasColor(image, 85, 70, transparent));
    EXPECT_TRUE(hasColor(image, 10, 70, transparent));
    EXPECT_TRUE(hasColor(image, 30, 70, transparent));
}

// Red and green overlap from x = 20 to 30 in the group. Drawn as one picture, green hides red
// there first and the result is then halved, which gives pure green with an alpha of about 128.
TEST(LayerRendering, ATranslucentLayerWithSublayersIsCompositedAsOneGroup)
{
    auto root = canvas({ 100, 50 });
    auto group = sublayer(*root, QRectF(0, 0, 50, 50));
    group->setOpacity(0.5);
    sublayer(*group, QRectF(0, 0, 30, 50), red);
    sublayer(*group, QRectF(20, 0, 30, 50), green);
    // The same two layers each half transparent, for comparison.
    sublayer(*root, QRectF(50, 0, 30, 50), red)->setOpacity(0.5);
    sublayer(*root, QRectF(70, 0, 30, 50), green)->setOpacity(0.5);
    const QImage image = render(*root, { 100, 50 });
    keepPicture(image, QStringLiteral("group-opacity"));

    EXPECT_TRUE(hasColor(image, 25, 25, QColor(0, 255, 0, 128), 2)); // only the upper layer shows
    // Here green at one half lies over red at one half. Red keeps 0.5 * 0.5 = 0.25 of a total
    // alpha of 0.75, so the colour read back without premultiplication has a red of about 85.
    EXPECT_GT(image.pixelColor(75, 25).red(), 60); // separately, the lower one shows through
}

// Three sources of colour are checked under one filter: the layer's own background, a sublayer and
// a contents picture. The greys are weighted by brightness and not averaged: 0.299 * 255 is about
// 76 for red, 0.587 * 255 about 150 for green and 0.114 * 255 about 29 for blue.
TEST(LayerRendering, ADesaturatingFilterGreysEverythingBelowIt)
{
    auto root = canvas({ 60, 20 });
    auto faded = sublayer(*root, QRectF(0, 0, 20, 20), red);
    faded->setFilters(Layer::Filter::desaturate);
    sublayer(*faded, QRectF(10, 0, 10, 20), green);
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0, 0, 255));
    auto image = sublayer(*faded, QRectF(0, 10, 10, 10));
    image->setContents(picture);
    const QImage drawn = render(*root, { 60, 20 });

    EXPECT_TRUE(hasColor(drawn, 5, 5, QColor(76, 76, 76)));
    EXPECT_TRUE(hasColor(drawn, 15, 5, QColor(150, 150, 150)));
    EXPECT_TRUE(hasColor(drawn, 5, 15, QColor(29, 29, 29)));
}

// A negative height moves the shadow down the image. The layer covers y from 10 to 30 and its
// shadow 16 to 36, so row 33 shows shadow alone. Row 8 would be black if the offset pointed up, as
// the shadow would then start at 4.
TEST(LayerRendering, ShadowsFallBelowWhereTheOffsetPointsDown)
{
    auto root = canvas({ 60, 60 });
    auto casting = sublayer(*root, QRectF(20, 10, 20, 20), white);
    casting->setShadowColor(black);
    // Without blur the shadow has hard edges, so the pixels can be compared with exact colours.
    casting->setShadowRadius(0);
    casting->setShadowOffset(QSizeF(0, -6));
    auto plain = sublayer(*root, QRectF(0, 40, 10, 10), white);
    plain->setShadowRadius(0);
    plain->setShadowOffset(QSizeF(0, -6));

    EXPECT_TRUE(hasColor(render(*root, { 60, 60 }), 30, 33, transparent)); // opacity 0: no shadow
    casting->setShadowOpacity(1.0);
    const QImage image = render(*root, { 60, 60 });
    keepPicture(image, QStringLiteral("shadow"));
    EXPECT_TRUE(hasColor(image, 30, 33, Qt::black));
    EXPECT_TRUE(hasColor(image, 30, 20, Qt::white)); // the layer draws above its shadow
    EXPECT_TRUE(hasColor(image, 30, 8, transparent));
}

// The picture is twice as wide as high. Fitted into 40 by 40 it is scaled by 2 to 40 by 20 and
// centred, covering y from 10 to 30, so rows 5 and 34 stay empty. The second layer sets no gravity
// and is expected to stretch the picture over its whole frame.
TEST(LayerRendering, ContentsFollowTheirGravity)
{
    auto root = canvas({ 80, 40 });
    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0, 0, 255));
    auto fit = sublayer(*root, QRectF(0, 0, 40, 40));
    fit->setContents(picture);
    fit->setContentsGravity(Layer::ContentsGravity::resizeAspect);
    auto stretch = sublayer(*root, QRectF(40, 0, 40, 40));
    stretch->setContents(picture);
    const QImage image = render(*root, { 80, 40 });

    EXPECT_TRUE(hasColor(image, 20, 5, transparent));
    EXPECT_TRUE(hasColor(image, 20, 20, Qt::blue));
    EXPECT_TRUE(hasColor(image, 20, 34, transparent));
    EXPECT_TRUE(hasColor(image, 60, 5, Qt::blue));
}

// A shape layer of one open path stroked in black.
std::shared_ptr<ShapeLayer> stroke(Layer& root, const QPainterPath& path, double width)
{
    // The frame equals the root's bounds, which start at the origin here, so path coordinates are
    // also image coordinates.
    auto shape = sublayer<ShapeLayer>(root, root.bounds());
    shape->setPath(path);
    // A shape has a visible fill unless it is cleared, as the fill rule test relies on. An open
    // corner path would otherwise be filled between its ends as well as stroked.
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(black);
    shape->setLineWidth(width);
    return shape;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

// A QPen of width 0 is cosmetic and still draws a line one pixel wide, so the renderer has to
// leave the stroke out itself instead of passing the width on.
TEST(LayerRenderingTraps, ALineWidthOfZeroStrokesNothing)
{
    auto root = canvas({ 40, 40 });
    stroke(*root, line({ 0, 20 }, { 40, 20 }), 0.0);
    const QImage image = render(*root, { 40, 40 });
    for (int x = 0; x < 40; ++x)
        EXPECT_TRUE(isClear(image, x, 20)) << x;
}

// QPen counts dash lengths in pen widths. Handed over unchanged, 10 at a width of 4 would become a
// dash of 40 points and pixels 15 and 35 would be inked. In points, the dashes run from 0 to 10
// and 20 to 30, with gaps between them.
TEST(LayerRenderingTraps, DashLengthsArePointsWhateverTheLineWidth)
{
    auto root = canvas({ 70, 40 });
    stroke(*root, line({ 0, 20 }, { 70, 20 }), 4.0)->setLineDashPattern({ 10, 10 });
    const QImage image = render(*root, { 70, 40 });
    keepPicture(image, QStringLiteral("dashes"));
    EXPECT_TRUE(isInked(image, 5, 20));
    EXPECT_TRUE(isClear(image, 15, 20));
    EXPECT_TRUE(isInked(image, 25, 20));
    EXPECT_TRUE(isClear(image, 35, 20));
}

// QPen's own defaults are a square cap and a bevel join, so both have to be set explicitly for a
// layer that asks for nothing.
TEST(LayerRenderingTraps, CapsAreButtUnlessAskedAndJoinsMitered)
{
    auto root = canvas({ 120, 60 });
    stroke(*root, line({ 10, 15 }, { 30, 15 }), 10.0);
    stroke(*root, line({ 50, 15 }, { 70, 15 }), 10.0)->setLineCap(ShapeLayer::LineCap::round);
    QPainterPath corner;
    corner.moveTo(10, 50);
    corner.lineTo(40, 50);
    corner.lineTo(40, 30);
    stroke(*root, corner, 10.0);
    stroke(*root, corner.translated(60, 0), 10.0)->setLineJoin(ShapeLayer::LineJoin::bevel);
    const QImage image = render(*root, { 120, 60 });
    keepPicture(image, QStringLiteral("caps-joins"));

    EXPECT_TRUE(isClear(image, 7, 15));  // a square cap would reach to 5
    EXPECT_TRUE(isInked(image, 12, 15));
    EXPECT_TRUE(isInked(image, 47, 15)); // the round cap does
    // The strokes are 10 wide, so the outer edges meet at (45, 55) and a miter fills this pixel.
    // In the copy moved by 60, the bevel runs from (100, 55) to (105, 50) and cuts the same pixel
    // off.
    EXPECT_TRUE(isInked(image, 44, 54)); // the mitered outer corner
    EXPECT_TRUE(isClear(image, 104, 54)); // cut off by the bevel
}

TEST(LayerRenderingTraps, MitersBeyondTheLimitAreBevelled)
{
    // An angle of 2a between the lines gives a miter of 1 / sin(a) line widths.
    auto sharp = [](double degrees) {
        // Each line leans by half the angle from the vertical, so the two enclose the full angle.
        // Both run down from the vertex, which makes the miter point up. At 16 degrees, 1 /
        // sin(8°) is about 7.2, and at 8 degrees, 1 / sin(4°) is about 14.3.
        const double a = degrees / 2.0 * std::numbers::pi / 180.0;
        QPainterPath path;
        const QPointF vertex(60, 10);
        path.moveTo(vertex + 50.0 * QPointF(-std::sin(a), std::cos(a)));
        path.lineTo(vertex);
        path.lineTo(vertex + 50.0 * QPointF(std::sin(a), std::cos(a)));
        return path;
    };
    auto root = canvas({ 120, 70 });
    stroke(*root, sharp(16.0), 4.0); // 7.2 widths: mitered
    const QImage mitered = render(*root, { 120, 70 });
    auto other = canvas({ 120, 70 });
    stroke(*other, sharp(8.0), 4.0); // 14.3 widths: over the limit of 10
    const QImage bevelled = render(*other, { 120, 70 });
    keepPicture(mitered, QStringLiteral("miter"));
    keepPicture(bevelled, QStringLiteral("bevel"));

    // The miter's tip reaches up to 14 points above the vertex; a bevel ends about 2 points above.
    EXPECT_TRUE(isInked(mitered, 60, 3));
    EXPECT_TRUE(isClear(bevelled, 60, 5));
}

// The rectangles overlap from 20 to 40 and wind the same way, so the overlap has a winding number
// of 2: filled by the non-zero rule, a hole by even-odd. QPainterPath itself defaults to even-odd,
// so the layer's rule must be applied to the path.
TEST(LayerRenderingTraps, PathsFillByTheNonZeroRule)
{
    QPainterPath overlapping;
    overlapping.addRect(10, 10, 30, 30);
    overlapping.addRect(20, 20, 30, 30);
    auto root = canvas({ 120, 60 });
    auto nonZero = sublayer<ShapeLayer>(*root, root->bounds());
    nonZero->setPath(overlapping);
    auto evenOdd = sublayer<ShapeLayer>(*root, root->bounds());
    evenOdd->setPath(overlapping.translated(60, 0));
    evenOdd->setFillRule(ShapeLayer::FillRule::evenOdd);
    const QImage image = render(*root, { 120, 60 });
    keepPicture(image, QStringLiteral("fill-rule"));
    EXPECT_TRUE(isInked(image, 30, 30));
    EXPECT_TRUE(isClear(image, 90, 30));
    // Lies in the first rectangle alone, where the winding number is 1. It shows that the even-odd
    // shape was drawn at all and that the clear pixel above is really a hole.
    EXPECT_TRUE(isInked(image, 75, 15));
}

// The layer is 100 high and the font 20 pixels, so text centred vertically would leave ink near
// row 50. The empty area from row 40 down rules that out.
TEST(LayerRendering, TextIsDrawnFromTheTopAndAligned)
{
    auto root = canvas({ 200, 100 });
    auto left = sublayer<TextLayer>(*root, QRectF(0, 0, 200, 100));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    left->setFont(font);
    left->setString(QStringLiteral("Hg"));
    left->setForegroundColor(black);
    const QImage image = render(*root, { 200, 100 });
    keepPicture(image, QStringLiteral("text"));
    auto inkIn = [&](const QImage& picture, const QRect& area) {
        // QRect's bottom and right are the last row and column inside it, hence the inclusive
        // comparisons. The areas must fit into the picture, as there is no range check.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (isInked(picture, x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(image, QRect(0, 0, 40, 28)));
    EXPECT_FALSE(inkIn(image, QRect(0, 40, 200, 60)));
    EXPECT_FALSE(inkIn(image, QRect(100, 0, 100, 100)));

    left->setAlignmentMode(TextLayer::AlignmentMode::right);
    const QImage right = render(*root, { 200, 100 });
    EXPECT_TRUE(inkIn(right, QRect(160, 0, 40, 28)));
    EXPECT_FALSE(inkIn(right, QRect(0, 0, 120, 100)));
}

TEST(LayerRendering, LayersOutsideTheExposedAreaAreSkippedAndBadGeometryDrawsNothing)
{
    auto root = canvas({ 100, 100 });
    sublayer(*root, QRectF(10, 10, 10, 10), red);
    sublayer(*root, QRectF(5000, 5000, 10, 10), red);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sublayer(*root, QRectF(nan, 10, 10, 10), blue);
    sublayer(*root, QRectF(40, 40, nan, nan), blue);
    LayerRenderer renderer;
    const QImage image = render(*root, { 100, 100 }, &renderer);
    // The three are the layer at 5000, the one with a NaN position and the one with a NaN size. A
    // NaN makes ordinary comparisons false, so a plain test for being outside the area would let
    // such layers through.
    EXPECT_EQ(renderer.statistics().culledLayers, 3);
    EXPECT_TRUE(hasColor(image, 15, 15, Qt::red));
    EXPECT_TRUE(hasColor(image, 45, 45, transparent));

    // Bounds of 1e15 are far beyond what an int coordinate can hold, about 2.1e9. The visible 50
    // by 50 piece must still be filled, and pixel (25, 25) is well clear of the border.
    auto huge = canvas({ 1e15, 1e15 });
    huge->setBounds(QRectF(-5e14, -5e14, 1e15, 1e15));
    huge->setBackgroundColor(green);
    huge->setBorderWidth(2);
    const QImage filled = render(*huge, { 50, 50 });
    EXPECT_TRUE(hasColor(filled, 25, 25, Qt::green));
}

// A node-like subtree: outline, label and a border, at a fractional position.
std::shared_ptr<Layer> nodeLike(Layer& root, QPointF position)
{
    auto node = std::make_shared<Layer>();
    // The fractional size, together with the callers' fractional positions, puts the edges between
    // pixels, where a cached picture drawn at the wrong offset would show up as a difference.
    node->setBounds(QRectF(0, 0, 60.5, 24.25));
    node->setPosition(position);
    node->setShouldRasterize(true);
    root.addSublayer(node);
    // Must stay the first sublayer, because the cache test casts the front one to a ShapeLayer in
    // order to recolour it.
    auto outline = sublayer<ShapeLayer>(*node, node->bounds());
    QPainterPath path;
    path.addRoundedRect(node->bounds(), 8, 8);
    outline->setPath(path);
    outline->setFillColor(Color::sRGB(0.9, 0.8, 0.2));
    outline->setStrokeColor(blue);
    outline->setLineWidth(2.25);
    auto label = sublayer<TextLayer>(*node, QRectF(3, 3, 54, 18));
    label->setString(QStringLiteral("Topic"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    label->setFont(font);
    label->setForegroundColor(black);
    return node;
}

// The statistics start again with each draw: two misses while both nodes are first drawn, then two
// hits and no miss. The comparison allows a difference of 2 for rounding, since a cached picture
// is composited in one step more than direct drawing.
TEST(LayerRasterCache, CachedSubtreesDrawTheSamePixelsAndAreRedrawnOnlyAfterAChange)
{
    auto root = canvas({ 160, 60 });
    auto node = nodeLike(*root, QPointF(40.3, 20.7));
    auto other = nodeLike(*root, QPointF(110.6, 40.2));
    LayerRenderer direct;
    direct.setUsesRasterCache(false);
    LayerRenderer cached;
    const QImage expected = render(*root, { 160, 60 }, &direct);
    const QImage first = render(*root, { 160, 60 }, &cached);
    keepPicture(first, QStringLiteral("raster-cache"));
    EXPECT_EQ(cached.statistics().cacheMisses, 2);
    EXPECT_LE(largestDifference(expected, first), 2);

    render(*root, { 160, 60 }, &cached);
    EXPECT_EQ(cached.statistics().cacheHits, 2);
    EXPECT_EQ(cached.statistics().cacheMisses, 0);

    // A moved node keeps its picture when it lands on the same sub-pixel phase.
    node->setPosition(QPointF(41.3, 21.7));
    render(*root, { 160, 60 }, &cached);
    EXPECT_EQ(cached.statistics().cacheHits, 2);
    // The change is made one level below the cached node, so it has to reach the node's picture
    // from there. The first node is untouched, which is why a single miss is expected.
    static_cast<ShapeLayer*>(other->sublayers().front().get())->setFillColor(red);
    const QImage changed = render(*root, { 160, 60 }, &cached);
    EXPECT_EQ(cached.statistics().cacheMisses, 1);
    EXPECT_TRUE(hasColor(changed, 130, 48, Qt::red));
}

// The apex is at (60, 30) in the root, with about 9.5 degrees on either side. The miter is 1 /
// sin(9.5°), about 6.1 widths, or 24 points long, and half of it rises above the apex to about y =
// 18. A picture cut to the node's frame would lose it from y = 30 up.
TEST(LayerRasterCache, PicturesHoldTheMitersOfSharpCornersWhereverThePathCloses)
{
    auto root = canvas({ 120, 120 });
    auto node = sublayer(*root, QRectF(30, 30, 60, 60));
    node->setShouldRasterize(true);
    QPainterPath triangle;
    triangle.moveTo(30, 0); // the sharpest corner, where the outline closes
    triangle.lineTo(40, 60);
    triangle.lineTo(20, 60);
    triangle.closeSubpath();
    auto shape = sublayer<ShapeLayer>(*node, node->bounds());
    shape->setPath(triangle);
    shape->setStrokeColor(black);
    shape->setLineWidth(4);
    shape->setFillColor(red);
    LayerRenderer direct;
    direct.setUsesRasterCache(false);
    LayerRenderer cached;
    const QImage expected = render(*root, { 120, 120 }, &direct);
    const QImage picture = render(*root, { 120, 120 }, &cached);
    // Without a miss the layer would not have gone through the cache, and the comparison below
    // would set two direct drawings against each other.
    ASSERT_EQ(cached.statistics().cacheMisses, 1);
    EXPECT_TRUE(isInked(expected, 60, 22)); // the miter's tip, above the layer's frame
    EXPECT_LE(largestDifference(expected, picture), 2);
}

// At 4 bytes a pixel an image takes 64 * 64 * 4 = 16384 bytes, so at most 6 fit into 102400 and
// the 20 inserted here force evictions. The lower bound of 4 entries catches a cache that throws
// away far more than it must.
TEST(LayerRasterCache, TheCacheKeepsToItsBudget)
{
    RasterCache cache(100 * 1024);
    for (quint64 id = 1; id <= 20; ++id) {
        RasterCache::Entry entry;
        entry.image = QImage(64, 64, QImage::Format_ARGB32_Premultiplied); // 16 KiB each
        cache.insert(id, entry);
    }
    EXPECT_LE(cache.byteCount(), 100 * 1024);
    EXPECT_GE(cache.entryCount(), 4);
    // The most recent stay; the oldest went first.
    EXPECT_NE(cache.find(20, 0, 1.0, {}, false), nullptr);
    EXPECT_EQ(cache.find(1, 0, 1.0, {}, false), nullptr);
    RasterCache::Entry tooLarge;
    // Takes 512 * 512 * 4 bytes, or 1 MiB, which is more than the whole budget. Such an entry is
    // refused with a null result, so callers of insert have to check what they get back.
    tooLarge.image = QImage(512, 512, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(cache.insert(99, tooLarge), nullptr);
    EXPECT_LE(cache.byteCount(), 100 * 1024);
}

}
}
