#include "Platform/Values/ParagraphStyle.h"

namespace kiteline {

QList<ParagraphStyle::TabStop> ParagraphStyle::defaultTabStops()
{
    // Built once and shared: every paragraph of a large export starts from this list.
    static const QList<TabStop> stops = [] {
        QList<TabStop> list;
        for (int i = 1; i <= 12; ++i)
            list.append(TabStop { defaultTabInterval * i, TabStop::Alignment::left });
        return list;
    }();
    return stops;
}

}
