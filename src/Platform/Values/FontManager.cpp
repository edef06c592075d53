/*
 * Answers trait questions about fonts and moves a font to a bolder, lighter, slanted or upright
 * face of its own family, using the shared FontCatalog for each lookup. A conversion reads the
 * current traits, applies the mask, and then picks the closest matching face among those the
 * catalogue lists for the family. It keeps no state of its own, so results follow whichever
 * catalogue is shared at the time.
 */
#include "Platform/Values/FontManager.h"

#include "Platform/Values/FontCatalog.h"

#include <QFont>

#include <cstdlib>

namespace kiteline::FontManager {

namespace {

    // What counts as bold: Qt's own reading of a face, so demi-bold faces are bold too.
    bool isBoldWeight(int weight) { return weight > QFont::Medium; }

    // Qt counts only italic faces as italic; an oblique face ("Helvetica-Oblique") slants all the same.
    bool isSlanted(const FontCatalog::Face& face)
    {
        const auto slanted = [](const QString& name) {
            return name.contains(QLatin1String("italic"), Qt::CaseInsensitive)
                || name.contains(QLatin1String("oblique"), Qt::CaseInsensitive);
        };
        return face.italic || slanted(face.styleName) || slanted(face.postScriptName);
    }

}

unsigned traitsOfFont(const Font& font)
{
    if (font.kind != Font::Kind::named)
        return 0;
    const auto face = FontCatalog::shared().face(font.name);
    // A name the catalogue cannot find reports no traits, even if it ends in "Bold".
    if (!face)
        return 0;
    unsigned traits = 0;
    if (isBoldWeight(face->weight))
        traits |= boldTrait;
    if (isSlanted(*face))
        traits |= italicTrait;
    return traits;
}

Font convertFont(const Font& font, unsigned traitMask)
{
    const unsigned traits = traitsOfFont(font);
    bool bold = traits & boldTrait;
    bool italic = traits & italicTrait;
    // When a mask holds both a trait and its opposite, setting the trait wins.
    if (traitMask & boldTrait)
        bold = true;
    else if (traitMask & unboldTrait)
        bold = false;
    if (traitMask & italicTrait)
        italic = true;
    else if (traitMask & unitalicTrait)
        italic = false;
    // Nothing to change, so the exact face is kept: a DemiBold font asked for bold stays DemiBold
    // instead of moving to Bold.
    if (bold == bool(traits & boldTrait) && italic == bool(traits & italicTrait))
        return font;

    const FontCatalog& catalog = FontCatalog::shared();
    // System fonts have a family too, so making one bold yields a named font of that family.
    const QString family = catalog.familyName(font);
    if (family.isEmpty())
        return font;
    const auto styles = catalog.faceNames(family);
    if (!styles)
        return font;
    const int wantedWeight = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestDistance = 0;
    for (const QString& style : *styles) {
        const auto face = catalog.face(family + QLatin1Char(' ') + style);
        // Both traits must match, so adding bold to an italic font accepts only a bold slanted
        // face.
        if (!face || isBoldWeight(face->weight) != bold || isSlanted(*face) != italic)
            continue;
        // For bold the target is 700, so DemiBold at 600 beats Black at 900.
        const int distance = std::abs(face->weight - wantedWeight);
        // Equal weights: the shorter name is the plainer face ("Bold" before "Condensed Bold").
        if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    if (best.isEmpty())
        return font;
    return catalog.fontWithName(family + QLatin1Char(' ') + best, font.pointSize).value_or(font);
}

// Needs no catalogue, so it also works for a face that is not available here.
Font convertFont(const Font& font, double size) { return font.withSize(size); }

std::optional<Font> fontWithName(const QString& name, double size)
{
    return FontCatalog::shared().fontWithName(name, size);
}

std::optional<QStringList> availableMembersOfFontFamily(const QString& family)
{
    return FontCatalog::shared().faceNames(family);
}

QString familyName(const Font& font) { return FontCatalog::shared().familyName(font); }

QStringList installedFamilyNames() { return FontCatalog::shared().familyNames(); }

}
