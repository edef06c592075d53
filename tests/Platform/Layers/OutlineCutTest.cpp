// test-label: canvas
#include "Platform/Layers/OutlineCut.h"
#include "PixelChecks.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <gtest/gtest.h>

#include <functional>

namespace kiteline {
namespace {

using testing::largestDifference;

// A long stroke filled as its outline cut to a small picture shows, in that picture, exactly
// what the painter's own stroke of the whole path shows there.

QPainterPath fanningCurve()
{
    // A branch out of a main topic to a child far across the view.
    QPainterPath path;
    path.moveTo(135, 80);
    path.cubicTo(380, 80, 940, 690, 1185, 690);
    return path;
}

QPainterPath nearlyFlatCurve()
{
    // Long curves flattened into few long edges, with control points less than a pixel off.
    QPainterPath path;
    path.moveTo(20, 400.2);
    path.cubicTo(420, 400.4, 820, 400.7, 1180, 401.1);
    return path;
}

QPainterPath elbow()
{
    // An angular branch: straight runs joined by quarter curves.
    QPainterPath path;
    path.moveTo(60, 150);
    path.lineTo(596, 150);
    path.cubicTo(598.2, 150, 600, 151.8, 600, 154);
    path.lineTo(600, 646);
    path.cubicTo(600, 648.2, 601.8, 650, 604, 650);
    path.lineTo(1140, 650);
    return path;
}

QPainterPath ringAroundTheMiddle()
{
    // Winds all around some of the pictures: inside it nothing is painted, under it all is.
    QPainterPath path;
    path.addEllipse(QRectF(420, 220, 360, 360));
    return path;
}

struct Case {
    const char* name;
    QPainterPath (*path)();
    double width;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
};

const Case cases[] = {
    { "curve", fanningCurve, 3.75, Qt::FlatCap, Qt::SvgMiterJoin },
    { "wide curve, round caps", fanningCurve, 14.0, Qt::RoundCap, Qt::RoundJoin },
    { "nearly flat curve, square caps", nearlyFlatCurve, 5.0, Qt::SquareCap, Qt::SvgMiterJoin },
    { "elbow", elbow, 6.0, Qt::FlatCap, Qt::RoundJoin },
    { "ring, wider than some pictures", ringAroundTheMiddle, 90.0, Qt::FlatCap, Qt::SvgMiterJoin },
};

// Pictures (device pixels at scale 1) on the strokes, at their ends, inside the ring, under its
// band and away from everything.
const QRect pictures[] = { { 500, 300, 256, 256 }, { 120, 60, 64, 48 }, { 1150, 660, 60, 60 }, { 560, 360, 80, 80 },
    { 395, 370, 40, 60 }, { 0, 700, 100, 90 }, { 20, 380, 1180, 40 }, { 590, 140, 20, 520 } };

QImage paintedInto(const QRect& picture, double scale, const std::function<void(QPainter&)>& paint)
{
    const QRect device((QPointF(picture.topLeft()) * scale).toPoint(), (QSizeF(picture.size()) * scale).toSize());
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-device.left(), -device.top()));
    paint(painter);
    return image;
}

TEST(OutlineCut, FillsThePixelsThePainterStrokesInEveryPicture)
{
    for (const double scale : { 1.0, 0.5, 1.5, 2.0 }) {
        for (const Case& stroke : cases) {
            SCOPED_TRACE(::testing::Message() << stroke.name << " at " << scale);
            QPen pen(QColor(70, 90, 160));
            pen.setWidthF(stroke.width);
            pen.setCapStyle(stroke.cap);
            pen.setJoinStyle(stroke.join);
            const QPainterPath path = stroke.path();
            const QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
            for (const QRect& picture : pictures) {
                const QImage whole = paintedInto(picture, scale, [&](QPainter& painter) { painter.strokePath(path, pen); });
                const QImage cut = paintedInto(picture, scale, [&](QPainter& painter) {
                    const QRectF area = painter.transform().inverted().mapRect(QRectF(QPointF(), QSizeF(whole.size())));
                    const double margin = 2.0 / scale;
                    QPainterPath part;
                    cutOutline(outline, area.adjusted(-margin, -margin, margin, margin),
                        rasterFlatnessInPixels / rasterScale(painter.transform()).value(), part);
                    painter.fillPath(part, pen.brush());
                });
                EXPECT_EQ(largestDifference(cut, whole), 0) << "in " << picture.x() << ", " << picture.y();
            }
        }
    }
}

TEST(OutlineCut, KeepsWhatLiesInsideAndLittleElse)
{
    QPen pen(Qt::black);
    pen.setWidthF(4.0);
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(fanningCurve());
    const QRectF area(500, 300, 256, 256);
    QPainterPath part;
    cutOutline(outline, area, 0.25, part);
    // The pieces that come into the area, as flattened lines, and the area's edge where the rest
    // went: far fewer than the whole outline flattened.
    QPainterPath whole;
    cutOutline(outline, QRectF(-1e6, -1e6, 2e6, 2e6), 0.25, whole);
    EXPECT_LT(part.elementCount(), whole.elementCount() / 2);
    for (int i = 0; i < whole.elementCount(); ++i)
        ASSERT_FALSE(whole.elementAt(i).isCurveTo());

    // What misses the area ends as a few points on its edge.
    cutOutline(outline, QRectF(1000, 0, 100, 100), 0.25, part);
    EXPECT_LE(part.elementCount(), 8);
    for (int i = 0; i < part.elementCount(); ++i) {
        const QPointF point = part.elementAt(i);
        EXPECT_TRUE(point.x() >= 1000 && point.x() <= 1100 && point.y() >= 0 && point.y() <= 100) << i;
    }
}

TEST(OutlineCut, TheRasterScaleIsTheLargerOfTheTwo)
{
    EXPECT_DOUBLE_EQ(rasterScale(QTransform()).value(), 1.0);
    EXPECT_DOUBLE_EQ(rasterScale(QTransform::fromTranslate(30, -7)).value(), 1.0);
    EXPECT_DOUBLE_EQ(rasterScale(QTransform::fromScale(0.5, 0.5)).value(), 0.5);
    EXPECT_DOUBLE_EQ(rasterScale(QTransform::fromScale(2, -4)).value(), 4.0);
    EXPECT_FALSE(rasterScale(QTransform().rotate(10)).has_value());
    EXPECT_FALSE(rasterScale(QTransform::fromScale(0, 0)).has_value());
}

}
}
