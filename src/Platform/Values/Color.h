#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiteline {

// A colour as documents store it: the name of its colour space and its components, alpha last.
// Two colours are equal only when both the space and every component are exactly the same, so
// the same visible grey in a grey and in an RGB space differs.
struct Color {
    QString colorSpaceName;
    QList<double> components;

    static const QString genericGraySpace; // "kCGColorSpaceGenericGrayGamma2_2"
    static const QString genericRGBSpace;  // "kCGColorSpaceGenericRGB"
    static const QString sRGBSpace;        // "kCGColorSpaceSRGB"
    static const QString deviceRGBSpace;   // "kCGColorSpaceDeviceRGB"
    static const QString deviceGraySpace;  // "kCGColorSpaceDeviceGray"
    static const QString displayP3Space;   // "kCGColorSpaceDisplayP3"
    static const QString extendedSRGBSpace; // "kCGColorSpaceExtendedSRGB"
    static const QString genericCMYKSpace; // "kCGColorSpaceGenericCMYK"
    static const QString linearSRGBSpace;  // "kCGColorSpaceLinearSRGB"

    // The colour spaces colours can be stored in, by name, with their number of colour channels
    // (alpha not counted). Nothing for a name the registry does not know.
    static std::optional<int> channelCount(const QString& colorSpaceName);
    static bool isKnownColorSpace(const QString& colorSpaceName) { return channelCount(colorSpaceName).has_value(); }
    static QStringList knownColorSpaceNames();

    // colorWithRed:green:blue:alpha: gives sRGB; the calibrated constructor the generic RGB space.
    static Color sRGB(double red, double green, double blue, double alpha = 1.0);
    static Color calibratedRGB(double red, double green, double blue, double alpha = 1.0);
    static Color calibratedWhite(double white, double alpha = 1.0);

    // The class colours of the platform the document format began on.
    static Color black();       // calibrated white 0, alpha 1
    static Color white();       // calibrated white 1, alpha 1
    static Color orange();      // calibrated RGB (1, 0.5, 0, 1)
    static Color red();         // calibrated RGB (1, 0, 0, 1)
    static Color magenta();     // calibrated RGB (1, 0, 1, 1)
    static Color clear();       // calibrated white 0, alpha 0
    static Color systemPink();  // fixed sRGB (1.0, 0.176, 0.333, 1.0), so themes can be stored

    bool isValid() const { return !colorSpaceName.isEmpty() && !components.isEmpty(); }
    // The same colour in the device RGB space (colorUsingColorSpace: with the device RGB space): grey
    // spaces repeat their white, RGB spaces keep their components as they are (no colour matching),
    // CMYK is converted naively. None for a colour of an unknown space or with too few components.
    std::optional<Color> toDeviceRGB() const;
    double alpha() const { return components.isEmpty() ? 1.0 : components.last(); }
    // Only for painting: QColor keeps 16 bits a channel.
    QColor toQColor() const;

    friend bool operator==(const Color& a, const Color& b)
    {
        return a.colorSpaceName == b.colorSpaceName && a.components == b.components;
    }
    friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
};

}
