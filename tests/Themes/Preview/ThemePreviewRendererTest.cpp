// test-widgets
// test-label: inspector
#include "Themes/Preview/ThemePreviewRenderer.h"

#include "PixelChecks.h"
#include "Platform/Layers/Transaction.h"
#include "Themes/BuiltInThemes.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// In points. The sample's canvas and the rendered picture are both twice this size, 560 x 380,
// which lets canvas coordinates serve as pixel coordinates below.
const QSizeF galleryTile(280, 190);

// Returns all nodes without a parent, so that a test can assert there is exactly one before it
// relies on root().
QList<Node> roots(const ThemePreviewSample& sample)
{
    QList<Node> found;
    for (const Node& node : sample.graph.nodeBin())
        if (!node.parentUID)
            found.append(node);
    return found;
}

// QList::value() yields a default-made Node when the list is empty, so a sample without a root
// fails the checks instead of reading out of range.
Node root(const ThemePreviewSample& sample) { return roots(sample).value(0); }

// The children of the sample's root, Child #1 first.
QList<Node> children(const ThemePreviewSample& sample) { return sample.graph.nodes(root(sample).childrenUIDs); }

// Gives Omaha a palette of known length and colours. Entry i has the colours (0.1 * i, 0.5, 0.5)
// and (0.5, 0.1 * i, 0.5), so entry 3 holds (0.3, 0.5, 0.5) and (0.5, 0.3, 0.5), and no two
// entries are alike. Up to 11 entries keep the components within 0 to 1.
ProjectStyle withPalette(int entries, bool dynamicColors)
{
    ProjectStyle theme = omahaTheme();
    theme.current.palette.clear();
    for (int i = 0; i < entries; ++i)
        theme.current.palette.append(PaletteEntry { Color::sRGB(0.1 * i, 0.5, 0.5), Color::sRGB(0.5, 0.1 * i, 0.5) });
    theme.current.dynamicMainNodeColors = dynamicColors;
    return theme;
}

}

TEST(ThemePreviewSample, RootAndSixChildrenSitWhereTheMapIsDrawn)
{
    ProjectStyle theme = omahaLightTheme();
    const ThemePreviewSample sample = makeThemePreviewSample(theme, galleryTile);
    EXPECT_EQ(sample.canvasSize, QSizeF(560, 380));
    ASSERT_EQ(sample.graph.nodeBin().size(), 7);
    EXPECT_TRUE(sample.graph.connections().isEmpty());

    ASSERT_EQ(roots(sample).size(), 1);
    // The local variable hides the function of the same name even inside its own initializer,
    // hence the qualified ::root.
    const Node root = ::root(sample);
    // Each blank of the name starts a new line; the canvas is top-down, so 10 points above its
    // centre is y = 190 - 10.
    EXPECT_EQ(root.title, QStringLiteral("Omaha\nLight"));
    EXPECT_EQ(root.center, QPointF(280, 180));
    EXPECT_EQ(root.shape, theme.current.rootNodeShape);
    EXPECT_EQ(root.style.font.pointSize, 16.0);

    const QList<Node> kids = children(sample);
    ASSERT_EQ(kids.size(), 6);
    // Children alternate right and left, 150 points to either side of the root's x = 280, in rows
    // 75 points apart around its y = 180. Child #1 is at (280 + 150, 180 - 75) = (430, 105), and
    // child #2 mirrors it at (130, 105).
    const QPointF expected[] = { { 430, 105 }, { 130, 105 }, { 430, 180 }, { 130, 180 }, { 430, 255 }, { 130, 255 } };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(kids[k].title, QStringLiteral("Child #%1").arg(k + 1));
        EXPECT_EQ(kids[k].parentUID, root.uid);
        EXPECT_EQ(kids[k].center, expected[k]);
        EXPECT_EQ(kids[k].shape, theme.current.mainNodeShape);
        EXPECT_EQ(kids[k].style.font.pointSize, 14.0);
        // Auto-sized to the title, not the 98 x 38 it was made with.
        EXPECT_NE(kids[k].size, QSizeF(98, 38));
    }
    // A name without a blank stays on one line.
    EXPECT_EQ(::root(makeThemePreviewSample(omahaTheme(), galleryTile)).title, QStringLiteral("Omaha"));
}

// Starts from the untouched theme, sets the three point sizes, and compares the result as a whole,
// so a change to another compared property would show up as well.
TEST(ThemePreviewSample, OnlyTheThreeFontsOfTheThemeChange)
{
    const ProjectStyle theme = caligraphyMonoTheme();
    const ThemePreviewSample sample = makeThemePreviewSample(theme, galleryTile);
    ProjectStyle expected = theme;
    expected.current.rootNodeStyle.font.pointSize = 16;
    expected.current.mainNodeStyle.font.pointSize = 14;
    expected.current.subNodeStyle.font.pointSize = 14;
    EXPECT_EQ(sample.style, expected);
    // The sizes change in current alone; defaults must come through as the theme had them.
    EXPECT_EQ(sample.style.defaults, theme.defaults);
}

// A child's entry is its zero-based index modulo the palette's length: with two entries, child #4
// has index 3 and takes entry 3 % 2 = 1. With seven entries the last stays unused. An empty
// palette has no valid remainder, so its children keep the main-node colours.
TEST(ThemePreviewSample, ChildrenTakeTheirPaletteEntryInTurn)
{
    struct Case {
        int entries;
        bool dynamicColors;
        int entryOfChild[6]; // -1: the main-node colours
    };
    const Case cases[] = {
        { 1, true, { 0, 0, 0, 0, 0, 0 } },
        { 2, true, { 0, 1, 0, 1, 0, 1 } },
        { 7, true, { 0, 1, 2, 3, 4, 5 } },
        { 2, false, { 0, 1, 0, 1, 0, 1 } },
        { 0, true, { -1, -1, -1, -1, -1, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.entries << " entries, dynamic " << c.dynamicColors);
        const ProjectStyle theme = withPalette(c.entries, c.dynamicColors);
        const NodeStyle& main = theme.current.mainNodeStyle;
        const QList<Node> kids = children(makeThemePreviewSample(theme, galleryTile));
        ASSERT_EQ(kids.size(), 6);
        for (int k = 0; k < 6; ++k) {
            const int entry = c.entryOfChild[k];
            const NodeStyle& style = kids[k].style;
            if (entry < 0) {
                EXPECT_EQ(style.borderColor, main.borderColor);
                EXPECT_EQ(style.branchColor, main.branchColor);
                EXPECT_EQ(style.fillColor, main.fillColor);
                continue;
            }
            const PaletteEntry& palette = theme.current.palette.at(entry);
            EXPECT_EQ(style.borderColor, palette.strokeColor);
            EXPECT_EQ(style.branchColor, palette.strokeColor);
            // The dynamic setting decides about the fill alone. Border and branch take the
            // palette's stroke colour either way.
            EXPECT_EQ(style.fillColor, c.dynamicColors ? palette.fillColor : main.fillColor);
        }
        // The root keeps every colour of its own style.
        const Node root = ::root(makeThemePreviewSample(theme, galleryTile));
        EXPECT_EQ(root.style.fillColor, theme.current.rootNodeStyle.fillColor);
        EXPECT_EQ(root.style.borderColor, theme.current.rootNodeStyle.borderColor);
    }
}

// The parameter is a function that makes a theme, so a test writes GetParam()(): the first pair of
// parentheses fetches the function and the second calls it.
class ThemePreviewPixels : public ::testing::TestWithParam<ProjectStyle (*)()>
{
};

// Points of the 280 x 190 picture: the corners show the background, a point just inside the
// left end of the root and of the level children shows their fill, and the middle of the level
// branches their palette stroke.
TEST_P(ThemePreviewPixels, BackgroundFillsAndBranchesShowAtTheirPlaces)
{
    const ProjectStyle theme = GetParam()();
    const ThemePreviewSample sample = makeThemePreviewSample(theme, galleryTile);
    QImage image(560, 380, QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in points: the 280 x 190 rectangle below covers all 560 x 380 pixels.
    image.setDevicePixelRatio(2.0);
    // A new QImage holds undefined pixels. Clearing them makes a spot the drawing leaves out
    // appear transparent instead of random.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved and read.
        QPainter painter(&image);
        drawThemePreview(theme, painter, QRectF(QPointF(0, 0), galleryTile));
    }
    keepPicture(image, QStringLiteral("preview-") + theme.name);

    const QColor background = theme.current.backgroundColor.toQColor();
    // Each point is two pixels in from its corner: 559 - 2 = 557 and 379 - 2 = 377.
    for (const QPoint corner : { QPoint(2, 2), QPoint(557, 2), QPoint(2, 377), QPoint(557, 377) })
        EXPECT_TRUE(hasColor(image, corner.x(), corner.y(), background));

    const Node root = ::root(sample);
    const QList<Node> kids = children(sample);
    // Canvas points are image pixels: the canvas is 560 x 380 and the picture 2x.
    const auto insideLeftEnd = [](const Node& node) {
        return QPoint(int(node.center.x() - node.size.width() / 2 + 10), int(node.center.y()));
    };
    // An underline shape has no filled body to sample, so the fill is checked for the other shapes
    // alone. The same holds for the child below.
    if (theme.current.rootNodeShape != NodeShape::underline) {
        const QPoint p = insideLeftEnd(root);
        EXPECT_TRUE(hasColor(image, p.x(), p.y(), root.style.fillColor.toQColor(), 8));
    }
    if (theme.current.mainNodeShape != NodeShape::underline) {
        const QPoint p = insideLeftEnd(kids[2]);
        EXPECT_TRUE(hasColor(image, p.x(), p.y(), kids[2].style.fillColor.toQColor(), 8));
    }
    // Child #3 is level with the root on its right: its branch runs along y = cy between them.
    const double gapStart = root.center.x() + root.size.width() / 2;
    // The gap runs from the root's right edge to the child's left edge. With widths of 100 and 80
    // it would reach from 330 to 390, and the branch would be sampled at 360.
    const double gapEnd = kids[2].center.x() - kids[2].size.width() / 2;
    const int y = int(root.center.y());
    EXPECT_TRUE(hasColor(image, int((gapStart + gapEnd) / 2), y, kids[2].style.branchColor.toQColor(), 40));
}

// The theme's name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores. A theme with a blank in its name, such as Omaha Light, would need the blank removed
// here.
INSTANTIATE_TEST_SUITE_P(Themes, ThemePreviewPixels, ::testing::Values(&omahaTheme, &darkTheme, &sunsetTheme),
    [](const auto& info) { return info.param().name.toStdString(); });

TEST(ThemePreviewRenderer, DrawsIntoTheRectangleItIsGivenAndNothingElse)
{
    const ProjectStyle theme = darkTheme();
    // Twice as wide as the preview and with one pixel per point, so the left half, x = 0 to 279,
    // must stay untouched while the right half is drawn.
    QImage image(560, 190, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawThemePreview(theme, painter, QRectF(280, 0, 280, 190));
    }
    EXPECT_TRUE(hasColor(image, 10, 10, Qt::transparent));
    // The last pixel column before the rectangle: an edge or shadow that spills over to the left
    // would show here first.
    EXPECT_TRUE(hasColor(image, 279, 189, Qt::transparent));
    EXPECT_TRUE(hasColor(image, 281, 1, theme.current.backgroundColor.toQColor()));
    EXPECT_TRUE(hasColor(image, 558, 188, theme.current.backgroundColor.toQColor()));
}

TEST(ThemePreviewRenderer, SameThemeGivesTheSamePictureAndTheCacheKeepsIt)
{
    // Pictures kept by earlier tests would otherwise take part in the cache checks below.
    clearThemePreviewCache();
    const ProjectStyle theme = sunsetTheme();
    const QImage first = renderThemePreview(theme, galleryTile);
    const QImage second = renderThemePreview(theme, galleryTile);
    ASSERT_EQ(first.size(), QSize(560, 380));
    EXPECT_EQ(first.devicePixelRatio(), 2.0);
    // The sample's node ids differ between the calls; the pictures do not.
    EXPECT_EQ(largestDifference(first, second), 0);

    const QImage cached = cachedThemePreview(theme, galleryTile);
    // Two QImages have the same cacheKey() when they share their data, so equal keys show that the
    // second call returned the kept picture; a fresh drawing with equal pixels would have another
    // key.
    EXPECT_EQ(cachedThemePreview(theme, galleryTile).cacheKey(), cached.cacheKey());
    EXPECT_EQ(largestDifference(cached, first), 0);
    // Another size, or a theme changed under the same name, is drawn afresh.
    EXPECT_EQ(cachedThemePreview(theme, QSizeF(240, 160)).size(), QSize(480, 320));
    // Keeps the name and alters the background, so a cache that looked up by name and size alone
    // would return the old picture and fail.
    ProjectStyle changed = theme;
    changed.current.backgroundColor = Color::sRGB(1, 0, 0);
    const QImage red = cachedThemePreview(changed, galleryTile);
    EXPECT_NE(red.cacheKey(), cached.cacheKey());
    EXPECT_TRUE(hasColor(red, 1, 1, QColor(255, 0, 0)));
}

// A preview needs a size it can draw into. Zero width, a height of half a point and NaN each give
// a null image. NaN compares false with every number, so a test such as "width < 1" would let it
// pass.
TEST(ThemePreviewRenderer, EmptyPaletteAndDegenerateSizesDrawWithoutFailing)
{
    EXPECT_FALSE(renderThemePreview(withPalette(0, true), galleryTile).isNull());
    for (const QSizeF size : { QSizeF(0, 190), QSizeF(280, 0.5), QSizeF(qQNaN(), 10) })
        EXPECT_TRUE(renderThemePreview(omahaTheme(), size).isNull());
}

TEST(ThemePreviewRenderer, AnOpenLayerTransactionMakesNoDifference)
{
    // Titles are laid out when the outermost transaction commits; the picture must not wait for it.
    const QImage outside = renderThemePreview(atlantisTheme(), galleryTile);
    QImage inside;
    {
        // The second picture is taken while this scope is open, and the commit at its end comes
        // too late to alter it. Titles that waited for the commit would be absent from it and the
        // two pictures would differ.
        TransactionScope scope(true);
        inside = renderThemePreview(atlantisTheme(), galleryTile);
    }
    EXPECT_EQ(largestDifference(inside, outside), 0);
}
