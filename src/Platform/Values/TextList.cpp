/*
 * Answers every item number with the same bullet character, U+2022.
 */
#include "Platform/Values/TextList.h"

namespace kiteline {

QString TextList::markerForItemNumber(int itemNumber) const
{
    Q_UNUSED(itemNumber);
    switch (markerFormat) {
    case MarkerFormat::disc:
        return QString(QChar(0x2022));
    }
    return QString(QChar(0x2022));
}

}
