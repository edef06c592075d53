#pragma once

#include <QImage>
#include <QWidget>

// A view's own drawing on a transparent image, without any window background behind it.
inline QImage drawingOf(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
