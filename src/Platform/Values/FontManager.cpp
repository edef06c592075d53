#include "Platform/Values/FontManager.h"

#include "Platform/Values/FontCatalog.h"

#include <QStringList>

namespace kiteline::FontManager {

namespace {

struct Traits {
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Traits&, const Traits&) = default;
};

std::optional<Traits> traitsOfFace(const Font& font)
{
    if (font.kind != Font::Kind::named)
        return Traits {};
    const std::optional<FontCatalog::Face> face = FontCatalog::shared().face(font.name);
    if (!face)
        return std::nullopt;
    // Qt counts only italic faces as italic; an oblique face ("Helvetica-Oblique") slants all the same.
    const auto slanted = [](const QString& name) {
        return name.contains(QLatin1String("italic"), Qt::CaseInsensitive)
            || name.contains(QLatin1String("oblique"), Qt::CaseInsensitive);
    };
    return Traits { face->weight >= QFont::DemiBold,
        face->italic || slanted(face->styleName) || slanted(face->postScriptName) };
}

// The PostScript stem of the font's family: "HelveticaNeue" of "HelveticaNeue-BoldItalic".
QString familyStem(const Font& font)
{
    if (font.kind == Font::Kind::named) {
        const qsizetype dash = font.name.indexOf(QLatin1Char('-'));
        QString stem = dash > 0 ? font.name.left(dash) : font.name;
        return stem.remove(QLatin1Char(' '));
    }
    return qfont(font).family().remove(QLatin1Char(' '));
}

QStringList suffixesFor(Traits traits)
{
    if (traits.bold && traits.italic)
        return { QStringLiteral("-BoldItalic"), QStringLiteral("-BoldOblique") };
    if (traits.bold)
        return { QStringLiteral("-Bold") };
    if (traits.italic)
        return { QStringLiteral("-Italic"), QStringLiteral("-Oblique") };
    return { QString(), QStringLiteral("-Regular"), QStringLiteral("-Roman"), QStringLiteral("-Book") };
}

}

unsigned traitsOfFont(const Font& font)
{
    const Traits traits = traitsOfFace(font).value_or(Traits {});
    return (traits.bold ? unsigned(boldTrait) : 0u) | (traits.italic ? unsigned(italicTrait) : 0u);
}

Font convertFont(const Font& font, Trait trait)
{
    const std::optional<Traits> current = traitsOfFace(font);
    if (!current)
        return font;
    Traits wanted = *current;
    switch (trait) {
    case boldTrait: wanted.bold = true; break;
    case unboldTrait: wanted.bold = false; break;
    case italicTrait: wanted.italic = true; break;
    case unitalicTrait: wanted.italic = false; break;
    }
    if (wanted == *current)
        return font;
    const QString stem = familyStem(font);
    for (const QString& suffix : suffixesFor(wanted)) {
        const std::optional<Font> candidate = fontWithName(stem + suffix, font.pointSize);
        if (candidate && traitsOfFace(*candidate) == wanted)
            return *candidate;
    }
    return font;
}

}
