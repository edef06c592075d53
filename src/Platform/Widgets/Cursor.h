#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

class QWidget;

namespace kiteline {

// The pointer shapes a view shows while the pointer is over it.
namespace Cursor {

QCursor arrow();
QCursor closedHand();
// A cursor from a picture file or resource with its hot spot; the arrow when the picture is missing.
QCursor fromImage(const QString& path, QPoint hotSpot);
// Shows `cursor` over `view` (the last one set stays until the next).
void set(QWidget* view, const QCursor& cursor);

}

}
