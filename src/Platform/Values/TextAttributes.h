#pragma once

#include "Platform/Values/Color.h"
#include "Platform/Values/ParagraphStyle.h"
#include "Platform/Values/TextFont.h"

#include <optional>

namespace kiteline {

// The attributes of one run of rich text. An attribute that is not set is left to the reader:
// its default face, its text colour, the default paragraph.
struct TextAttributes {
    std::optional<TextFont> font;
    std::optional<Color> foregroundColor;
    bool isUnderlined = false;
    std::optional<Color> underlineColor;
    bool isStrikeThrough = false;
    std::optional<Color> strikeThroughColor;
    std::optional<ParagraphStyle> paragraphStyle;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

}
