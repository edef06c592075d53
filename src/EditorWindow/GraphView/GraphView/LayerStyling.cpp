/*
 * Turns style values and settings into the widths, dashes, colours and flags that layers draw
 * with. The functions are independent of one another; state is kept only for the debug flag and,
 * per thread, for the last accent colour.
 */
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"

#include "Graphics/Color+Brightness.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/SystemColors.h"

#include <iterator>

namespace kiteline {

namespace {

bool s_debugDrawingEnabled = false;

}

double strokeWidth(StrokeThickness thickness)
{
    // The enum may carry a raw value without a table entry: 2 gives 2.25, while 7 or -1 gives 0.
    const qint64 index = rawValue(thickness);
    if (index < 0 || index >= qint64(std::size(strokeThicknessWidths)))
        return 0.0;
    return strokeThicknessWidths[index];
}

QList<double> dashPattern(StrokeStyle style)
{
    if (style == StrokeStyle::solid)
        return {};
    // A raw value of 3 gives dashes of 3 and gaps of 3.
    const double length = double(rawValue(style));
    return { length, length };
}

Color withAlphaComponent(const Color& color, double alpha)
{
    Color result = color;
    // Writing the same alpha would still copy the shared components.
    if (!result.components.isEmpty() && result.components.last() != alpha)
        result.components.last() = alpha;
    return result;
}

Color systemAccentColor()
{
    // Every node layout asks; the colour is converted again only when the palette's colour changes.
    thread_local QColor accent;
    thread_local Color color;
    const QColor current = SystemColors::controlAccentColor(nullptr);
    // The validity test makes the first call on each thread convert, whatever the palette holds.
    if (!color.isValid() || current != accent) {
        accent = current;
        color = deviceColor(current);
    }
    return color;
}

bool animationsDisabled() { return Settings::standard().boolValue(settingsKey::disableAnimations); }

bool isDebugDrawingEnabled() { return s_debugDrawingEnabled; }

void setDebugDrawingEnabled(bool enabled) { s_debugDrawingEnabled = enabled; }

}
