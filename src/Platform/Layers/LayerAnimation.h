#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>

namespace kiteline {

// The properties of a layer, as actions and animations name them.
enum class LayerKey : quint8 {
    position,
    bounds,
    anchorPoint,
    zPosition,
    hidden,
    opacity,
    masksToBounds,
    cornerRadius,
    backgroundColor,
    borderWidth,
    borderColor,
    shadowColor,
    shadowOpacity,
    shadowOffset,
    shadowRadius,
    contents,
    contentsGravity,
    contentsScale,
    filters,
    // Shape layers.
    path,
    fillColor,
    strokeColor,
    lineWidth,
    lineDashPattern,
    lineDashPhase,
    lineCap,
    lineJoin,
    miterLimit,
    fillRule,
    // Text layers.
    string,
    font,
    foregroundColor,
    alignmentMode,
    wrapped,
    // Gradient layers.
    colors,
    locations,
    startPoint,
    endPoint,
};

// The key's name as property names are written ("position", "bounds", "backgroundColor", ...).
QString name(LayerKey key);

// A value an animation runs through. Colours are paint colours: animations only feed drawing.
// `std::monostate` stands for "the value the layer has" (before the change for a start value,
// the model value for an end value).
using AnimatedValue = std::variant<std::monostate, double, QPointF, QSizeF, QRectF, QColor, QPainterPath>;

// A cubic Bezier easing curve through (0, 0) and (1, 1).
struct TimingFunction {
    double x1 = 0.25;
    double y1 = 0.1;
    double x2 = 0.25;
    double y2 = 1.0;

    static TimingFunction linear() { return { 0.0, 0.0, 1.0, 1.0 }; }
    static TimingFunction easeInEaseOut() { return { 0.42, 0.0, 0.58, 1.0 }; }
    // The curve implicit animations use.
    static TimingFunction defaultCurve() { return { 0.25, 0.1, 0.25, 1.0 }; }

    // The eased progress for a linear progress t in [0, 1].
    double value(double t) const;
};

// What an action asks for: animate `key` from `fromValue` to the layer's new value.
struct Animation {
    LayerKey key = LayerKey::position;
    AnimatedValue fromValue;
    AnimatedValue toValue;
    double duration = 0.25; // seconds
    TimingFunction timing = TimingFunction::defaultCurve();
};

// The value between `from` and `to` at eased progress t; `to` when the two cannot be blended
// (different kinds, paths of different structure).
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t);

}
