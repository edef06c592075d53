/*
 * Makes cursors from stock shapes or picture files and sets them on widgets; an unreadable picture
 * gives the arrow, and a null view is ignored.
 */
#include "Platform/Widgets/Cursor.h"

#include <QPixmap>
#include <QWidget>

namespace kiteline::Cursor {

QCursor arrow() { return QCursor(Qt::ArrowCursor); }

QCursor closedHand() { return QCursor(Qt::ClosedHandCursor); }

QCursor fromImage(const QString& path, QPoint hotSpot)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return arrow();
    return QCursor(picture, hotSpot.x(), hotSpot.y());
}

void set(QWidget* view, const QCursor& cursor)
{
    if (view)
        view->setCursor(cursor);
}

}
