#pragma once

#include "Platform/Values/AttributedText.h"
#include "Platform/Values/Color.h"
#include "Platform/Values/Font.h"
#include "Platform/Values/ParagraphStyle.h"
#include "Platform/Values/TextAttributes.h"

#include <QString>
#include <optional>

namespace kiteline {

// A text with one set of attributes over its whole length: what the title and note of a node
// turn into for measuring, drawing, editing and rich-text export.
struct NodeAttributedText {
    QString string;
    Font font = Font::system(12);
    // None means the system's text colour, which follows the light or dark appearance.
    std::optional<Color> foregroundColor;
    ParagraphStyle paragraphStyle;
    bool isUnderlined = false;
    std::optional<Color> underlineColor;
    bool isStrikeThrough = false;
    std::optional<Color> strikeThroughColor;

    friend bool operator==(const NodeAttributedText&, const NodeAttributedText&) = default;

    // The same attributes for rich text, the font resolved through the font catalogue to the
    // family and traits it draws with.
    TextAttributes textAttributes() const;
    AttributedText attributedText() const { return AttributedText(string, textAttributes()); }
};

}
