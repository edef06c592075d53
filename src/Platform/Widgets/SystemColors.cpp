/*
 * The palette colours name their colour group outright: accent and label are read from Active, so
 * an inactive window or a disabled widget does not change which entry is used, and the disabled
 * text colour comes from Disabled even for an enabled widget. The remaining colours are fixed
 * values that consult no palette.
 */
#include "Platform/Widgets/SystemColors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace kiteline::SystemColors {

namespace {

QPalette paletteOf(const QWidget* widget) { return widget ? widget->palette() : QApplication::palette(); }

}

QColor controlAccentColor(const QWidget* widget) { return paletteOf(widget).color(QPalette::Active, QPalette::Highlight); }

QColor labelColor(const QWidget* widget) { return paletteOf(widget).color(QPalette::Active, QPalette::WindowText); }

QColor disabledControlTextColor(const QWidget* widget)
{
    return paletteOf(widget).color(QPalette::Disabled, QPalette::Text);
}

QColor blackColor() { return QColor::fromRgbF(0.0f, 0.0f, 0.0f); }
QColor whiteColor() { return QColor::fromRgbF(1.0f, 1.0f, 1.0f); }
QColor darkGrayColor() { return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3); }
QColor lightGrayColor() { return QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3); }
QColor grayColor() { return QColor(142, 142, 147); }
QColor gridColor() { return QColor(204, 204, 204); }

}
