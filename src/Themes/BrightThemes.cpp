/*
 * Builds four themes through brightFamilyTheme(), which fixes the line widths, fonts, shapes and
 * main node colours. Each theme supplies only a name, a palette, a background and the root's
 * colours. The palette comes from fill and stroke pairs or from many strokes over one fill, and
 * its first stroke goes into all three node styles, so the order of entries matters.
 */
#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeBuilder.h"

#include <initializer_list>
#include <utility>

namespace kiteline {

namespace {

// These themes hold their sRGB components in single precision; widening keeps the float value,
// so 0.314f is stored as 0.3140000104904175.
Color floatSRGB(float red, float green, float blue, float alpha = 1.0f)
{
    return Color::sRGB(double(red), double(green), double(blue), double(alpha));
}

// The same strokes in the same order as in brightTheme(), which spells out its own copies; a
// change here reaches only darkTheme().
const qint64 brightStrokes[] = { 0xFF2600, 0xFFA900, 0xFDCA39, 0x2EFA00, 0x00D5FF, 0xAC39FF, 0xFF98CB };

// Filled by position, so reordering the fields would silently swap colours. The text colour also
// serves main and sub nodes.
struct RootColors {
    Color border;
    Color fill;
    Color text;
};

// Bright, Dark, Natural and Sunset differ only in their colours.
ProjectStyle brightFamilyTheme(const char* literal, QList<PaletteEntry> palette, const Color& background,
    const RootColors& root)
{
    ProjectStyle::Values values;
    values.palette = std::move(palette);
    // Needs at least one palette entry. It is read from values because the parameter has been
    // moved from.
    const Color paletteStroke = values.palette.first().strokeColor;

    values.backgroundColor = background;
    values.rootNodeStyle = themes::nodeStyle({ StrokeThickness::medium, root.border, root.fill, paletteStroke,
        StrokeStyle::solid, StrokeThickness::medium, root.text,
        themes::font(QStringLiteral("Helvetica Neue Bold"), themeFontSizeLarge) });
    // Orange and pink are the same in the four themes; only the stroke and the text colour vary.
    values.mainNodeStyle = themes::nodeStyle({ StrokeThickness::medium, Color::orange(), Color::systemPink(),
        paletteStroke, StrokeStyle::solid, StrokeThickness::medium, root.text,
        themes::font(QStringLiteral("Helvetica Neue Light"), themeFontSizeSmall) });
    values.subNodeStyle = values.mainNodeStyle;

    values.rootNodeShape = NodeShape::roundedRect;
    values.mainNodeShape = NodeShape::roundedRect;
    values.subNodeShape = NodeShape::underline;
    values.dynamicMainNodeColors = true;
    return themes::theme(themes::capitalized(QString::fromLatin1(literal)), values);
}

// Each pair is fill, then stroke, kept in order: brightTheme() starts with 0xFF2600, which becomes
// its node styles' stroke.
QList<PaletteEntry> palette(std::initializer_list<std::pair<qint64, qint64>> fillsAndStrokes)
{
    QList<PaletteEntry> entries;
    for (const auto& [fill, stroke] : fillsAndStrokes)
        entries.append(paletteEntry(fill, stroke));
    return entries;
}

QList<PaletteEntry> brightStrokesOver(qint64 fill)
{
    QList<PaletteEntry> entries;
    for (qint64 stroke : brightStrokes)
        entries.append(paletteEntry(fill, stroke));
    return entries;
}

}

ProjectStyle brightTheme()
{
    return brightFamilyTheme("bright",
        palette({ { 0xFFCCC1, 0xFF2600 }, { 0xFFDDA6, 0xFFA900 }, { 0xFFF6B8, 0xFDCA39 }, { 0xB8FCA7, 0x2EFA00 },
            { 0xC4F4FF, 0x00D5FF }, { 0xEAC8FF, 0xAC39FF }, { 0xFFCFE6, 0xFF98CB } }),
        floatSRGB(1.0f, 1.0f, 1.0f),
        { floatSRGB(0.314f, 0.357f, 0.906f), floatSRGB(0.8f, 0.847f, 1.0f), floatSRGB(0.125f, 0.125f, 0.122f) });
}

ProjectStyle darkTheme()
{
    // Palette fills, background and root fill are all 0x202020, so only strokes, borders and text
    // stand out; change the three together.
    return brightFamilyTheme("dark", brightStrokesOver(0x202020), calibratedColorFromRGB(0x202020),
        { floatSRGB(0.314f, 0.357f, 0.906f), calibratedColorFromRGB(0x202020), calibratedColorFromRGB(0xFEFEFE) });
}

ProjectStyle naturalTheme()
{
    QList<PaletteEntry> entries;
    for (qint64 stroke :
        { 0xE01F00, 0xFC9E00, 0xFFDB00, 0xBBEA00, 0x84FA00, 0x00CD66, 0x00BFFF, 0x367CFF, 0xA58CD6, 0xBB63C8 })
        entries.append(paletteEntry(0xFFFFFF, stroke));
    // The root fill is slightly off white, 0.99982405 in blue, and so not equal to the pure white
    // background.
    return brightFamilyTheme("natural", entries, floatSRGB(1.0f, 1.0f, 1.0f),
        { floatSRGB(0.30933246f, 0.41029033f, 0.7640433f), floatSRGB(1.0f, 0.99995595f, 0.99982405f),
            floatSRGB(0.12550521f, 0.12548268f, 0.12546009f) });
}

ProjectStyle sunsetTheme()
{
    // Each entry uses one colour for fill and stroke, and the root's border equals its fill.
    return brightFamilyTheme("sunset",
        palette({ { 0x3E9CBF, 0x3E9CBF }, { 0xA7ECF2, 0xA7ECF2 }, { 0xF2C43D, 0xF2C43D }, { 0xF17C37, 0xF17C37 },
            { 0xF26D50, 0xF26D50 } }),
        calibratedColorFromRGB(0xF0FFFF),
        { calibratedColorFromRGB(0x3E9CBF), calibratedColorFromRGB(0x3E9CBF), Color::calibratedRGB(0, 0, 0, 1) });
}

}
