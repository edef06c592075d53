/*
 * Paints a line and a wrapped caption from a style that is filled from the view's appearance at
 * construction and again when that appearance changes. Both rectangles are worked out in the
 * divider's own coordinates; painting aligns them to pixels first and converts them to widget
 * coordinates last.
 */
#include "Inspector/CustomViews/OVLabeledDivider.h"

#include "Inspector/CustomViews/DividerColor.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewDrawing.h"

#include <QPainter>

namespace kiteline {

namespace {

// The caption wraps at the width less a fixed 10 points, whatever the left margin is.
constexpr qreal captionWidthReduction = 10.0;

}

OVLabeledDivider::OVLabeledDivider(QWidget* parent)
    : OVView(parent)
    , m_style(defaultStyle(this))
{
}

OVLabeledDivider::Style OVLabeledDivider::defaultStyle(const OVView* view)
{
    Style style;
    style.bottomBorderColor = dividerColor(view);
    style.textColor = SystemColors::labelColor(view);
    return style;
}

QRectF OVLabeledDivider::lineRect() const { return QRectF(0, 0, width(), m_style.bottomBorderHeight); }

QRectF OVLabeledDivider::captionRect() const
{
    // At width 200 the text wraps at 190 and, with the default margin of 10, ends at the right
    // edge. The height is measured at this same width, so more lines make a taller rectangle.
    const qreal wrapWidth = width() - captionWidthReduction;
    return QRectF(m_style.labelMarginLeft, m_style.labelBaseline, wrapWidth,
        textHeight(m_title, systemFontOfSize(smallSystemFontSize), wrapWidth));
}

void OVLabeledDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(toWidget(centerScanRect(lineRect())), m_style.bottomBorderColor);
    drawText(painter, m_title, systemFontOfSize(smallSystemFontSize), m_style.textColor, Qt::AlignLeft,
        toWidget(centerScanRect(captionRect())));
}

void OVLabeledDivider::viewDidChangeEffectiveAppearance() { m_style = defaultStyle(this); }

}
