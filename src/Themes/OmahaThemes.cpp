/*
 * Builds the three Omaha themes from one function. Colours, font family, sub node shape and the
 * palette are the same in all of them; an OmahaVariant carries what differs, namely the name, line
 * settings, font sizes and the root and main shapes. A change to omahaFamilyTheme() therefore
 * reaches every variant, the default theme included.
 */
#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeBuilder.h"

namespace kiteline {

namespace {

// The strokes cycle over these six through the 22 entries.
const char* const omahaStrokes[] = {
    "{0.569986, 0.645467, 0.818343, 1.000000}",
    "{0.976985, 0.610565, 0.367225, 1.000000}",
    "{0.996292, 0.796193, 0.532023, 1.000000}",
    "{0.509804, 0.803922, 0.670588, 1.000000}",
    "{0.267094, 0.679422, 0.683265, 1.000000}",
    "{0.891784, 0.735265, 0.511590, 1.000000}",
};

// The builders fill this by position, and several neighbouring fields share a type, so swapped
// font sizes or shapes would still compile.
struct OmahaVariant {
    const char* name;
    StrokeThickness borderWidth;
    StrokeStyle branchStyle;
    StrokeThickness branchWidth;
    double rootFontSize;
    double mainFontSize;
    double subFontSize;
    NodeShape rootShape;
    NodeShape mainShape;
};

ProjectStyle omahaFamilyTheme(const OmahaVariant& variant)
{
    ProjectStyle::Values values;
    // Each stroke read once: a document whose theme does not read gets this one in its place.
    QList<Color> strokes;
    for (const char* const stroke : omahaStrokes)
        strokes.append(colorFromRGBAString(QString::fromLatin1(stroke)));
    // Since 22 = 3 * 6 + 4, the first four strokes appear four times and the last two three times;
    // the last entry, n = 21, takes stroke 3.
    for (int n = 0; n < 22; ++n)
        values.palette.append(PaletteEntry { Color::calibratedRGB(1.0, 1.0, 1.0, 1.0), strokes.at(n % 6) });
    // The same colour as the root's border, which is spelled out again below.
    const Color paletteStroke = values.palette.first().strokeColor;
    const Color textColor = colorFromRGBAString(QStringLiteral("{0.349020, 0.349020, 0.349020, 1.000000}"));

    values.backgroundColor = colorFromRGBAString(QStringLiteral("{0.983238, 0.978266, 0.972131, 1.000000}"));
    values.rootNodeStyle = themes::nodeStyle({ variant.borderWidth,
        colorFromRGBAString(QStringLiteral("{0.569986, 0.645467, 0.818343, 1.000000}")),
        colorFromRGBAString(QStringLiteral("{0.974568, 0.867150, 0.688408, 1.000000}")), paletteStroke,
        variant.branchStyle, variant.branchWidth, textColor,
        themes::font(QStringLiteral("Helvetica"), variant.rootFontSize) });
    values.mainNodeStyle = themes::nodeStyle({ variant.borderWidth, Color::orange(), Color::systemPink(),
        paletteStroke, variant.branchStyle, variant.branchWidth, textColor,
        themes::font(QStringLiteral("Helvetica"), variant.mainFontSize) });
    values.subNodeStyle = values.mainNodeStyle;
    // Must follow the copy above, which would otherwise overwrite the smaller sub node font with
    // the main one.
    values.subNodeStyle.font = themes::font(QStringLiteral("Helvetica"), variant.subFontSize);

    values.rootNodeShape = variant.rootShape;
    values.mainNodeShape = variant.mainShape;
    values.subNodeShape = NodeShape::underline;
    values.dynamicMainNodeColors = true;
    return themes::theme(QString::fromLatin1(variant.name), values);
}

}

ProjectStyle omahaTheme()
{
    // Font sizes run root, main, sub: 20, 16 and 14 points.
    return omahaFamilyTheme({ "Omaha", StrokeThickness::medium, StrokeStyle::solid, StrokeThickness::medium, 20, 16,
        14, NodeShape::roundedRect, NodeShape::roundedRect });
}

ProjectStyle omahaLightTheme()
{
    return omahaFamilyTheme({ "Omaha Light", StrokeThickness::invisible, StrokeStyle::dashed3,
        StrokeThickness::thinnest, 24, 20, 18, NodeShape::underline, NodeShape::underline });
}

ProjectStyle omahaXLTheme()
{
    // Sizes match Omaha Light's; the thick solid lines and rounded shapes are what differ.
    return omahaFamilyTheme({ "Omaha XL", StrokeThickness::thick, StrokeStyle::solid, StrokeThickness::thick, 24, 20,
        18, NodeShape::roundedRect, NodeShape::roundedRect });
}

}
