#pragma once

#include "Platform/Layers/Layer.h"

#include <QList>
#include <QPainterPath>
#include <QPen>

namespace kiteline {

// A layer that fills and strokes a path given in its own coordinates. The path may reach outside
// the bounds and is not clipped to them. Defaults: black fill, no stroke, line width 1, butt caps,
// miter joins with a limit of 10, the non-zero winding rule.
//
// Dash lengths are in points whatever the line width; a line width of 0 strokes nothing.
// A cosmetic one-pixel pen of `color`.
QPen hairlinePen(const QColor& color);

class ShapeLayer : public Layer
{
public:
    enum class LineCap : quint8 { butt, round, square };
    enum class LineJoin : quint8 { miter, round, bevel };
    enum class FillRule : quint8 { nonZero, evenOdd };
    // Solid strokes thinner than this many device pixels are drawn as hairlines of fainter colour.
    static constexpr double hairlineWidth = 1.0;

    const QPainterPath& path() const { return m_path; }
    // With Layer::prefetchPlacement: the path and stroke fields, ahead of a pass.
    void prefetchStroke() const
    {
        __builtin_prefetch(&m_path);
        __builtin_prefetch(&m_stroke);
    }
    void setPath(QPainterPath path);
    // Builds the path anew in place: `build` gets it emptied with its storage kept, so a layer
    // whose path is rebuilt over and over allocates nothing for it.
    template <typename Build>
    void rebuildPath(Build&& build)
    {
        willChange(LayerKey::path);
        m_path.clear();
        build(m_path);
        m_path.setFillRule(m_stroke->fillRule == FillRule::nonZero ? Qt::WindingFill : Qt::OddEvenFill);
        noteCuttable();
        didChange(LayerKey::path);
    }
    const std::optional<Color>& fillColor() const { return m_stroke->fillColor; }
    void setFillColor(const std::optional<Color>& color);
    const std::optional<Color>& strokeColor() const { return m_stroke->strokeColor; }
    void setStrokeColor(const std::optional<Color>& color);
    double lineWidth() const { return m_stroke->lineWidth; }
    void setLineWidth(double width);
    // Alternating dash and gap lengths in points; empty for a continuous line.
    const QList<double>& lineDashPattern() const { return m_stroke->lineDashPattern; }
    void setLineDashPattern(const QList<double>& pattern);
    double lineDashPhase() const { return m_stroke->lineDashPhase; }
    void setLineDashPhase(double phase);
    LineCap lineCap() const { return m_stroke->lineCap; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return m_stroke->lineJoin; }
    void setLineJoin(LineJoin join);
    // The longest a miter may be, as a multiple of the line width, before the join is bevelled.
    double miterLimit() const { return m_stroke->miterLimit; }
    void setMiterLimit(double limit);
    FillRule fillRule() const { return m_stroke->fillRule; }
    void setFillRule(FillRule rule);

    // How the path is filled and stroked, shared by the shape layers that draw alike (a canvas's
    // outlines and branches come in a few styles).
    struct Stroke {
        std::optional<Color> fillColor = layerBlack();
        std::optional<Color> strokeColor;
        double lineWidth = 1.0;
        QList<double> lineDashPattern;
        double lineDashPhase = 0.0;
        double miterLimit = 10.0;
        LineCap lineCap = LineCap::butt;
        LineJoin lineJoin = LineJoin::miter;
        FillRule fillRule = FillRule::nonZero;
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };
    // Every fill and stroke setting at once, shared with the layers that hold the same: for a
    // layer made later that must hold what another object kept for it.
    const std::shared_ptr<const Stroke>& stroke() const { return m_stroke; }
    void setStroke(const std::shared_ptr<const Stroke>& stroke);
    // The settings shared by the layers that hold the same.
    static std::shared_ptr<const Stroke> sharedStroke(const Stroke& stroke) { return sharedValue(stroke); }
    static std::shared_ptr<const Stroke> defaultStroke();

    std::optional<Animation> actionForKey(LayerKey key) const override;

protected:
    bool drawsOwnContent() const override;
    QRectF ownContentExtent() const override;
    bool contentMayLeaveBounds() const override { return true; }
    const ShapeLayer* asShapeLayer() const override { return this; }
    bool clipsOwnDrawing() const override { return false; }
    void drawContent(QPainter& painter, const LayerDrawContext& context) const override;
    AnimatedValue modelValue(LayerKey key) const override;
    const std::optional<Color>* colorProperty(LayerKey key) const override;

private:
    friend class LayerRenderer;

    // A long path of one open subpath, stroked wider than a hairline, is stroked only where it
    // meets the painted area: cut into exact parts of its lines and curves, the same parts at every
    // paint, and those outside left out. Whether the path can be cut so is noted whenever it is
    // set (its control points' bounds, null when it cannot); painting reads only that, so painters
    // on several threads may stroke the layer at once. An animating path is judged as it is drawn.
    void noteCuttable();
    static QRectF cuttableBounds(const QPainterPath& path);
    // The path to stroke for the painted area: the path itself when it cannot be cut, else its
    // parts that meet the area grown by `reach`, built into `storage`.
    const QPainterPath& strokedPart(const QPainterPath& path, double reach, const LayerDrawContext& context,
        QPainterPath& storage) const;

    // The colour of the stroke when it is drawn as a hairline at this device scale (a solid line
    // narrower than a device pixel, without fill); none otherwise.
    std::optional<QColor> hairlineColor(const LayerDrawContext& context) const;
    std::optional<QColor> hairlineOf(QColor stroke, double width, const LayerDrawContext& context) const;
    // The path to draw, the presented one while the path animates, with the fill rule applied.
    QPainterPath drawnPath() const;

    template <typename T>
    void assignStroke(T Stroke::*field, const T& value, LayerKey key)
    {
        if ((*m_stroke).*field == value)
            return;
        willChange(key);
        Stroke changed = *m_stroke;
        changed.*field = value;
        m_stroke = sharedValue(changed);
        didChange(key);
    }

    QPainterPath m_path;
    std::shared_ptr<const Stroke> m_stroke = defaultStroke();
    QRectF m_cuttableBounds;
};

}
