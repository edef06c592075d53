#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace kiteline {

// The application's symbol image of that name (the resource ":/symbols/<name>.svg") drawn at
// `size` points with `scale` pixels a point, so it stays sharp on dense screens; symbols are
// black on transparent, to be tinted. A null image when there is no such symbol or the size is empty.
QImage symbolImage(const QString& name, const QSizeF& size, qreal scale = 2.0);

}
