#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QImage>
#include <QList>
#include <QSizeF>

namespace kiteline {

// The colours a style's swatch strip shows, darkest first: the background, the root fill and the
// stroke colours of the first six palette entries, sorted by brightness.
QList<Color> paletteSwatchColors(const ProjectStyle& style);

// A strip of square swatches, one per colour of `paletteSwatchColors`, from the left edge without
// gaps, each as wide and as high as the size's width over the number of colours and standing on
// the bottom edge; whatever lies above the image is cut off. `scale` pixels a point.
QImage paletteSwatchImage(const ProjectStyle& style, const QSizeF& size, qreal scale = 2.0);

}
