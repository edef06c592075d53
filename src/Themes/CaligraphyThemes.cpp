/*
 * Builds three themes with dynamic main node colours and underlined sub nodes. Two share
 * caligraphyFamilyTheme(), which turns a table of stroke texts into a palette over white and takes
 * only the name, line settings and shape from its caller. The third fills its values directly,
 * with a single palette entry, greens throughout and a monospaced font. In each, the first palette
 * stroke goes into the node styles.
 */
#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Platform/Values/FontCatalog.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeBuilder.h"

namespace kiteline {

namespace {

// Components run red, green, blue, alpha as fractions of 1: 175/255, 80/255 and 200/255 give the
// first entry's 0.686275, 0.313725 and 0.784314. The fourth entry repeats the first.
const char* const caligraphyStrokes[] = {
    "{0.686275, 0.313725, 0.784314, 1.000000}",
    "{1.000000, 0.588235, 0.352941, 1.000000}",
    "{0.913703, 0.525844, 1.000000, 1.000000}",
    "{0.686275, 0.313725, 0.784314, 1.000000}",
    "{0.450980, 0.784314, 1.000000, 1.000000}",
    "{1.000000, 0.803922, 0.235294, 1.000000}",
    "{1.000000, 0.372549, 0.411765, 1.000000}",
    "{0.392157, 0.784314, 0.803922, 1.000000}",
    "{1.000000, 0.694771, 0.453007, 1.000000}",
    "{0.569047, 0.894248, 1.000000, 1.000000}",
    "{0.798933, 0.419345, 0.895589, 1.000000}",
    "{1.000000, 0.913839, 0.350117, 1.000000}",
    "{1.000000, 0.484131, 0.510264, 1.000000}",
    "{0.506782, 0.895020, 0.914387, 1.000000}",
    "{1.000000, 0.803950, 0.555922, 1.000000}",
    "{0.686037, 1.000000, 1.000000, 1.000000}",
};

// Caligraphy and Tasty share everything but their strokes and root and main shapes.
ProjectStyle caligraphyFamilyTheme(const char* literal, StrokeThickness borderWidth, StrokeStyle branchStyle,
    StrokeThickness branchWidth, NodeShape rootAndMainShape)
{
    const Color white = Color::calibratedRGB(1.0, 1.0, 1.0, 1.0);
    ProjectStyle::Values values;
    for (const char* stroke : caligraphyStrokes)
        values.palette.append(PaletteEntry { white, colorFromRGBAString(QString::fromLatin1(stroke)) });
    // Equal to the root's border colour, which is written out separately below; editing the first
    // stroke alone would make the two differ.
    const Color paletteStroke = values.palette.first().strokeColor;

    values.backgroundColor = white;
    values.rootNodeStyle = themes::nodeStyle({ borderWidth,
        colorFromRGBAString(QStringLiteral("{0.686275, 0.313725, 0.784314, 1.000000}")), white, paletteStroke,
        branchStyle, branchWidth, colorFromRGBAString(QStringLiteral("{0.294118, 0.294118, 0.294118, 1.000000}")),
        themes::font(QStringLiteral("Avenir Next Medium"), 24) });
    // The main text is a lighter grey than the root's, about 0.428 against 0.294, and its font is
    // four points smaller.
    values.mainNodeStyle = themes::nodeStyle({ borderWidth, Color::orange(), Color::systemPink(), paletteStroke,
        branchStyle, branchWidth, colorFromRGBAString(QStringLiteral("{0.428090, 0.428100, 0.428094, 1.000000}")),
        themes::font(QStringLiteral("Avenir Next Regular"), 20) });
    // Copied once the main style is complete, so sub nodes get its font and colours too; only the
    // shape set below differs.
    values.subNodeStyle = values.mainNodeStyle;

    values.rootNodeShape = rootAndMainShape;
    values.mainNodeShape = rootAndMainShape;
    values.subNodeShape = NodeShape::underline;
    values.dynamicMainNodeColors = true;
    return themes::theme(themes::capitalized(QString::fromLatin1(literal)), values);
}

}

ProjectStyle caligraphyTheme()
{
    // The dashed style and thinnest width apply to branches; the invisible width applies to the
    // border.
    return caligraphyFamilyTheme("caligraphy", StrokeThickness::invisible, StrokeStyle::dashed3,
        StrokeThickness::thinnest, NodeShape::underline);
}

ProjectStyle tastyTheme()
{
    return caligraphyFamilyTheme("tasty", StrokeThickness::thick, StrokeStyle::solid, StrokeThickness::thick,
        NodeShape::roundedRect);
}

ProjectStyle lcdTheme()
{
    ProjectStyle::Values values;
    // With one entry, its stroke is the only one the theme can offer. The entry's fill is also the
    // root's fill, written again below.
    values.palette = { paletteEntry(0x8BAD0D, 0x30622F) };
    const Color paletteStroke = values.palette.first().strokeColor;
    // One dark green serves as the root's border and as the text of every node style.
    const Color ink = calibratedColorFromRGB(0x0F370E);

    values.backgroundColor = calibratedColorFromRGB(0x9BBC0E);
    values.rootNodeStyle = themes::nodeStyle({ StrokeThickness::medium, ink, calibratedColorFromRGB(0x8BAD0D),
        paletteStroke, StrokeStyle::solid, StrokeThickness::medium, ink, monospacedSystemFont(themeFontSizeLarge) });
    values.mainNodeStyle = themes::nodeStyle({ StrokeThickness::medium, Color::orange(), Color::systemPink(),
        paletteStroke, StrokeStyle::solid, StrokeThickness::medium, ink, monospacedSystemFont(themeFontSizeSmall) });
    values.subNodeStyle = values.mainNodeStyle;

    values.rootNodeShape = NodeShape::roundedRect;
    values.mainNodeShape = NodeShape::roundedRect;
    values.subNodeShape = NodeShape::underline;
    values.dynamicMainNodeColors = true;
    // Passed as it stands, being all capitals.
    return themes::theme(QStringLiteral("LCD"), values);
}

}
