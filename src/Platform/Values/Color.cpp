/*
 * Builds colours as a space name with its components, and converts them for device RGB and for
 * painting. One table ties each space name to its channel count, and both the name lookups and
 * toDeviceRGB depend on it. toQColor doesn't consult the table: it chooses the colour model from
 * the number of components alone.
 */
#include "Platform/Values/Color.h"

namespace kiteline {

const QString Color::genericGraySpace = QStringLiteral("kCGColorSpaceGenericGrayGamma2_2");
const QString Color::genericRGBSpace = QStringLiteral("kCGColorSpaceGenericRGB");
const QString Color::sRGBSpace = QStringLiteral("kCGColorSpaceSRGB");
const QString Color::deviceRGBSpace = QStringLiteral("kCGColorSpaceDeviceRGB");
const QString Color::deviceGraySpace = QStringLiteral("kCGColorSpaceDeviceGray");
const QString Color::displayP3Space = QStringLiteral("kCGColorSpaceDisplayP3");
const QString Color::extendedSRGBSpace = QStringLiteral("kCGColorSpaceExtendedSRGB");
const QString Color::genericCMYKSpace = QStringLiteral("kCGColorSpaceGenericCMYK");
const QString Color::linearSRGBSpace = QStringLiteral("kCGColorSpaceLinearSRGB");

namespace {

struct SpaceEntry {
    // A pointer, not a copy: the table needs just the address of each name, so it doesn't depend
    // on the strings being initialised first.
    const QString* name;
    int channels;
};

// A space missing here counts as unknown, and toDeviceRGB then returns none. The channel count
// leaves alpha out, so it is also the index at which alpha is stored.
const SpaceEntry spaceTable[] = {
    { &Color::sRGBSpace, 3 },
    { &Color::genericRGBSpace, 3 },
    { &Color::genericGraySpace, 1 },
    { &Color::deviceRGBSpace, 3 },
    { &Color::deviceGraySpace, 1 },
    { &Color::displayP3Space, 3 },
    { &Color::extendedSRGBSpace, 3 },
    { &Color::genericCMYKSpace, 4 },
    { &Color::linearSRGBSpace, 3 },
};

}

std::optional<int> Color::channelCount(const QString& colorSpaceName)
{
    for (const SpaceEntry& entry : spaceTable) {
        // The names are compared exactly, case included.
        if (*entry.name == colorSpaceName)
            return entry.channels;
    }
    return std::nullopt;
}

QStringList Color::knownColorSpaceNames()
{
    QStringList names;
    for (const SpaceEntry& entry : spaceTable)
        names.append(*entry.name);
    return names;
}

Color Color::sRGB(double red, double green, double blue, double alpha)
{
    return Color { sRGBSpace, { red, green, blue, alpha } };
}

Color Color::calibratedRGB(double red, double green, double blue, double alpha)
{
    return Color { genericRGBSpace, { red, green, blue, alpha } };
}

Color Color::calibratedWhite(double white, double alpha)
{
    return Color { genericGraySpace, { white, alpha } };
}

// The class colours are copies of one shared value each: layers and node records ask for them by
// the thousand, and a colour built anew is an allocation for its components.
Color Color::black()
{
    // Built on the first call. The colour copies its space name, so the name constants above must
    // be initialised by then.
    static const Color color = calibratedWhite(0.0, 1.0);
    return color;
}

Color Color::white()
{
    static const Color color = calibratedWhite(1.0, 1.0);
    return color;
}

Color Color::orange()
{
    static const Color color = calibratedRGB(1.0, 0.5, 0.0, 1.0);
    return color;
}

Color Color::red()
{
    static const Color color = calibratedRGB(1.0, 0.0, 0.0, 1.0);
    return color;
}

Color Color::magenta()
{
    static const Color color = calibratedRGB(1.0, 0.0, 1.0, 1.0);
    return color;
}

Color Color::clear()
{
    static const Color color = calibratedWhite(0.0, 0.0);
    return color;
}

Color Color::systemPink()
{
    static const Color color = sRGB(1.0, 0.176, 0.333, 1.0);
    return color;
}

std::optional<Color> Color::toDeviceRGB() const
{
    const std::optional<int> channels = channelCount(colorSpaceName);
    // This check makes the indexing below valid: an RGB colour with two components stops here,
    // while one with three passes without an alpha.
    if (!channels || components.size() < *channels)
        return std::nullopt;
    // For RGB, four components take alpha from index 3; three components mean opaque.
    const double alpha = components.size() > *channels ? components[*channels] : 1.0;
    switch (*channels) {
    case 1:
        return Color { deviceRGBSpace, { components[0], components[0], components[0], alpha } };
    case 3:
        return Color { deviceRGBSpace, { components[0], components[1], components[2], alpha } };
    case 4: {
        // Black scales what each ink leaves: cyan 0.2 with black 0.5 gives red (1 - 0.2) * (1 -
        // 0.5) = 0.4.
        const double k = components[3];
        return Color { deviceRGBSpace,
            { (1.0 - components[0]) * (1.0 - k), (1.0 - components[1]) * (1.0 - k), (1.0 - components[2]) * (1.0 - k),
                alpha } };
    }
    default:
        return std::nullopt;
    }
}

// Spaces aren't converted here, so equal components in two RGB spaces paint alike.
QColor Color::toQColor() const
{
    // Stored components may lie outside 0 to 1, so each is cut to the nearer end: 1.2 paints as 1
    // and -0.1 as 0.
    auto clamp = [](double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); };
    const qsizetype n = components.size();
    if (n == 2)
        return QColor::fromRgbF(float(clamp(components[0])), float(clamp(components[0])),
            float(clamp(components[0])), float(clamp(components[1])));
    if (n == 1)
        return QColor::fromRgbF(float(clamp(components[0])), float(clamp(components[0])), float(clamp(components[0])));
    // Must come before the n >= 3 test, which would otherwise take the first four CMYK components
    // as red, green, blue and alpha.
    if (n == 5) // CMYK with alpha
        return QColor::fromCmykF(float(clamp(components[0])), float(clamp(components[1])),
            float(clamp(components[2])), float(clamp(components[3])), float(clamp(components[4])));
    if (n >= 3)
        return QColor::fromRgbF(float(clamp(components[0])), float(clamp(components[1])),
            float(clamp(components[2])), n >= 4 ? float(clamp(components[3])) : 1.0f);
    // With no components at all, the colour paints as opaque black.
    return QColor(Qt::black);
}

}
