#pragma once

#include "Platform/Values/TextListNesting.h"

#include <QList>

namespace kiteline {

// A paragraph's settings as titles, notes and rich-text exports carry them. Lengths are points.
struct ParagraphStyle {
    struct TabStop {
        enum class Alignment { left, right, center, decimal };
        double location = 0;
        Alignment alignment = Alignment::left;
        friend bool operator==(const TabStop&, const TabStop&) = default;
    };
    // Twelve left stops every 28 points, as a new paragraph has them.
    static constexpr double defaultTabInterval = 28;
    static QList<TabStop> defaultTabStops();

    qint64 alignment = 4; // the stored text alignment number (0 left, 1 right, 2 centre, 3 justified, 4 natural)
    bool wrapsByWord = true;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    double paragraphSpacing = 0;
    double paragraphSpacingBefore = 0;
    double lineSpacing = 0;
    QList<TabStop> tabStops = defaultTabStops();
    TextListNesting textLists;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

}
