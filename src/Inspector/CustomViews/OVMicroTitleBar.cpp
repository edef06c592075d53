/*
 * Paints a centred title and a line along the bottom from a style that follows the view's
 * appearance until setStyle() supplies another. Replacing the title or the style asks for a
 * repaint.
 */
#include "Inspector/CustomViews/OVMicroTitleBar.h"

#include "Inspector/CustomViews/DividerColor.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewDrawing.h"

#include <QPainter>

namespace kiteline {

namespace {

constexpr qreal titleFontSize = 12.0;

}

OVMicroTitleBar::OVMicroTitleBar(QWidget* parent)
    : OVView(parent)
    , m_style(defaultStyle(this))
{
}

OVMicroTitleBar::Style OVMicroTitleBar::defaultStyle(const OVView* view)
{
    return Style { SystemColors::labelColor(view), dividerColor(view) };
}

void OVMicroTitleBar::setStyle(const Style& style)
{
    m_style = style;
    m_ownStyle = true;
    update();
}

void OVMicroTitleBar::setTitle(const QString& title)
{
    m_title = title;
    update();
}

QRectF OVMicroTitleBar::titleRect() const
{
    const QRectF b = bounds();
    // The lower edge sits 5 points below the middle whatever the text height, so in a bar 30 high
    // it is at 10 and further lines grow upwards.
    return QRectF(b.x(), b.y() + b.height() / 2 - 5, b.width(), textHeight(m_title, systemFontOfSize(titleFontSize), b.width()));
}

void OVMicroTitleBar::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    QPainter painter(this);
    drawText(painter, m_title, systemFontOfSize(titleFontSize), m_style.textColor, Qt::AlignHCenter,
        toWidget(centerScanRect(titleRect())));
    painter.fillRect(toWidget(centerScanRect(QRectF(0, 0, width(), 1))), m_style.borderColor);
}

void OVMicroTitleBar::viewDidChangeEffectiveAppearance()
{
    // A style given through setStyle() must survive a change of appearance, so only the default
    // one is rebuilt.
    if (!m_ownStyle)
        m_style = defaultStyle(this);
}

}
