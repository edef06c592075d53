#pragma once

#include "Platform/Values/Font.h"

namespace kiteline::FontManager {

// The trait bits fonts are asked and converted with, as documents' commands name them.
enum Trait : unsigned {
    italicTrait = 1,
    boldTrait = 2,
    unboldTrait = 4,
    unitalicTrait = 1u << 24,
};

// The bold and italic bits of the face the font names; none for the system fonts.
unsigned traitsOfFont(const Font& font);

// A face of the same family with the trait added or removed and the other trait kept, at the same
// size. When the family has no such face the font comes back as it is.
Font convertFont(const Font& font, Trait trait);

}
