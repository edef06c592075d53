#pragma once

#include <QPalette>

#include <optional>

class QWidget;

namespace kiteline {

enum class Appearance { light, dark };

// A window's appearance: a full light or dark palette of its own, or none to follow the system's.
void setWindowAppearance(QWidget* window, std::optional<Appearance> appearance);
// The appearance the window was given; none when it follows the system.
std::optional<Appearance> windowAppearance(const QWidget* window);

QPalette lightPalette();
QPalette darkPalette();

// Whether the widget's window shows a dark palette (its window colour is more dark than light);
// false for no widget and for a view that is in no window.
bool isDarkMode(const QWidget* widget);

}
