/*
 * Builds six ready-made project styles, each by filling a recipe with a name, a palette, a
 * background, two colour triples and two font names, then handing it to themes::paletteTheme,
 * which turns it into the ProjectStyle returned. The functions take no arguments and build a fresh
 * recipe on each call, so a change to one theme leaves the others alone. The exceptions are the
 * shared font-name constants and the helper behind the two Patagonia themes. Names matter beyond
 * display, because the carousel and gallery find a theme by its name, ignoring case, and the
 * preview cache uses the name in its key.
 */
#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeBuilder.h"

namespace kiteline {

using themes::calibratedHSB;

namespace {

// The Helvetica pair serves Outrun, both Patagonia themes and Seaweed, and the Avenir pair serves
// Sandbox and Slime, so editing a constant changes several themes at once.
const QString helveticaNeueBold = QStringLiteral("Helvetica Neue Bold");
const QString helveticaNeueLight = QStringLiteral("Helvetica Neue Light");
const QString avenirNextMedium = QStringLiteral("Avenir Next Medium");
const QString avenirNextRegular = QStringLiteral("Avenir Next Regular");

// Patagonia and Patagonia Light share every colour and font.
themes::PaletteTheme patagonia(const QString& name)
{
    themes::PaletteTheme recipe;
    recipe.name = name;
    recipe.palette = { calibratedColorFromRGB(0x586C5C), calibratedColorFromRGB(0xA9AF90),
        calibratedColorFromRGB(0xDFDCB9) };
    recipe.background = calibratedColorFromRGB(0x202E32);
    // The third colour of a triple is optional, and std::nullopt leaves it unset.
    recipe.root = { calibratedColorFromRGB(0xDFDCB9), calibratedColorFromRGB(0x85937A), std::nullopt };
    // Assigned once the root triple is complete, because main takes the values root has at this
    // point; a later edit of root would not reach it.
    recipe.main = recipe.root;
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return recipe;
}

}

ProjectStyle outrunTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("outrun"));
    recipe.palette = { calibratedColorFromRGB(0xFFFC40), calibratedColorFromRGB(0xFABA61),
        calibratedColorFromRGB(0xFF8172), calibratedColorFromRGB(0xFF2FA9) };
    recipe.background = calibratedColorFromRGB(0x36244F);
    // The first and third colours repeat the first and third palette entries, so a change to the
    // palette has to be made here as well if they are to stay equal.
    recipe.root = { calibratedColorFromRGB(0xFFFC40), calibratedColorFromRGB(0x3A579A), calibratedColorFromRGB(0xFF8172) };
    recipe.main = recipe.root;
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return themes::paletteTheme(recipe);
}

ProjectStyle patagoniaTheme()
{
    return themes::paletteTheme(patagonia(themes::capitalized(QStringLiteral("patagonia"))));
}

ProjectStyle patagoniaLightTheme()
{
    // The helper returns a recipe by value, so the settings below alter only this copy and the
    // plain Patagonia theme keeps its own.
    themes::PaletteTheme recipe = patagonia(QStringLiteral("Patagonia Light"));
    // These four fields are all that sets this theme apart from Patagonia, and they have to be set
    // before paletteTheme reads the recipe.
    recipe.shape = NodeShape::underline;
    recipe.borderWidth = StrokeThickness::invisible;
    recipe.branchWidth = StrokeThickness::thinnest;
    recipe.branchStyle = StrokeStyle::dashed3;
    return themes::paletteTheme(recipe);
}

ProjectStyle sandboxTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("sandbox"));
    // Hue, saturation and brightness are fractions from 0 to 1, so a hue of 0.5 is halfway round
    // the colour wheel, at 180 degrees.
    recipe.palette = { calibratedHSB(0.05, 0.85, 1.0), calibratedHSB(0.12, 0.77, 1.0), calibratedHSB(0.16, 0.75, 0.61),
        calibratedHSB(0.5, 0.26, 0.8), calibratedHSB(0.5, 1.0, 0.6), calibratedHSB(0.07, 0.89, 0.4) };
    recipe.background = calibratedHSB(0.11, 0.13, 1.0);
    // A calibrated RGB white made from HSB, not the white class colour.
    recipe.root = { calibratedHSB(0.0, 0.0, 0.4), calibratedHSB(0.0, 0.0, 1.0), calibratedHSB(0.07, 0.89, 0.4) };
    // Main has its own triple here instead of a copy of the root's; only the second colour, white,
    // is the same in both.
    recipe.main = { calibratedHSB(0.12, 0.11, 0.35), calibratedHSB(0.0, 0.0, 1.0), themes::greenColor() };
    recipe.rootFontName = avenirNextMedium;
    recipe.mainFontName = avenirNextRegular;
    return themes::paletteTheme(recipe);
}

ProjectStyle seaweedTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("seaweed"));
    // The last two entries are the same colour, each made by its own call.
    recipe.palette = { calibratedHSB(0.5, 0.38, 0.15), calibratedHSB(0.43, 0.37, 0.34), calibratedHSB(0.34, 0.31, 0.47),
        calibratedHSB(0.23, 0.31, 0.67), calibratedHSB(0.21, 0.4, 0.84), calibratedHSB(0.21, 0.4, 0.84) };
    recipe.background = calibratedHSB(0.29, 0.05, 0.99);
    recipe.root = { calibratedHSB(0.29, 0.67, 0.09), calibratedHSB(0.21, 0.13, 0.96), calibratedHSB(0.29, 0.67, 0.09) };
    recipe.main = { calibratedHSB(0.49, 0.77, 0.24), calibratedHSB(0.21, 0.13, 0.96), themes::greenColor() };
    recipe.rootFontName = helveticaNeueBold;
    recipe.mainFontName = helveticaNeueLight;
    return themes::paletteTheme(recipe);
}

ProjectStyle slimeTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("slime"));
    // These colours are given in sRGB with an explicit alpha, while the triples below mix sRGB
    // with calibrated HSB, so numbers cannot be moved from one call to the other unchanged.
    recipe.palette = { Color::sRGB(0.737, 0.992, 0.314, 1.0), Color::sRGB(0.651, 0.988, 0.588, 1.0),
        Color::sRGB(0.514, 0.98, 0.761, 1.0), Color::sRGB(0.573, 0.89, 0.988, 1.0), Color::sRGB(0.969, 0.812, 0.349, 1.0),
        Color::sRGB(1.0, 1.0, 0.475, 1.0), Color::sRGB(0.827, 0.992, 0.384, 1.0), Color::sRGB(0.737, 0.992, 0.682, 1.0) };
    recipe.background = Color::sRGB(0.114, 0.102, 0.09, 1.0);
    // The second colour repeats the background's numbers, here and in main, so all three places
    // change together if they are to match.
    recipe.root = { calibratedHSB(0.23, 0.1, 1.0), Color::sRGB(0.114, 0.102, 0.09, 1.0), calibratedHSB(0.1, 0.78, 1.0) };
    recipe.main = { calibratedHSB(0.23, 0.1, 1.0), Color::sRGB(0.114, 0.102, 0.09, 1.0), std::nullopt };
    recipe.rootFontName = avenirNextMedium;
    recipe.mainFontName = avenirNextRegular;
    return themes::paletteTheme(recipe);
}

ProjectStyle spectralTheme()
{
    themes::PaletteTheme recipe;
    recipe.name = themes::capitalized(QStringLiteral("spectral"));
    recipe.palette = { calibratedColorFromRGB(0xFF5349), calibratedColorFromRGB(0xFF7249),
        calibratedColorFromRGB(0xFF9248), calibratedColorFromRGB(0xFFD327) };
    recipe.background = calibratedColorFromRGB(0x471337);
    recipe.root = { calibratedColorFromRGB(0xFFD327), calibratedColorFromRGB(0xB13254), std::nullopt };
    recipe.main = recipe.root;
    // The font names are written in place because no other theme here uses them.
    recipe.rootFontName = QStringLiteral("Gill Sans Bold");
    recipe.mainFontName = QStringLiteral("Gill Sans");
    return themes::paletteTheme(recipe);
}

}
