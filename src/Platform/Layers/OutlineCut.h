#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace kiteline {

// The part of a filled outline that can show in a rectangle, for filling only there.
//
// Qt's rasterizer walks every edge of an outline, however much of it lies outside the picture
// or the clip, so a long stroke costs its whole length wherever it is painted. The cut keeps
// what lies inside `area` exactly as the raster engine would fill it (its curves flattened as
// the engine flattens them at `flatness`, the largest distance from the curve in the outline's
// units), and moves everything outside onto the area's edge, where it still winds around the
// inside as before. Filled with the non-zero rule under the same transform, the cut paints the
// pixels inside `area` that the whole outline paints, to the bit; keep `area` a device pixel or
// more beyond what is painted so the moved edges' own pixels are not among them.
//
// `into` is emptied first; its storage is reused.
void cutOutline(const QPainterPath& outline, const QRectF& area, double flatness, QPainterPath& into);

// Qt's raster engine flattens curves to within a quarter of a device pixel.
constexpr double rasterFlatnessInPixels = 0.25;

// The scale the raster engine takes a painter's transform to have, for flattening curves and for
// telling thin pens; none for transforms that rotate, shear or project, whose flattening the cut
// does not follow.
std::optional<double> rasterScale(const QTransform& transform);

}
