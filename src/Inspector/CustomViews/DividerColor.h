#pragma once

#include "Platform/Values/ColorAssets.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/OVView.h"

namespace kiteline {

// The named colour "dividerColor" for the view's appearance; the system grey without one.
inline QColor dividerColor(const OVView* view)
{
    return namedColor(QStringLiteral("dividerColor"), view && view->isDarkMode()).value_or(SystemColors::grayColor());
}

}
