#include "Platform/Layers/TextLayer.h"

#include "Platform/Layers/Transaction.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kiteline {

namespace {

// QTextLine keeps widths in 26.6 fixed point; wider than this is "no limit".
constexpr double widestLine = 1.0e7;

Qt::Alignment alignment(TextLayer::AlignmentMode mode)
{
    switch (mode) {
    case TextLayer::AlignmentMode::left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextLayer::AlignmentMode::right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TextLayer::AlignmentMode::center: return Qt::AlignHCenter;
    case TextLayer::AlignmentMode::justified: return Qt::AlignJustify;
    case TextLayer::AlignmentMode::natural: break;
    }
    return Qt::AlignLeft;
}

}

TextLayer::TextLayer()
{
    m_font.setPixelSize(36);
    m_textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TextLayer::~TextLayer() = default;

void TextLayer::setString(const QString& string)
{
    if (assign(m_string, string, LayerKey::string))
        invalidateLayout();
}

void TextLayer::setFont(const QFont& font)
{
    if (font == m_font && font.resolveMask() == m_font.resolveMask())
        return;
    m_font = font;
    invalidateLayout();
    didChange(LayerKey::font);
}

void TextLayer::setForegroundColor(const std::optional<Color>& color) { assign(m_foregroundColor, color, LayerKey::foregroundColor); }

void TextLayer::setAlignmentMode(AlignmentMode mode)
{
    if (assign(m_alignmentMode, mode, LayerKey::alignmentMode))
        invalidateLayout();
}

void TextLayer::setWrapped(bool wrapped)
{
    if (assign(m_wrapped, wrapped, LayerKey::wrapped))
        invalidateLayout();
}

namespace {

// QTextOption has no equality; these are the fields a layout reads.
bool sameOption(const QTextOption& a, const QTextOption& b)
{
    return a.alignment() == b.alignment() && a.wrapMode() == b.wrapMode() && a.flags() == b.flags()
        && a.useDesignMetrics() == b.useDesignMetrics() && a.tabStopDistance() == b.tabStopDistance()
        && a.tabs() == b.tabs() && a.textDirection() == b.textDirection();
}

}

void TextLayer::setTextOption(const QTextOption& option)
{
    // Content refreshes set the same option again; keeping the layout spares laying the text out.
    if (sameOption(option, m_textOption))
        return;
    m_textOption = option;
    invalidateLayout();
    didChange(LayerKey::string);
}

void TextLayer::invalidateLayout()
{
    m_layout.reset();
    m_layoutWidth = -1.0;
}

std::optional<Animation> TextLayer::actionForKey(LayerKey key) const
{
    if (key == LayerKey::foregroundColor) {
        Animation animation;
        animation.key = key;
        animation.duration = Transaction::animationDuration();
        return animation;
    }
    return Layer::actionForKey(key);
}

AnimatedValue TextLayer::modelValue(LayerKey key) const
{
    if (key == LayerKey::foregroundColor)
        return m_foregroundColor ? AnimatedValue(m_foregroundColor->toQColor()) : AnimatedValue(QColor());
    return Layer::modelValue(key);
}

const std::optional<Color>* TextLayer::colorProperty(LayerKey key) const
{
    return key == LayerKey::foregroundColor ? &m_foregroundColor : Layer::colorProperty(key);
}

const QTextLayout& TextLayer::layout() const
{
    const double width = bounds().width();
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    m_layout = std::make_unique<QTextLayout>(m_string, m_font);
    QTextOption option = m_textOption;
    option.setAlignment(alignment(m_alignmentMode));
    if (!m_wrapped)
        option.setWrapMode(QTextOption::NoWrap);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const double lineWidth = width > 0.0 ? std::min(width, widestLine) : 0.0;
    double y = 0.0;
    double widest = 0.0;
    m_layout->beginLayout();
    // Every line takes at least one character; the bound only guards against a stalled layout.
    for (qsizetype guard = m_string.size() + 1; guard >= 0; --guard) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout->endLayout();
    m_layoutWidth = width;
    m_layoutSize = QSizeF(widest, y);
    return *m_layout;
}

double TextLayer::laidOutHeight() const
{
    if (m_string.isEmpty())
        return 0.0;
    layout();
    return m_layoutSize.height();
}

void TextLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    std::optional<QColor> color = presentedColor(LayerKey::foregroundColor);
    if (!color || color->alpha() == 0)
        return;
    if (context.desaturate)
        color = desaturated(*color);
    const QTextLayout& text = layout();
    const QRectF box = bounds();
    const bool overflows = m_layoutSize.height() > box.height() || m_layoutSize.width() > box.width();
    if (overflows) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    painter.setPen(*color);
    text.draw(&painter, box.topLeft());
    if (overflows)
        painter.restore();
}

}
