#pragma once

#include <QString>

namespace kiteline {

// The face of a run of rich text as word processors know it: a family name, a size in points
// and the two traits they keep apart from the family.
struct TextFont {
    QString family = QStringLiteral("Helvetica");
    double pointSize = 12;
    bool isBold = false;
    bool isItalic = false;

    friend bool operator==(const TextFont&, const TextFont&) = default;
};

}
