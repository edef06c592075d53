#pragma once

#include "Platform/Values/Color.h"
#include "Platform/Values/Font.h"

#include <QString>
#include <optional>

namespace kiteline {

// A paragraph's settings as the title and note texts carry them.
struct ParagraphStyle {
    qint64 alignment = 4; // the stored text alignment number (0 left, 1 right, 2 centre, 3 justified, 4 natural)
    bool wrapsByWord = true;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    double paragraphSpacing = 0;
    double paragraphSpacingBefore = 0;
    double lineSpacing = 0;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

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
};

}
