/*
 * Compares theme values and derives the swatch lists for the colour wells. The lists read
 * `defaults` alone, so edits to `current` leave them unchanged.
 */
#include "Model/Project/ProjectStyles/ProjectStyle.h"

namespace kiteline {

bool operator==(const ProjectStyle::Values& a, const ProjectStyle::Values& b)
{
    // A field added to Values must be added here too, or two differing themes compare equal.
    // Palette order counts.
    return a.backgroundColor == b.backgroundColor && a.rootNodeStyle == b.rootNodeStyle
        && a.mainNodeStyle == b.mainNodeStyle && a.dynamicMainNodeColors == b.dynamicMainNodeColors
        && a.subNodeStyle == b.subNodeStyle && a.rootNodeShape == b.rootNodeShape
        && a.mainNodeShape == b.mainNodeShape && a.subNodeShape == b.subNodeShape && a.palette == b.palette;
}

namespace {

// A palette shorter than `count` gives fewer strokes, not padding.
QList<Color> firstStrokes(const QList<PaletteEntry>& palette, qsizetype count)
{
    QList<Color> strokes;
    for (qsizetype i = 0; i < palette.size() && i < count; ++i)
        strokes.append(palette[i].strokeColor);
    return strokes;
}

}

QList<Color> ProjectStyle::borderColorSwatches() const
{
    if (defaults.dynamicMainNodeColors)
        return firstStrokes(defaults.palette, 5);
    // The root colour follows up to four strokes: a palette of two gives three swatches.
    // Duplicates stay.
    QList<Color> swatches = firstStrokes(defaults.palette, 4);
    swatches.append(defaults.rootNodeStyle.borderColor);
    return swatches;
}

QList<Color> ProjectStyle::fillColorSwatches() const
{
    if (defaults.dynamicMainNodeColors)
        return firstStrokes(defaults.palette, 5);
    QList<Color> swatches = firstStrokes(defaults.palette, 4);
    swatches.append(defaults.rootNodeStyle.fillColor);
    return swatches;
}

QList<Color> ProjectStyle::backgroundColorSwatches() const
{
    // Unlike the other two lists, this one ignores dynamicMainNodeColors and ends with the
    // background in both cases.
    QList<Color> swatches = firstStrokes(defaults.palette, 4);
    swatches.append(defaults.backgroundColor);
    return swatches;
}

}
