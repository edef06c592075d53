/*
 * Turns short theme recipes into complete project styles. paletteTheme converts the palette, picks
 * the fonts, gathers the look of the root and main levels, has nodeStyle expand each into a full
 * NodeStyle, and hands the collected values to theme, which adds the name. The helpers are free
 * functions that share no state, so they can be called in any order.
 */
#include "Themes/ThemeBuilder.h"

#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Platform/Values/FontCatalog.h"
#include "Themes/BuiltInThemes.h"

#include <cmath>

namespace kiteline::themes {

Font font(const QString& name, double size)
{
    if (std::optional<Font> found = fontWithName(name, size))
        return *found;
    return systemFont(size);
}

QString capitalized(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            atWordStart = true;
            result.append(c);
        } else {
            // Only white space starts a new word: "dARK blue-green" becomes "Dark Blue-green".
            result.append(atWordStart ? c.toUpper() : c.toLower());
            atWordStart = false;
        }
    }
    return result;
}

Color calibratedHSB(double hue, double saturation, double brightness, double alpha)
{
    // Without saturation p, q and t would all equal the brightness, so the result is a grey
    // whatever the hue.
    if (saturation == 0.0)
        return Color::calibratedRGB(brightness, brightness, brightness, alpha);
    // The hue is a fraction of the colour circle, cut into six sectors; 1.0 is the same red as 0.0
    // and is folded onto it. Hue 0.5 with saturation and brightness 1 gives sector 3, f = 0, p = 0
    // and q = 1, so case 3 returns (0, 1, 1), cyan.
    const double sector = (hue >= 1.0 ? 0.0 : hue) * 6.0;
    const double whole = std::floor(sector);
    const double f = sector - whole;
    const double v = brightness;
    const double p = v * (1.0 - saturation);
    const double q = v * (1.0 - saturation * f);
    const double t = v * (1.0 - saturation * (1.0 - f));
    switch (int(whole)) {
    case 0:
        return Color::calibratedRGB(v, t, p, alpha);
    case 1:
        return Color::calibratedRGB(q, v, p, alpha);
    case 2:
        return Color::calibratedRGB(p, v, t, alpha);
    case 3:
        return Color::calibratedRGB(p, q, v, alpha);
    case 4:
        return Color::calibratedRGB(t, p, v, alpha);
    default:
        return Color::calibratedRGB(v, p, q, alpha);
    }
}

Color grayColor() { return Color::calibratedWhite(0.5, 1.0); }
Color darkGrayColor() { return Color::calibratedWhite(1.0 / 3.0, 1.0); }
Color lightGrayColor() { return Color::calibratedWhite(2.0 / 3.0, 1.0); }
Color greenColor() { return Color::calibratedRGB(0.0, 1.0, 0.0, 1.0); }

NodeStyle nodeStyle(const Level& level)
{
    NodeStyle style;
    style.borderWidth = level.borderWidth;
    style.borderColor = level.borderColor;
    style.fillColor = level.fillColor;
    style.borderStyle = StrokeStyle::solid;
    style.branchColor = level.branchColor;
    style.branchStyle = level.branchStyle;
    style.branchWidth = level.branchWidth;
    style.textColor = level.textColor;
    style.textAlignment = 2;
    style.font = level.font;
    style.userOverrides = NodeStyle::UserOverride();
    style.isUnderlined = false;
    style.isStrikeThrough = false;
    style.imagePosition = ImagePosition::trailing;
    return style;
}

ProjectStyle theme(const QString& name, const ProjectStyle::Values& values)
{
    return ProjectStyle { name, values, values };
}

ProjectStyle paletteTheme(const PaletteTheme& recipe)
{
    ProjectStyle::Values values;
    // Converted first, because the fallback colour below is the stroke of a finished entry, not a
    // colour of the recipe's list.
    values.palette = paletteEntries(recipe.palette);
    // Every builder's list holds between two and eight colours.
    const Color paletteStroke = values.palette.first().strokeColor;

    // The monospaced flag wins over the face names, which are then not looked up.
    const Font rootFont = recipe.monospaced ? monospacedSystemFont(themeFontSizeLarge)
                                            : font(recipe.rootFontName, themeFontSizeLarge);
    const Font mainFont = recipe.monospaced ? monospacedSystemFont(themeFontSizeSmall)
                                            : font(recipe.mainFontName, themeFontSizeSmall);

    values.backgroundColor = recipe.background;
    // Level is filled by position, so these values must keep the order of its fields; two swapped
    // colours would still compile. Border and branch fall back separately, so a recipe can set one
    // and leave the other to the palette.
    values.rootNodeStyle = nodeStyle({ recipe.borderWidth, recipe.root.border.value_or(paletteStroke),
        recipe.root.fill, recipe.rootBranch.value_or(paletteStroke), recipe.branchStyle, recipe.branchWidth,
        recipe.root.text, rootFont });
    values.mainNodeStyle = nodeStyle({ recipe.borderWidth, recipe.main.border.value_or(paletteStroke),
        recipe.main.fill, paletteStroke, recipe.branchStyle, recipe.branchWidth, recipe.main.text, mainFont });
    // Sub nodes copy the finished main style, so main settings must be complete by here; only the
    // shape below sets them apart.
    values.subNodeStyle = values.mainNodeStyle;

    values.dynamicMainNodeColors = false;
    values.rootNodeShape = recipe.shape;
    values.mainNodeShape = recipe.shape;
    values.subNodeShape = NodeShape::underline;
    return theme(recipe.name, values);
}

}
