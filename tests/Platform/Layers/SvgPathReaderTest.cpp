// test-label: canvas
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/SvgPathReader.h"
#include "PixelChecks.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the reader that turns SVG path data and whole SVG documents into painter paths. Path
// strings go straight to parsePathData() and are judged by their bounds and end point; documents
// go through read(), which gives the paths in order or refuses with an error message. The last
// test follows a resource file the whole way, from reading through stretching to the pixels a
// shape layer paints. This function stands outside the namespaces because Q_INIT_RESOURCE cannot
// be used inside one.
static void initCanvasResources() { Q_INIT_RESOURCE(canvas); }

namespace kiteline {
namespace {

void expectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << "left";
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << "top";
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << "right";
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << "bottom";
}

TEST(SvgPathData, CommandsAbsoluteAndRelativeGiveTheirOutlines)
{
    struct Case {
        const char16_t* data;
        QRectF bounds;
        // The current point after the last command, which catches errors the bounds hide, such as
        // a wrong return after closing a subpath.
        QPointF end;
    };
    // The bounds are those of the curve itself, not of its control points: a cubic hump with
    // controls at -10 peaks at 0.75 * -10 = -7.5. In "L1e1.5" the second dot starts a new number,
    // giving 10 and 0.5. After `z` the current point is back at the subpath's start, so "m20 0 h5"
    // ends at (25, 0).
    const Case cases[] = {
        { u"M10 20 L30 40", { 10, 20, 20, 20 }, { 30, 40 } },
        { u"m10,20 l20,20", { 10, 20, 20, 20 }, { 30, 40 } },
        // Further pairs after a move are lines.
        { u"M0 0 10 0 10 10", { 0, 0, 10, 10 }, { 10, 10 } },
        { u"M5 5 H25 V15 h-10 v-5", { 5, 5, 20, 10 }, { 15, 10 } },
        { u"M0 0 h10 v10 h-10 z m20 0 h5", { 0, 0, 25, 10 }, { 25, 0 } },
        // Numbers without separators, signs and exponents.
        { u"M-1.5-2.5L1e1.5", { -1.5, -2.5, 11.5, 3 }, { 10, 0.5 } },
        // The smooth curve mirrors the previous control point: symmetric humps.
        { u"M0 0 C0 -10 10 -10 10 0 S20 10 20 0", { 0, -7.5, 20, 15 }, { 20, 0 } },
        { u"M0 0 Q5 -10 10 0 T20 0", { 0, -5, 20, 10 }, { 20, 0 } },
        // Half a circle of radius 10 above the line, drawn clockwise on screen.
        { u"M0 0 A10 10 0 0 1 20 0", { 0, -10, 20, 10 }, { 20, 0 } },
        { u"M0 0 a10 10 0 1 0 20 0", { 0, 0, 20, 10 }, { 20, 0 } },
        // A radius too small for the chord grows to fit; a zero radius is a line.
        { u"M0 0 A1 1 0 0 1 20 0", { 0, -10, 20, 10 }, { 20, 0 } },
        { u"M0 0 A0 5 0 0 1 20 0", { 0, 0, 20, 0 }, { 20, 0 } },
        // A malformed tail leaves what came before it.
        { u"M0 0 L10 10 L20 x 30 30", { 0, 0, 10, 10 }, { 10, 10 } },
    };
    for (const Case& c : cases) {
        const QPainterPath path = SvgPathReader::parsePathData(QStringView(c.data));
        SCOPED_TRACE(QString::fromUtf16(c.data).toStdString());
        expectNear(path.boundingRect(), c.bounds, 1e-3);
        EXPECT_NEAR(path.currentPosition().x(), c.end.x(), 1e-9);
        EXPECT_NEAR(path.currentPosition().y(), c.end.y(), 1e-9);
    }
}

TEST(SvgPathData, ThePathCommandBudgetStopsEndlessData)
{
    QString data = QStringLiteral("M0 0");
    for (int i = 0; i < 100; ++i)
        data += QStringLiteral(" L%1 0").arg(i + 1);
    // Ten commands are the move and the lines to 1 through 9, hence ten elements. The budget ends
    // below zero, which tells a caller that the data was cut short.
    qsizetype budget = 10;
    const QPainterPath path = SvgPathReader::parsePathData(data, &budget);
    EXPECT_LT(budget, 0);
    EXPECT_EQ(path.elementCount(), 10);
}

TEST(SvgPathReader, ReadsEveryPathInDocumentOrder)
{
    const QByteArray svg = R"(<?xml version="1.0"?>
        <svg xmlns="http://www.w3.org/2000/svg"><g><path d="M0 0 L10 10"/></g>
        <path d="M5 5 L6 6"/><rect width="3" height="3"/><path/></svg>)";
    const auto paths = SvgPathReader::read(svg);
    ASSERT_TRUE(paths);
    // The rectangle and the path without data add no entry, and the path nested in the group comes
    // first.
    ASSERT_EQ(paths->size(), 2u);
    EXPECT_EQ((*paths)[0].boundingBox(), QRectF(0, 0, 10, 10));
    EXPECT_EQ((*paths)[1].boundingBox(), QRectF(5, 5, 1, 1));
    SvgPath moved = (*paths)[0];
    // The move comes before the scaling: x from 0 to 10 becomes -5 to 5, then -10 to 10. The other
    // way round, the left edge would be at -5.
    moved.apply(QTransform::fromTranslate(-5, 0) * QTransform::fromScale(2, 3));
    EXPECT_EQ(moved.boundingBox(), QRectF(-10, 0, 20, 30));
}

TEST(SvgPathReader, RefusesEntitiesOutsideReferencesAndOtherDocuments)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds valid path data, so a reader that resolved the entity would come back with a
    // path and fail the check below.
    file.write("M0 0 L99 99");
    file.close();
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY d SYSTEM \"file://" + secret.toUtf8()
        + "\">]><svg><path d=\"&d;\"/></svg>";
    const QByteArray internal = R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "M0 0 L1 1">]>
        <svg><path d="&a;"/></svg>)";
    struct Case {
        const char* name;
        QByteArray document;
    };
    const Case cases[] = {
        { "external entity", external },
        { "internal entity", internal },
        { "not XML", "M0 0 L1 1" },
        { "not SVG", "<html><path d=\"M0 0 L1 1\"/></html>" },
        { "too large", QByteArray(SvgPathReader::largestDocument + 1, ' ') },
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a message left from the one before cannot pass for
        // this one's.
        QString error;
        EXPECT_FALSE(SvgPathReader::read(c.document, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(SvgPathReader, TheCloudStretchedOverABoxFillsItExactly)
{
    // Needed before the ":/" path is opened: resources linked in from a static library are not
    // registered by themselves.
    initCanvasResources();
    const auto paths = SvgPathReader::readFile(QStringLiteral(":/cloud.svg"));
    ASSERT_TRUE(paths);
    ASSERT_FALSE(paths->empty());
    const QRectF box(0, 0, 100, 40);
    SvgPath cloud = paths->back();
    const QRectF b = cloud.boundingBox();
    // Moving the corner to (0, 0) first lets the scaling leave it there, which suffices because
    // the box starts at (0, 0) as well. The bounds must have some width and height, as both are
    // divisors.
    cloud.apply(QTransform::fromTranslate(-b.x(), -b.y()) * QTransform::fromScale(box.width() / b.width(), box.height() / b.height()));
    expectNear(cloud.boundingBox(), box, 1e-6);

    // Drawn, it touches every edge of the box and nothing outside it.
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF());
    root->setBounds(QRectF(-10, -10, 120, 60));
    auto shape = std::make_shared<ShapeLayer>();
    shape->setFrame(root->bounds());
    shape->setBounds(root->bounds());
    shape->setPath(cloud.path);
    root->addSublayer(shape);
    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter ends with this block, before the picture is kept and its pixels are read.
        QPainter painter(&image);
        painter.translate(10, 10);
        LayerRenderer().render(*root, painter);
    }
    testing::keepPicture(image, QStringLiteral("cloud"));
    // The limits start inside out, so the first painted pixel sets all four, and a blank picture
    // leaves a rectangle that cannot match.
    int left = 120, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.pixelColor(x, y).alpha() > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A QRect made from two corners includes both: the box shifted by 10 covers columns 10 to 109
    // and rows 10 to 49, which is 100 by 40. Even a faintly covered pixel outside it would count.
    EXPECT_EQ(QRect(QPoint(left, top), QPoint(right, bottom)), QRect(10, 10, 100, 40));
}

}
}
