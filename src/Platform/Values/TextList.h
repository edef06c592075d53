#pragma once

#include <QString>

namespace kiteline {

// One level of a bulleted or numbered list. Paragraphs of one level share the list object, so
// writers can tell one list from another by identity as well as by its settings.
struct TextList {
    enum class MarkerFormat { disc };

    MarkerFormat markerFormat = MarkerFormat::disc;
    int startingItemNumber = 1;

    // The marker text drawn before item `itemNumber`; a disc shows the same bullet for every item.
    QString markerForItemNumber(int itemNumber) const;
};

}
