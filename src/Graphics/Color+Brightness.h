#pragma once

#include "Platform/Values/Color.h"

#include <QColor>
#include <QList>

#include <optional>

namespace kiteline {

// Red, green, blue and alpha in the device RGB space.
struct DeviceRGBA
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
};

// Hue, saturation and brightness (each 0...1 for colours inside the space) and alpha.
struct DeviceHSBA
{
    double hue = 0.0;
    double saturation = 0.0;
    double brightness = 0.0;
    double alpha = 1.0;
};

// The colour's components in the device RGB space: RGB spaces give their components as they
// are, grey spaces their white level on all three, CMYK its naive complement. None for an unknown
// space or a wrong number of components.
std::optional<DeviceRGBA> deviceRGBComponents(const Color& color);
std::optional<DeviceHSBA> deviceHSBComponents(const Color& color);

// A device RGB colour from hue, saturation and brightness; a brightness above 1 gives
// components above 1, as they are.
Color colorWithDeviceHue(double hue, double saturation, double brightness, double alpha = 1.0);
// A device RGB colour with the QColor's components (for colours read from the screen or a palette).
Color deviceColor(const QColor& color);

// The same hue, saturation and alpha with the brightness times `factor`, unclamped. A colour
// without a device RGB form comes back unchanged.
Color withBrightness(const Color& color, double factor);
QColor withBrightness(const QColor& color, double factor);

// Whether the colour counts as light: luma (299 r + 587 g + 114 b) / 1000 of its own first three
// components, in its own space, strictly above 0.5. Colours with fewer than three components
// (grey spaces) never count as light.
bool isLight(const Color& color);

// Sorts darkest first by device brightness, keeping the order of equal ones. Colours without a
// device RGB form count as brightness 0.
void sortColorsByBrightness(QList<Color>& colors);

}
