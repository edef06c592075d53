#pragma once
// Readable colours and fonts in failure messages, and the colour notations the themes are written in.

#include "Platform/Values/Color.h"
#include "Platform/Values/Font.h"

#include <QtGlobal>

#include <iomanip>
#include <ostream>

namespace kiteline {

inline void PrintTo(const Color& color, std::ostream* os)
{
    *os << color.colorSpaceName.toStdString() << std::setprecision(17) << " (";
    for (qsizetype i = 0; i < color.components.size(); ++i)
        *os << (i ? ", " : "") << color.components[i];
    *os << ')';
}

inline void PrintTo(const Font& font, std::ostream* os)
{
    const char* kind = font.kind == Font::Kind::named ? "named" : font.kind == Font::Kind::system ? "system" : "mono";
    *os << kind << ' ' << font.name.toStdString() << ' ' << font.pointSize << "pt";
}

namespace testcolors {

// cRGB #RRGGBB: calibrated RGB of the three bytes over 255.
inline Color hex(quint32 rgb)
{
    return Color::calibratedRGB(double((rgb >> 16) & 0xFFu) / 255.0, double((rgb >> 8) & 0xFFu) / 255.0,
        double(rgb & 0xFFu) / 255.0, 1.0);
}
// A brace literal of four numbers: plain sRGB.
inline Color literal(double r, double g, double b, double a = 1.0) { return Color::sRGB(r, g, b, a); }
// sRGB from single-precision components, widened.
inline Color floatSRGB(float r, float g, float b) { return Color::sRGB(double(r), double(g), double(b), 1.0); }
inline Color calibratedWhiteRGB() { return Color::calibratedRGB(1.0, 1.0, 1.0, 1.0); }

}

}
