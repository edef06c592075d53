// test-label: canvas
// test-widgets
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/GridLayer.h"
#include "PixelChecks.h"
#include "Themes/BuiltInThemes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiteline {
namespace {

// Both values feed the size test further down, where a grid step that is not a finite number has
// to draw nothing.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

TEST(GridColor, LighterOnDarkDarkerOnLightClampedOnlyAbove)
{
    struct Case {
        Color background;
        Color mark;
    };
    // The mark is the background shifted by 0.1 per channel, with alpha left as it is. Dark red
    // shows the upper clamp: 0.95 + 0.1 gives 1.05 and becomes 1.0. Yellow shows that there is no
    // lower one: its blue goes from 0 to -0.1 and stays there.
    const Case cases[] = {
        { Color::sRGB(0, 0, 0, 1), Color::sRGB(0.1, 0.1, 0.1, 1) },
        { Color::sRGB(1, 1, 1, 1), Color::sRGB(0.9, 0.9, 0.9, 1) },
        // A luma of exactly one half counts as light.
        { Color::sRGB(0.5, 0.5, 0.5, 1), Color::sRGB(0.4, 0.4, 0.4, 1) },
        { Color::sRGB(0.95, 0, 0, 1), Color::sRGB(1.0, 0.1, 0.1, 1) },
        { Color::sRGB(1, 1, 0, 1), Color::sRGB(0.9, 0.9, -0.1, 1) },
        { Color::sRGB(0, 0, 0, 0.5), Color::sRGB(0.1, 0.1, 0.1, 0.5) },
        { Color::calibratedWhite(1.0), Color::sRGB(0.9, 0.9, 0.9, 1) },
    };
    for (const Case& c : cases) {
        const std::optional<Color> mark = gridColor(c.background);
        ASSERT_TRUE(mark);
        ASSERT_EQ(mark->components.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(mark->components[i], c.mark.components[i], 1e-12) << c.background.components[0];
    }
    // A colour space that the function does not convert gives an empty result rather than a guess,
    // so a caller has to check before it reads the colour.
    EXPECT_FALSE(gridColor(Color { QStringLiteral("kCGColorSpaceACESCGLinear"), { 1, 1, 1, 1 } }));
}

TEST(GridLayerState, StartsEmptyAndRedrawsOnlyForANewColourOrALayout)
{
    auto layer = std::make_shared<GridLayer>();
    EXPECT_EQ(layer->grid(), (Grid { GridType::noGrid, QSizeF(24, 24) }));
    EXPECT_FALSE(layer->documentBackgroundColor());
    EXPECT_EQ(layer->parentView(), nullptr);
    EXPECT_TRUE(layer->needsDisplay());
    EXPECT_FALSE(layer->actionForKey(LayerKey::bounds));
    EXPECT_FALSE(layer->actionForKey(LayerKey::position));

    struct Step {
        std::optional<Color> color;
        bool requests;
    };
    // The order of the steps matters, as each colour is compared with the one the step before left
    // behind. The layer starts without a colour, so the first step changes nothing, while the last
    // one takes a colour away and counts as a change.
    const Step steps[] = {
        { std::nullopt, false },
        { Color::sRGB(1, 0, 0), true },
        { Color::sRGB(1, 0, 0), false },
        { Color::sRGB(0, 0, 1), true },
        { std::nullopt, true },
    };
    for (const Step& step : steps) {
        // Both flags are cleared before the colour is set, so what they say afterwards comes from
        // the setter alone.
        layer->layoutIfNeeded();
        layer->displayIfNeeded();
        layer->setDocumentBackgroundColor(step.color);
        EXPECT_EQ(layer->needsLayout(), step.requests);
        EXPECT_EQ(layer->needsDisplay(), step.requests);
        layer->layoutIfNeeded();
        EXPECT_EQ(layer->needsDisplay(), step.requests); // a layout is a redraw
    }
}

// A picture of an offscreen canvas over `bounds` with `grid`, on a white background.
QImage gridPicture(const QRectF& bounds, const Grid& grid, double scale = 1.0)
{
    // The frame has the size of the bounds, so setting the bounds moves the origin without
    // stretching. Picture pixel (x, y) then shows the canvas point at the bounds' origin plus (x,
    // y) divided by the scale.
    GraphView canvas(QRectF(QPointF(), bounds.size()));
    canvas.setBounds(bounds);
    ProjectStyle style = omahaTheme();
    style.current.backgroundColor = Color::sRGB(1, 1, 1);
    canvas.setProjectStyle(style);
    canvas.setGrid(grid);
    QImage image((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is filled before anything is painted over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.render(painter, QRectF(QPointF(), bounds.size() * scale));
    return image;
}

// On white a mark is 0.9, about 230 of 255, so 240 separates it from the background. A fully
// transparent pixel has a red of 0 and would count as marked, so the background must have been
// painted wherever a gap is checked.
bool marked(const QImage& image, int x, int y) { return image.pixelColor(x, y).red() < 240; }

TEST(GridLayerDrawing, DotsLieOnWholeMultiplesOfTheGridSize)
{
    struct Case {
        QRectF bounds;
        QSizeF size;
        std::vector<QPoint> dots;
        std::vector<QPoint> gaps;
    };
    // In the first case -984 is the first multiple of 24 right of the edge at -1000, which puts a
    // column 16 points in. The next ones follow at 40, 64 and 88. A dot is two points wide, so 16
    // and 17 are marked while 15 and 18 are not.
    const Case cases[] = {
        { { -1000, -1000, 100, 60 }, { 24, 24 }, { { 16, 16 }, { 17, 17 }, { 40, 16 }, { 88, 40 } }, { { 15, 16 }, { 18, 16 }, { 28, 28 } } },
        // Origin 30: the first column at -6 lies outside; the next at 18.
        { { 30, 0, 100, 60 }, { 24, 24 }, { { 18, 0 }, { 42, 24 } }, { { 0, 0 }, { 1, 1 } } },
        // The first column is snapped to a multiple of 24, the step stays 24.5.
        { { -1000, -1000, 100, 60 }, { 24.5, 24 }, { { 16, 16 }, { 41, 16 }, { 65, 16 } }, { { 40, 40 }, { 64, 40 } } },
    };
    for (const Case& c : cases) {
        const QImage image = gridPicture(c.bounds, Grid { GridType::dots, c.size });
        for (const QPoint& p : c.dots)
            EXPECT_TRUE(marked(image, p.x(), p.y())) << c.bounds.x() << ": " << p.x() << ", " << p.y();
        for (const QPoint& p : c.gaps)
            EXPECT_FALSE(marked(image, p.x(), p.y())) << c.bounds.x() << ": " << p.x() << ", " << p.y();
    }
}

TEST(GridLayerDrawing, LinesAreOnePointWideAndSpanTheVisibleArea)
{
    const QImage image = gridPicture(QRectF(-1000, -1000, 100, 60), Grid { GridType::quad, QSizeF(24, 24) });
    testing::keepPicture(image, QStringLiteral("grid-quad"));
    // Rows at the top, middle and bottom show that a vertical line runs the full height. None of
    // them lies on a horizontal line, which are at 16 and 40, as such a line would mark the
    // neighbouring pixels too.
    for (int y : { 0, 30, 59 }) {
        EXPECT_TRUE(marked(image, 16, y));
        EXPECT_FALSE(marked(image, 17, y));
        EXPECT_FALSE(marked(image, 15, y));
    }
    for (int x : { 0, 50, 99 })
        EXPECT_TRUE(marked(image, x, 40));

    // In a scroll view the lines stop at the visible area.
    ScrollView scrollView;
    // Without scroll bars the visible area keeps the full 50 x 30 points. Scrolled to (10, 10), it
    // runs from 10 to 60 across and from 10 to 40 down.
    scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView.resize(50, 30);
    auto* canvas = new GraphView(QRectF(0, 0, 100, 60));
    scrollView.setDocumentView(canvas);
    scrollView.show();
    canvas->setGrid(Grid { GridType::quad, QSizeF(24, 24) });
    scrollView.setBoundsOrigin(QPointF(10, 10));
    // The snapshot is indexed in canvas coordinates and reaches beyond the visible area, so the
    // points that should stay empty can be read as well.
    const QImage visible = canvas->snapshotImage();
    EXPECT_TRUE(marked(visible, 24, 20));
    EXPECT_FALSE(marked(visible, 24, 5));  // above the visible area
    EXPECT_FALSE(marked(visible, 24, 45)); // below it
    EXPECT_TRUE(marked(visible, 30, 24));
    EXPECT_FALSE(marked(visible, 70, 24)); // right of it

    // A dot on the visible area's far edge is left out, one on its near edge is drawn.
    canvas->setGrid(Grid { GridType::dots, QSizeF(24, 24) });
    scrollView.resize(38, 30);
    scrollView.setBoundsOrigin(QPointF(10, 0));
    const QImage dots = canvas->snapshotImage();
    EXPECT_TRUE(marked(dots, 24, 24));
    EXPECT_FALSE(marked(dots, 48, 24)); // on the far edge, x = 10 + 38
    EXPECT_FALSE(marked(dots, 0, 0));   // left of the visible area
}

TEST(GridLayerDrawing, SizesBelowOnePointOrNotFiniteDrawNothingAndReturn)
{
    // One bad dimension is enough to suppress the whole grid. NaN needs care, because it compares
    // false with every number: a check that only asks whether the size is below one would let it
    // through. A step of zero would keep a drawing loop from advancing.
    for (const QSizeF size : { QSizeF(0, 24), QSizeF(24, 0.5), QSizeF(nan, 24), QSizeF(-24, -24), QSizeF(infinity, 24) }) {
        for (const GridType type : { GridType::dots, GridType::quad }) {
            const QImage image = gridPicture(QRectF(0, 0, 60, 60), Grid { type, size });
            // Every second pixel is enough, as a dot of two points on whole coordinates covers an
            // even one in each direction.
            for (int y = 0; y < 60; y += 2)
                for (int x = 0; x < 60; x += 2)
                    ASSERT_FALSE(marked(image, x, y)) << size.width() << " x " << size.height();
        }
    }
    // The kinds that have no pattern draw nothing either.
    const QImage hearts = gridPicture(QRectF(0, 0, 60, 60), Grid { GridType::hearts, QSizeF(24, 24) });
    // With the origin at zero, dots and lines alike would put a mark on this pixel.
    EXPECT_FALSE(marked(hearts, 0, 0));
}

// The grid as drawn mark by mark: the reference for the tiled drawing of dense grids.
QImage referenceDots(const QRectF& bounds, QSizeF step, double scale)
{
    QImage image((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    // This is the mark colour for a white background, which is what the pictures being compared
    // are drawn on.
    painter.setBrush(Color::sRGB(0.9, 0.9, 0.9).toQColor());
    // Both numbers are cut to whole ones before the division, so the step has to be at least 1.
    // For an origin of -37 and a step of 3, -37 / 3 gives -12, the multiple is -36, and the first
    // mark lies at 1.
    auto first = [](double origin, double w) { return double((qint64(origin) / qint64(w)) * qint64(w)) - origin; };
    QVector<QRectF> dots;
    for (int i = 0;; ++i) {
        // Each place is worked out from its index with a single rounding, so no error builds up
        // along a row of many marks.
        const double x = std::fma(i, step.width(), first(bounds.x(), step.width()));
        if (x >= bounds.width())
            break;
        for (int j = 0;; ++j) {
            const double y = std::fma(j, step.height(), first(bounds.y(), step.height()));
            if (y >= bounds.height())
                break;
            if (x >= 0 && y >= 0)
                dots.append(QRectF(x, y, 2, 2));
        }
    }
    painter.drawRects(dots);
    return image;
}

TEST(GridLayerDrawing, DenseGridsDrawTheSamePixelsAsMarkByMark)
{
    struct Case {
        QRectF bounds;
        QSizeF step;
        double scale;
    };
    // The third case has a different pitch in each direction, 5 * 0.3 = 1.5 and 7 * 0.3 = 2.1
    // device pixels, so the two axes cannot be mixed up unnoticed.
    const Case cases[] = {
        { { 0, 0, 400, 200 }, { 4, 4 }, 0.25 },   // one device pixel apart
        { { -37, -11, 400, 200 }, { 3, 3 }, 0.5 }, // one and a half
        { { 0, 0, 300, 200 }, { 5, 7 }, 0.3 },
        { { 0, 0, 200, 100 }, { 1, 1 }, 0.25 },   // the dots cover one another
    };
    for (const Case& c : cases) {
        const QImage tiled = gridPicture(c.bounds, Grid { GridType::dots, c.step }, c.scale);
        const QImage reference = referenceDots(c.bounds, c.step, c.scale);
        ASSERT_EQ(tiled.size(), reference.size());
        testing::keepPicture(tiled, QStringLiteral("grid-tiled-%1").arg(c.step.width()));
        // Inside, the same pixels; on the outermost pixels the tile's edge may round differently.
        int inside = 0;
        int edge = 0;
        for (int y = 0; y < tiled.height(); ++y)
            for (int x = 0; x < tiled.width(); ++x) {
                // Comparing red is enough, as both the marks and the background are grey.
                const int difference = std::abs(tiled.pixelColor(x, y).red() - reference.pixelColor(x, y).red());
                const bool onEdge = x == 0 || y == 0 || x == tiled.width() - 1 || y == tiled.height() - 1;
                (onEdge ? edge : inside) = std::max(onEdge ? edge : inside, difference);
            }
        EXPECT_LE(inside, 2) << c.step.width() << " at " << c.scale;
        EXPECT_LE(edge, 8) << c.step.width() << " at " << c.scale;
    }
}

TEST(GridLayerDrawing, AGridOfSizeOneOnAnEnormousCanvasDrawsAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    for (const GridType type : { GridType::dots, GridType::quad }) {
        // Drawn one by one, a step of 1 over this area would mean about 1e18 dots, while the
        // picture has only 100 x 100 pixels.
        const QRectF bounds(-5e8, -5e8, 1e9, 1e9);
        GraphView canvas(QRectF(0, 0, 100, 100));
        canvas.setBounds(bounds);
        canvas.setGrid(Grid { type, QSizeF(1, 1) });
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        canvas.render(painter, QRectF(0, 0, 100, 100));
        painter.end();
        // At a step of one, dots two points wide and lines one point wide both cover the canvas
        // completely, so the middle pixel must show the plain mark colour, give or take rounding.
        const QColor mark = gridColor(canvas.projectStyle().current.backgroundColor)->toQColor();
        const QColor drawn = image.pixelColor(50, 50);
        EXPECT_LE(std::abs(drawn.red() - mark.red()) + std::abs(drawn.green() - mark.green())
                + std::abs(drawn.blue() - mark.blue()),
            3);
    }
    // Not a speed goal: a hang would never get here.
    EXPECT_LT(timer.elapsed(), 60'000);
}

}
}
