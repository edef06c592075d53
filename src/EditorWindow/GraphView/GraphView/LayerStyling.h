#pragma once

#include "Model/Project/NodeStyle/NodeStyle.h"
#include "Platform/Values/Color.h"

#include <QList>

namespace kiteline {

// Line widths in points by StrokeThickness, for node borders, underlines and branches.
inline constexpr double strokeThicknessWidths[] = { 0.0, 1.5, 2.25, 3.75, 5.25, 6.0, 6.75 };

// The width of a thickness; 0 for a raw value outside the table.
double strokeWidth(StrokeThickness thickness);

// The dash and gap lengths of a stroke style: its raw value twice, none for a solid line.
QList<double> dashPattern(StrokeStyle style);

// The colour with its last component (alpha) replaced.
Color withAlphaComponent(const Color& color, double alpha);

// The system accent colour, as selection marks show it.
Color systemAccentColor();

// The "disableAnimations" setting, read afresh at every call: while it is on, canvas layers start
// no animation.
bool animationsDisabled();

// While on, node layers draw 1-point debug borders at their next layout. Off at start.
bool isDebugDrawingEnabled();
void setDebugDrawingEnabled(bool enabled);

}
