#pragma once

#include "Model/Project/ProjectStyles/PaletteEntry.h"
#include "Platform/Values/Color.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace kiteline {

// colorFromRGBAString(_:): "{r, g, b, a}" (or the same in square brackets) as an sRGB colour of
// the first four numbers. Anything else, fewer than four numbers included, gives opaque
// calibrated magenta. Never fails.
Color colorFromRGBAString(const QString& text);

// The calibrated RGB colour of the lowest 24 bits of 0xRRGGBB, each byte over 255, alpha 1.
Color calibratedColorFromRGB(qint64 rgb);

// PaletteEntry(fillRGB:strokeRGB:).
PaletteEntry paletteEntry(qint64 fillRGB, qint64 strokeRGB);

// paletteEntries(from:): one entry per colour, with the colour as both fill and stroke.
QList<PaletteEntry> paletteEntries(const QList<Color>& colors);

}
