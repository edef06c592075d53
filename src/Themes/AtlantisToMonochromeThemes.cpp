/*
 * Builds seven themes by filling a PaletteTheme recipe with fixed colours, fonts and a name, then
 * passing it to themes::paletteTheme(). Two of them first go through hairline(), which replaces
 * the recipe's shape and line settings. No recipe is shared between calls, so a theme can be
 * changed without touching the others, except through the shared greys, font names and hairline().
 */
#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeBuilder.h"

namespace kiteline {

using themes::calibratedHSB;

namespace {

// Set up during static initialisation, so the builders must not be called from another file's
// static initialisers, where these names may still be empty.
const QString helveticaNeueBold = QStringLiteral("Helvetica Neue Bold");
const QString helveticaNeueLight = QStringLiteral("Helvetica Neue Light");

// Invisible borders with thinnest dashed branches on underlined nodes.
themes::PaletteTheme hairline(themes::PaletteTheme recipe)
{
    // The recipe is the function's own copy: these four settings replace whatever the caller
    // chose, while colours, fonts and name pass through.
    recipe.shape = NodeShape::underline;
    recipe.borderWidth = StrokeThickness::invisible;
    recipe.branchWidth = StrokeThickness::thinnest;
    recipe.branchStyle = StrokeStyle::dashed3;
    return recipe;
}

// Shared by the two black-on-white themes, so a change here shows in both.
QList<Color> greys() { return { Color::black(), themes::darkGrayColor(), themes::grayColor(), themes::lightGrayColor() }; }

}

ProjectStyle atlantisTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("atlantis"));
    // Hue, saturation and brightness are fractions of 1. For the first colour, hue 0.11 is 39.6
    // degrees, the strongest component is 0.65 and the weakest 0.65 * (1 - 0.8) = 0.13, a brownish
    // orange.
    recipe.palette = { calibratedHSB(0.11, 0.8, 0.65), calibratedHSB(0.2, 0.75, 0.53), calibratedHSB(0.03, 0.81, 0.76),
        calibratedHSB(0.49, 0.79, 0.56), calibratedHSB(0.56, 1.0, 0.76), calibratedHSB(0.93, 0.51, 0.72) };
    recipe.background = calibratedHSB(0.53, 0.95, 0.16);
    recipe.root = { calibratedHSB(0.12, 0.11, 0.95), calibratedHSB(0.53, 0.86, 0.2), calibratedHSB(0.54, 0.29, 0.38) };
    // The first two colours repeat the root's, so change them together; only the third differs.
    recipe.main = { calibratedHSB(0.12, 0.11, 0.95), calibratedHSB(0.53, 0.86, 0.2), themes::greenColor() };
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return themes::paletteTheme(recipe);
}

// Uses the same palette, background, colours and fonts as monochromeTheme(); the name and the pass
// through hairline() set the two apart.
ProjectStyle caligraphyMonoTheme()
{
    themes::PaletteTheme recipe;
    // Written out in full, as it has two capitals; the one-word names here go through
    // themes::capitalized().
    recipe.name = QStringLiteral("Caligraphy Mono");
    recipe.palette = greys();
    recipe.background = Color::white();
    recipe.root = { Color::black(), Color::white(), Color::black() };
    recipe.main = { Color::black(), Color::white(), std::nullopt };
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return themes::paletteTheme(hairline(recipe));
}

ProjectStyle casualTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("casual"));
    recipe.palette = { calibratedColorFromRGB(0xEFB680), calibratedColorFromRGB(0xD99477) };
    recipe.background = calibratedColorFromRGB(0x4F6A8F);
    recipe.root = { Color::white(), calibratedColorFromRGB(0x88A2BC), calibratedColorFromRGB(0xF0DBB0) };
    recipe.main = { Color::white(), calibratedColorFromRGB(0x88A2BC), calibratedColorFromRGB(0xF0DBB0) };
    // Repeats the third colour of root and main; the other recipes here leave rootBranch at its
    // default.
    recipe.rootBranch = calibratedColorFromRGB(0xF0DBB0);
    recipe.rootFontName = QStringLiteral("Avenir Next Medium");
    recipe.mainFontName = QStringLiteral("Avenir Next Regular");
    return themes::paletteTheme(hairline(recipe));
}

ProjectStyle cyberTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("cyber"));
    recipe.palette = { themes::greenColor(), Color::white(), themes::lightGrayColor(), themes::grayColor() };
    recipe.background = Color::black();
    recipe.root = { themes::greenColor(), Color::black(), themes::greenColor() };
    recipe.main = { themes::greenColor(), Color::black(), themes::greenColor() };
    // No font names are given in this recipe; the flag takes their place.
    recipe.monospaced = true;
    recipe.shape = NodeShape::rect;
    return themes::paletteTheme(recipe);
}

ProjectStyle espressoTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("espresso"));
    recipe.palette = { calibratedHSB(0.36, 0.58, 0.98), calibratedHSB(0.46, 1.0, 0.87), calibratedHSB(0.54, 0.72, 0.98),
        calibratedHSB(0.1, 0.78, 1.0), calibratedHSB(0.16, 0.64, 1.0), calibratedHSB(0.24, 0.74, 0.98) };
    recipe.background = calibratedHSB(0.08, 0.21, 0.11);
    // The second colours of root and main keep the background's hue and saturation (0.08, 0.21)
    // and raise only its brightness, from 0.11 to 0.18 and 0.15. The root's third colour is the
    // palette's fourth.
    recipe.root = { calibratedHSB(0.23, 0.1, 1.0), calibratedHSB(0.08, 0.21, 0.18), calibratedHSB(0.1, 0.78, 1.0) };
    recipe.main = { calibratedHSB(0.23, 0.1, 1.0), calibratedHSB(0.08, 0.21, 0.15), std::nullopt };
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return themes::paletteTheme(recipe);
}

ProjectStyle midnightTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("midnight"));
    recipe.palette = { calibratedColorFromRGB(0x4A6D88), calibratedColorFromRGB(0xC6CDD7),
        calibratedColorFromRGB(0xD5D9E0) };
    recipe.background = calibratedColorFromRGB(0x010C1E);
    recipe.root = { calibratedColorFromRGB(0xD5D9E0), calibratedColorFromRGB(0x001E38), std::nullopt };
    // Copies all three entries, the empty one included; a later change to recipe.root would not
    // reach main.
    recipe.main = recipe.root;
    recipe.rootFontName = QStringLiteral("Gill Sans Bold");
    recipe.mainFontName = QStringLiteral("Gill Sans");
    return themes::paletteTheme(recipe);
}

ProjectStyle monochromeTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("monochrome"));
    recipe.palette = greys();
    recipe.background = Color::white();
    recipe.root = { Color::black(), Color::white(), Color::black() };
    recipe.main = { Color::black(), Color::white(), std::nullopt };
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return themes::paletteTheme(recipe);
}

}
