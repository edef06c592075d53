#pragma once

#include "Platform/Values/Font.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kiteline {

// Trait and size conversions of fonts over the process-wide FontCatalog, with the trait masks of
// the platform the documents began on. Only bold and italic are traits here; a conversion never
// synthesises a face: when the family has no face with the asked traits the font comes back as it was.
namespace FontManager {

    // The trait bits fonts are asked and converted with, as documents' commands name them.
    enum Trait : unsigned {
        italicTrait = 1,
        boldTrait = 2,
        unboldTrait = 4,
        unitalicTrait = 1u << 24,
    };

    // The bold and italic bits of the face the font names; none for the system fonts.
    unsigned traitsOfFont(const Font& font);
    // A face of the same family with the traits the mask asks for (bold or unbold, italic or
    // unitalic; other bits are ignored), the others kept, at the same size. When the family has no
    // such face the font comes back as it is.
    Font convertFont(const Font& font, unsigned traitMask);
    Font convertFont(const Font& font, double size);
    // The family's regular face at that size, or a full face name's face; none when unknown.
    std::optional<Font> fontWithName(const QString& name, double size);
    // The face names of a family, none for a name that is no family.
    std::optional<QStringList> availableMembersOfFontFamily(const QString& family);
    // The family of the font under the catalogue's names; empty when it has none.
    QString familyName(const Font& font);
    // Every family name, each once, unsorted. Safe off the main thread.
    QStringList installedFamilyNames();

}

}
