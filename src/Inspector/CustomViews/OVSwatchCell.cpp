/*
 * Paints a colour with a one-point frame and reports a mouse press to the owner, which does the
 * actual picking.
 */
#include "Inspector/CustomViews/OVSwatchCell.h"

#include "Graphics/Color+Brightness.h"
#include "Inspector/CustomViews/OVColorWellSwatchViewController.h"
#include "Views/ViewDrawing.h"

#include <QMouseEvent>
#include <QPainter>

namespace kiteline {

OVSwatchCell::OVSwatchCell(QWidget* parent)
    : QWidget(parent)
{
}

void OVSwatchCell::setSwatchColor(const Color& color)
{
    m_swatchColor = color;
    update();
}

void OVSwatchCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(0, 0, width(), height());
    // The fill covers the whole cell, so the frame has to be painted after it.
    painter.fillRect(bounds, m_swatchColor.toQColor());
    const QColor frame = withBrightness(m_swatchColor, 0.75).toQColor();
    for (const QRectF& strip : frameRects(bounds, 1.0))
        painter.fillRect(strip, frame);
}

void OVSwatchCell::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The owner is held weakly and may be unset or destroyed; the press is then accepted without
    // effect.
    if (m_owner)
        m_owner->swatchCellWasPicked(this);
}

}
