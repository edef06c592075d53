/*
 * Converts colours between their own space, device RGB and hue, saturation and brightness, and
 * builds brightness changes and sorting on top. Colours go through deviceRGBComponents first, and
 * a failure there travels on as an empty optional until a caller picks its fallback. isLight
 * stands apart and reads the raw components.
 */
#include "Graphics/Color+Brightness.h"

#include <algorithm>
#include <cmath>

namespace kiteline {

std::optional<DeviceRGBA> deviceRGBComponents(const Color& color)
{
    const std::optional<int> channels = Color::channelCount(color.colorSpaceName);
    // A valid colour has one component per channel plus a final alpha, so a CMYK colour needs
    // five.
    if (!channels || color.components.size() != *channels + 1)
        return std::nullopt;
    const QList<double>& c = color.components;
    switch (*channels) {
    case 1:
        return DeviceRGBA { c[0], c[0], c[0], c[1] };
    case 3:
        return DeviceRGBA { c[0], c[1], c[2], c[3] };
    case 4:
        // Black scales down what each ink leaves: cyan 0.2 with black 0.5 gives red 0.8 * 0.5 =
        // 0.4.
        return DeviceRGBA { (1.0 - c[0]) * (1.0 - c[3]), (1.0 - c[1]) * (1.0 - c[3]), (1.0 - c[2]) * (1.0 - c[3]), c[4] };
    default:
        return std::nullopt;
    }
}

std::optional<DeviceHSBA> deviceHSBComponents(const Color& color)
{
    const std::optional<DeviceRGBA> rgb = deviceRGBComponents(color);
    if (!rgb)
        return std::nullopt;
    const double maximum = std::max({ rgb->red, rgb->green, rgb->blue });
    const double minimum = std::min({ rgb->red, rgb->green, rgb->blue });
    const double delta = maximum - minimum;
    DeviceHSBA hsb;
    hsb.brightness = maximum;
    hsb.alpha = rgb->alpha;
    // The test keeps black from dividing by zero.
    hsb.saturation = maximum > 0.0 ? delta / maximum : 0.0;
    // Greys have no hue and keep the default 0. Otherwise the largest component picks the part of
    // the colour circle: red 1, green 0, blue 0.5 gives -0.5, then -0.083 after the division by 6,
    // and wraps to about 0.917.
    if (delta > 0.0) {
        double hue;
        if (maximum == rgb->red)
            hue = (rgb->green - rgb->blue) / delta;
        else if (maximum == rgb->green)
            hue = 2.0 + (rgb->blue - rgb->red) / delta;
        else
            hue = 4.0 + (rgb->red - rgb->green) / delta;
        hue /= 6.0;
        hsb.hue = hue < 0.0 ? hue + 1.0 : hue;
    }
    return hsb;
}

Color colorWithDeviceHue(double hue, double saturation, double brightness, double alpha)
{
    const double v = brightness;
    if (saturation <= 0.0)
        return Color { Color::deviceRGBSpace, { v, v, v, alpha } };
    // fmod keeps the sign, so -0.25 needs the added 1 to become 0.75.
    double h = std::fmod(hue, 1.0);
    if (h < 0.0)
        h += 1.0;
    const double sector = h * 6.0;
    // A tiny negative hue can round to exactly 1 after that addition, giving sector 6; the cap
    // keeps it in the last one.
    const int i = std::min(5, int(std::floor(sector)));
    // f is the position within the sector. Hue 0.5 at full saturation and brightness gives sector
    // 3 and f = 0, so q is 1 and the result is 0, 1, 1.
    const double f = sector - i;
    const double p = v * (1.0 - saturation);
    const double q = v * (1.0 - saturation * f);
    const double t = v * (1.0 - saturation * (1.0 - f));
    double r = v, g = t, b = p;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return Color { Color::deviceRGBSpace, { r, g, b, alpha } };
}

Color deviceColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return Color { Color::deviceRGBSpace, { rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF() } };
}

Color withBrightness(const Color& color, double factor)
{
    const std::optional<DeviceHSBA> hsb = deviceHSBComponents(color);
    if (!hsb)
        return color;
    return colorWithDeviceHue(hsb->hue, hsb->saturation, hsb->brightness * factor, hsb->alpha);
}

QColor withBrightness(const QColor& color, double factor) { return withBrightness(deviceColor(color), factor).toQColor(); }

bool isLight(const Color& color)
{
    if (color.components.size() < 3)
        return false;
    // Green weighs most: pure green reaches 0.587 and is light, pure red reaches 0.299 and is not.
    const QList<double>& c = color.components;
    return (299.0 * c[0] + 587.0 * c[1] + 114.0 * c[2]) / 1000.0 > 0.5;
}

// Brightness is the largest component, so device RGB blue and white tie at 1 and stay in their
// given order.
void sortColorsByBrightness(QList<Color>& colors)
{
    const auto brightness = [](const Color& color) {
        const std::optional<DeviceHSBA> hsb = deviceHSBComponents(color);
        return hsb ? hsb->brightness : 0.0;
    };
    std::stable_sort(
        colors.begin(), colors.end(), [&](const Color& a, const Color& b) { return brightness(a) < brightness(b); });
}

}
