#pragma once

#include <QColor>

class QWidget;

namespace kiteline {

// The system's colours as the widget's palette gives them; the fixed greys are the same
// everywhere. A null widget reads the application's palette.
namespace SystemColors {

QColor controlAccentColor(const QWidget* widget);
QColor labelColor(const QWidget* widget);
QColor disabledControlTextColor(const QWidget* widget);

QColor blackColor();
QColor whiteColor();
QColor darkGrayColor();  // white 1/3
QColor lightGrayColor(); // white 2/3
QColor grayColor();      // the system grey of labels and dividers
QColor gridColor();      // the light grey of table grids

}

}
