/*
 * Builds colours and palette pairs from brace-style number text, packed integers and plain colour
 * lists. Unusable text yields a fallback colour, so no caller has to handle an error.
 */
#include "Model/Project/ProjectStyles/ColorConstructors.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kiteline {

Color colorFromRGBAString(const QString& text)
{
    // Swapping the braces makes the text a JSON array: "{0.5, 0, 1, 1}" becomes "[0.5, 0, 1, 1]".
    QString bracketed = text;
    bracketed.replace(QLatin1Char('{'), QLatin1Char('[')).replace(QLatin1Char('}'), QLatin1Char(']'));
    const QByteArray utf8 = bracketed.toUtf8();
    // With exceptions switched off, malformed text gives a discarded value, which is not an array
    // and so ends in the fallback.
    const nlohmann::json parsed = nlohmann::json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);

    bool decoded = parsed.is_array() && parsed.size() >= 4;
    QList<double> numbers;
    if (decoded) {
        // Elements past the fourth are checked too, though unused: "[0, 0, 0, 1, true]" is
        // refused.
        for (const nlohmann::json& element : parsed) {
            if (!element.is_number()) {
                decoded = false;
                break;
            }
            const double value = element.get<double>();
            if (!std::isfinite(value)) {
                decoded = false;
                break;
            }
            numbers.append(value);
        }
    }
    if (!decoded)
        return Color::calibratedRGB(1.0, 0.0, 1.0, 1.0);
    return Color::sRGB(numbers[0], numbers[1], numbers[2], numbers[3]);
}

Color calibratedColorFromRGB(qint64 rgb)
{
    // The masks drop bits above the low 24; 0xFF8000 gives 1.0, 128/255 (about 0.502) and 0.0.
    const double red = double((rgb >> 16) & 0xFF) / 255.0;
    const double green = double((rgb >> 8) & 0xFF) / 255.0;
    const double blue = double(rgb & 0xFF) / 255.0;
    return Color::calibratedRGB(red, green, blue, 1.0);
}

PaletteEntry paletteEntry(qint64 fillRGB, qint64 strokeRGB)
{
    return PaletteEntry { calibratedColorFromRGB(fillRGB), calibratedColorFromRGB(strokeRGB) };
}

QList<PaletteEntry> paletteEntries(const QList<Color>& colors)
{
    QList<PaletteEntry> entries;
    entries.reserve(colors.size());
    for (const Color& color : colors)
        entries.append(PaletteEntry { color, color });
    return entries;
}

}
