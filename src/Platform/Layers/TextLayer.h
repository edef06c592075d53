#pragma once

#include "Platform/Layers/Layer.h"

#include <QFont>
#include <QString>
#include <QTextOption>

#include <atomic>
#include <memory>

class QTextLayout;

namespace kiteline {

// A layer that draws a text from the top of its bounds, clipped to them. Lines break at line
// separators (U+2028) and paragraph separators, and, while `isWrapped`, at the width of the bounds
// as the text option's wrap mode says. The text is laid out into glyph runs when it is first drawn
// or asked for on the main thread, and they are kept until the text, the font, the options or the
// width change. Other threads draw the kept runs with fonts of their own and never change them.
// Defaults: no text, a 36-pixel system font, opaque white, natural alignment, not wrapped.
class TextLayer : public Layer
{
public:
    enum class AlignmentMode : quint8 { natural, left, right, center, justified };

    TextLayer();
    ~TextLayer() override;

    const QString& string() const { return m_string; }
    void setString(const QString& string);
    const QFont& font() const { return m_style->font; }
    void setFont(const QFont& font);
    const std::optional<Color>& foregroundColor() const { return m_style->foregroundColor; }
    void setForegroundColor(const std::optional<Color>& color);
    AlignmentMode alignmentMode() const { return m_style->alignmentMode; }
    void setAlignmentMode(AlignmentMode mode);
    bool isWrapped() const { return m_style->wrapped; }
    void setWrapped(bool wrapped);
    // Wrap mode and other text flags of the layout; alignment and wrapping come from this layer.
    const QTextOption& textOption() const { return m_style->textOption; }
    void setTextOption(const QTextOption& option);
    // Kept for callers that set it; glyph positions are Qt's.
    bool allowsFontSubpixelQuantization() const { return m_style->allowsFontSubpixelQuantization; }
    void setAllowsFontSubpixelQuantization(bool value);

    // The height of all lines laid out at the width of the bounds.
    double laidOutHeight() const;

protected:
    bool drawsOwnContent() const override { return !m_string.isEmpty(); }
    bool clipsOwnDrawing() const override { return false; }
    void drawContent(QPainter& painter, const LayerDrawContext& context) const override;
    // The runs are laid out on the main thread before a concurrent pass; other threads draw them
    // in fonts of their own.
    void prepareToDraw() const override
    {
        if (!m_string.isEmpty())
            laidOut();
    }
    AnimatedValue modelValue(LayerKey key) const override;
    const std::optional<Color>* colorProperty(LayerKey key) const override;
    std::optional<Animation> actionForKey(LayerKey key) const override;

private:
    struct LaidOutText;
    // The kept runs, laid out now when there are none for the current width (main thread only).
    const LaidOutText& laidOut() const;
    // The text laid out at the bounds' width in `font`.
    std::shared_ptr<const LaidOutText> layOut(const QFont& font) const;
    void layOutInto(QTextLayout& layout, LaidOutText& laid) const;
    void invalidateLayout();

    // How the text is set, shared by the layers that set it alike (a canvas's labels come in the
    // few styles of its levels): a change makes the new style or finds it among the last ones made.
    struct Style {
        QFont font;
        std::optional<Color> foregroundColor = layerWhite();
        QTextOption textOption;
        AlignmentMode alignmentMode = AlignmentMode::natural;
        bool wrapped = false;
        bool allowsFontSubpixelQuantization = false;
        // Exact: a style found must hold the very values set (QFont's own comparison leaves out
        // which properties were set, QTextOption has none).
        bool operator==(const Style& other) const;
    };
    static std::shared_ptr<const Style> defaultStyle();
    // The style with one field changed, shared with the layers that hold the same.
    template <typename T>
    std::shared_ptr<const Style> styleWith(T Style::*field, const T& value) const
    {
        Style changed = *m_style;
        changed.*field = value;
        return sharedValue(changed);
    }

    QString m_string;
    std::shared_ptr<const Style> m_style = defaultStyle();

    // Replaced whole, never changed in place: a painter on another thread keeps what it loaded.
    mutable std::atomic<std::shared_ptr<const LaidOutText>> m_laidOut;
};

}
