#include "Platform/Layers/TextLayer.h"

#include "Platform/Layers/Transaction.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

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
    // A new QFont is the application's font of the moment, which may have changed since the
    // shared default was made.
    QFont font;
    font.setPixelSize(36);
    if (!(font == m_style->font && font.resolveMask() == m_style->font.resolveMask()))
        m_style = styleWith(&Style::font, font);
}

TextLayer::~TextLayer() = default;

std::shared_ptr<const TextLayer::Style> TextLayer::defaultStyle()
{
    static const std::shared_ptr<const Style> style = [] {
        Style made;
        made.font.setPixelSize(36);
        made.textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return std::make_shared<const Style>(made);
    }();
    return style;
}

void TextLayer::setString(const QString& string)
{
    if (assign(m_string, string, LayerKey::string))
        invalidateLayout();
}

void TextLayer::setFont(const QFont& font)
{
    if (font == m_style->font && font.resolveMask() == m_style->font.resolveMask())
        return;
    m_style = styleWith(&Style::font, font);
    invalidateLayout();
    didChange(LayerKey::font);
}

void TextLayer::setForegroundColor(const std::optional<Color>& color)
{
    if (color == m_style->foregroundColor)
        return;
    willChange(LayerKey::foregroundColor);
    m_style = styleWith(&Style::foregroundColor, color);
    didChange(LayerKey::foregroundColor);
}

void TextLayer::setAlignmentMode(AlignmentMode mode)
{
    if (mode == m_style->alignmentMode)
        return;
    willChange(LayerKey::alignmentMode);
    m_style = styleWith(&Style::alignmentMode, mode);
    didChange(LayerKey::alignmentMode);
    invalidateLayout();
}

void TextLayer::setWrapped(bool wrapped)
{
    if (wrapped == m_style->wrapped)
        return;
    willChange(LayerKey::wrapped);
    m_style = styleWith(&Style::wrapped, wrapped);
    didChange(LayerKey::wrapped);
    invalidateLayout();
}

void TextLayer::setAllowsFontSubpixelQuantization(bool value)
{
    if (value != m_style->allowsFontSubpixelQuantization)
        m_style = styleWith(&Style::allowsFontSubpixelQuantization, value);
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

bool TextLayer::Style::operator==(const Style& b) const
{
    const Style& a = *this;
    return a.font == b.font && a.font.resolveMask() == b.font.resolveMask() && a.foregroundColor == b.foregroundColor
        && sameOption(a.textOption, b.textOption) && a.alignmentMode == b.alignmentMode && a.wrapped == b.wrapped
        && a.allowsFontSubpixelQuantization == b.allowsFontSubpixelQuantization;
}

void TextLayer::setTextOption(const QTextOption& option)
{
    // Content refreshes set the same option again; keeping the layout spares laying the text out.
    if (sameOption(option, m_style->textOption))
        return;
    m_style = styleWith(&Style::textOption, option);
    invalidateLayout();
    didChange(LayerKey::string);
}

void TextLayer::invalidateLayout() { m_laidOut.store(nullptr, std::memory_order_release); }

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
        return m_style->foregroundColor ? AnimatedValue(m_style->foregroundColor->toQColor()) : AnimatedValue(QColor());
    return Layer::modelValue(key);
}

const std::optional<Color>* TextLayer::colorProperty(LayerKey key) const
{
    return key == LayerKey::foregroundColor ? &m_style->foregroundColor : Layer::colorProperty(key);
}

struct TextLayer::LaidOutText {
    // The bounds' width the text was laid out at.
    double width = -1.0;
    // The widest line and the height of all lines.
    QSizeF size;
    // In layout coordinates, in the fonts of the thread that laid them out.
    QList<QGlyphRun> runs;
    // Every run is in the layer's own font, so another thread may draw the same glyphs with its
    // own copy of that font.
    bool allInOwnFont = true;
    // Underlined, overlined or struck out: no runs are kept.
    bool decorated = false;
};

namespace {

bool onMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// A font shares its engines with its copies, and engines are not for two threads at once: this
// thread's own font and raw font for a font of the layers, made from its description.
struct ThreadFont {
    QFont font;
    QRawFont raw;
};

const ThreadFont& threadFont(const QFont& font)
{
    thread_local QHash<QString, ThreadFont> fonts;
    const QString key = font.toString();
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        ThreadFont made;
        made.font.fromString(key);
        made.font.setStyleStrategy(font.styleStrategy());
        made.font.setHintingPreference(font.hintingPreference());
        made.raw = QRawFont::fromFont(made.font);
        it = fonts.insert(key, made);
    }
    return *it;
}

}

void TextLayer::layOutInto(QTextLayout& layout, LaidOutText& laid) const
{
    const double width = bounds().width();
    QTextOption option = m_style->textOption;
    option.setAlignment(alignment(m_style->alignmentMode));
    if (!m_style->wrapped)
        option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    const double lineWidth = width > 0.0 ? std::min(width, widestLine) : 0.0;
    double y = 0.0;
    double widest = 0.0;
    layout.beginLayout();
    // Every line takes at least one character; the bound only guards against a stalled layout.
    for (qsizetype guard = m_string.size() + 1; guard >= 0; --guard) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    laid.width = width;
    laid.size = QSizeF(widest, y);
}

std::shared_ptr<const TextLayer::LaidOutText> TextLayer::layOut(const QFont& font) const
{
    auto laid = std::make_shared<LaidOutText>();
    QTextLayout layout(m_string, font);
    layOutInto(layout, *laid);
    // QPainter draws the lines of a run elsewhere than a layout does: such text is laid out
    // at each paint, as it always was.
    laid->decorated = font.underline() || font.overline() || font.strikeOut();
    if (laid->decorated)
        return laid;
    laid->runs = layout.glyphRuns();
    // This thread's raw font of the same description has the same engine as the layout's.
    const QRawFont& own = threadFont(font).raw;
    for (const QGlyphRun& run : std::as_const(laid->runs))
        laid->allInOwnFont = laid->allInOwnFont && run.rawFont() == own;
    return laid;
}

const TextLayer::LaidOutText& TextLayer::laidOut() const
{
    std::shared_ptr<const LaidOutText> laid = m_laidOut.load(std::memory_order_acquire);
    if (!laid || laid->width != bounds().width()) {
        laid = layOut(m_style->font);
        m_laidOut.store(laid, std::memory_order_release);
    }
    // The layer holds it until the next change, made on this thread.
    return *laid;
}

double TextLayer::laidOutHeight() const
{
    if (m_string.isEmpty())
        return 0.0;
    return laidOut().size.height();
}

void TextLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    std::optional<QColor> color = presentedColor(LayerKey::foregroundColor);
    if (!color || color->alpha() == 0)
        return;
    if (context.desaturate)
        color = desaturated(*color);
    // The main thread keeps what it lays out; another thread draws the kept runs in its own copy
    // of the font, or lays the text out for itself when none are kept for this width.
    std::shared_ptr<const LaidOutText> laid;
    const bool main = onMainThread();
    if (main) {
        laidOut();
        laid = m_laidOut.load(std::memory_order_acquire);
    } else {
        laid = m_laidOut.load(std::memory_order_acquire);
        if (!laid || laid->width != bounds().width() || !laid->allInOwnFont)
            laid = layOut(threadFont(m_style->font).font);
    }
    const QRectF box = bounds();
    const bool overflows = laid->size.height() > box.height() || laid->size.width() > box.width();
    if (overflows) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    painter.setPen(*color);
    if (laid->decorated) {
        QTextLayout layout(m_string, main ? m_style->font : threadFont(m_style->font).font);
        LaidOutText again;
        layOutInto(layout, again);
        layout.draw(&painter, box.topLeft());
    }
    const QRawFont* own = main || !laid->allInOwnFont ? nullptr : &threadFont(m_style->font).raw;
    for (const QGlyphRun& run : laid->runs) {
        if (own) {
            QGlyphRun mine = run;
            mine.setRawFont(*own);
            painter.drawGlyphRun(box.topLeft(), mine);
        } else {
            painter.drawGlyphRun(box.topLeft(), run);
        }
    }
    if (overflows)
        painter.restore();
}

}
