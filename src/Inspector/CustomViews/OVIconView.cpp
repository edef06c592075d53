/*
 * Keeps an image and repaints when it is replaced; the drawn size allows for the device pixel
 * ratio, so 64 pixels at ratio 2 cover 32 points.
 */
#include "Inspector/CustomViews/OVIconView.h"

#include <QPainter>

namespace kiteline {

OVIconView::OVIconView(QWidget* parent)
    : OVView(parent)
{
}

void OVIconView::setIcon(const QImage& icon)
{
    m_icon = icon;
    update();
}

void OVIconView::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(toWidget(QRectF(QPointF(0, 0), m_icon.deviceIndependentSize())), m_icon);
}

}
