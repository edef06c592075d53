// test-label: themes
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Themes/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace kiteline {
namespace {

Color grey(double w) { return Color::calibratedWhite(w, 1.0); }

// Fills differ from strokes, so a swatch taken from a fill shows.
ProjectStyle styleWithPalette(int entries, bool dynamicMainNodeColors)
{
    ProjectStyle style;
    style.name = QStringLiteral("Swatches");
    ProjectStyle::Values& d = style.defaults;
    // Entry i gets a stroke of i / 10 white, so seven entries run from 0.0 to 0.6 and stay clear
    // of the 0.9 shared by the fills. With ten entries the last stroke would equal a fill.
    for (int i = 0; i < entries; ++i)
        d.palette.append(PaletteEntry { grey(0.9), grey(i / 10.0) });
    d.dynamicMainNodeColors = dynamicMainNodeColors;
    d.backgroundColor = Color::sRGB(0.5, 0.5, 0.5);
    d.rootNodeStyle.borderColor = Color::red();
    d.rootNodeStyle.fillColor = Color::orange();
    // Both sets start equal, so a test that edits one of them can tell which one the swatches
    // read.
    style.current = d;
    return style;
}

QList<Color> strokes(std::initializer_list<int> indices)
{
    QList<Color> colors;
    for (int i : indices)
        colors.append(grey(i / 10.0));
    return colors;
}

TEST(ProjectStyleSwatches, ComeFromDefaultPaletteStrokes)
{
    struct Case {
        const char* what;
        int entries;
        bool dynamic;
        QList<Color> border, fill, background;
    };
    // At most five swatches are expected. With dynamic colours the first five strokes fill the
    // row; with fixed colours the first four leave room for the root's own colour at the end.
    // Backgrounds end in the default background either way, so seven entries give four strokes and
    // then the grey.
    const Case cases[] = {
        { "seven dynamic", 7, true, strokes({ 0, 1, 2, 3, 4 }), strokes({ 0, 1, 2, 3, 4 }),
            strokes({ 0, 1, 2, 3 }) << Color::sRGB(0.5, 0.5, 0.5) },
        { "seven fixed", 7, false, strokes({ 0, 1, 2, 3 }) << Color::red(), strokes({ 0, 1, 2, 3 }) << Color::orange(),
            strokes({ 0, 1, 2, 3 }) << Color::sRGB(0.5, 0.5, 0.5) },
        { "two fixed", 2, false, strokes({ 0, 1 }) << Color::red(), strokes({ 0, 1 }) << Color::orange(),
            strokes({ 0, 1 }) << Color::sRGB(0.5, 0.5, 0.5) },
        { "empty fixed", 0, false, { Color::red() }, { Color::orange() }, { Color::sRGB(0.5, 0.5, 0.5) } },
        { "empty dynamic", 0, true, {}, {}, { Color::sRGB(0.5, 0.5, 0.5) } },
    };
    for (const Case& c : cases) {
        const ProjectStyle style = styleWithPalette(c.entries, c.dynamic);
        EXPECT_EQ(style.borderColorSwatches(), c.border) << c.what;
        EXPECT_EQ(style.fillColorSwatches(), c.fill) << c.what;
        EXPECT_EQ(style.backgroundColorSwatches(), c.background) << c.what;
    }
}

TEST(ProjectStyleSwatches, IgnoreCurrent)
{
    ProjectStyle style = styleWithPalette(7, false);
    const ProjectStyle before = style;
    style.current.backgroundColor = Color::black();
    style.current.palette.clear();
    // Had current been read, its cleared palette and this flag would give no border swatches at
    // all instead of four strokes and red.
    style.current.dynamicMainNodeColors = true;
    EXPECT_EQ(style.borderColorSwatches(), before.borderColorSwatches());
    EXPECT_EQ(style.backgroundColorSwatches(), before.backgroundColorSwatches());

    // The same edit on the defaults has to show, so the checks above can't pass on a fixed answer.
    style.defaults.backgroundColor = Color::black();
    EXPECT_EQ(style.backgroundColorSwatches().last(), Color::black());
}

}
}
