/*
 * Translates the enumerations of a node style to names, and back from names or raw numbers, and
 * compares whole styles. The name functions are the one source of the spellings, which the stored
 * one-key forms use as keys, so renaming a case there changes the stored data. Input that is not
 * known is treated differently by each reader: a shape name falls back to roundedRect, a stroke
 * name throws, and a raw number gives none.
 */
#include "Model/Project/NodeStyle/NodeStyle.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

namespace kiteline {

QString name(NodeShape shape)
{
    // With no default label, a compiler can warn about a case that was added but not named; the
    // return after the switch serves values outside the enumeration.
    switch (shape) {
    case NodeShape::underline: return QStringLiteral("underline");
    case NodeShape::rect: return QStringLiteral("rect");
    case NodeShape::roundedRect: return QStringLiteral("roundedRect");
    case NodeShape::ellipse: return QStringLiteral("ellipse");
    case NodeShape::cloud: return QStringLiteral("cloud");
    case NodeShape::embedded: return QStringLiteral("embedded");
    case NodeShape::pill: return QStringLiteral("pill");
    case NodeShape::hexagon: return QStringLiteral("hexagon");
    case NodeShape::octagon: return QStringLiteral("octagon");
    case NodeShape::triangle: return QStringLiteral("triangle");
    case NodeShape::diamond: return QStringLiteral("diamond");
    }
    return QStringLiteral("roundedRect");
}

// Never fails: "pill", "Rect" and an empty string all give roundedRect, since the comparison is
// exact and everything unmatched falls through to the last line.
NodeShape nodeShapeFromName(const QString& name)
{
    // The stored name form never brought back the four shapes without an outline of their own.
    if (name == QLatin1String("underline"))
        return NodeShape::underline;
    if (name == QLatin1String("rect"))
        return NodeShape::rect;
    if (name == QLatin1String("ellipse"))
        return NodeShape::ellipse;
    if (name == QLatin1String("cloud"))
        return NodeShape::cloud;
    if (name == QLatin1String("triangle"))
        return NodeShape::triangle;
    if (name == QLatin1String("diamond"))
        return NodeShape::diamond;
    return NodeShape::roundedRect;
}

QString name(StrokeStyle style)
{
    switch (style) {
    case StrokeStyle::solid: return QStringLiteral("solid");
    case StrokeStyle::dashed: return QStringLiteral("dashed");
    case StrokeStyle::dashed2: return QStringLiteral("dashed2");
    case StrokeStyle::dashed3: return QStringLiteral("dashed3");
    case StrokeStyle::dotted: return QStringLiteral("dotted");
    }
    return QStringLiteral("solid");
}

StrokeStyle strokeStyleFromString(const QString& string)
{
    // Searching through name() keeps the spellings in one place, so a new stroke style only needs
    // its name and its entry in the table.
    for (StrokeStyle style : allStrokeStyles) {
        if (string == name(style))
            return style;
    }
    KL_THROW("init(string:)", QStringLiteral("Can not create stroke style from: ") + string);
}

std::optional<StrokeStyle> strokeStyleFromRawValue(qint64 rawValue)
{
    // Comparing with the listed cases, instead of casting, keeps a number without a case from
    // becoming a StrokeStyle.
    for (StrokeStyle style : allStrokeStyles) {
        if (static_cast<qint64>(style) == rawValue)
            return style;
    }
    return std::nullopt;
}

std::optional<StrokeThickness> strokeThicknessFromRawValue(qint64 rawValue)
{
    // The range is checked before the cast, so 6 is the last step accepted; these bounds must
    // follow the enumeration if it grows.
    if (rawValue < 0 || rawValue > 6)
        return std::nullopt;
    return static_cast<StrokeThickness>(rawValue);
}

QString name(ImagePosition position)
{
    switch (position) {
    case ImagePosition::above: return QStringLiteral("above");
    case ImagePosition::trailing: return QStringLiteral("trailing");
    case ImagePosition::below: return QStringLiteral("below");
    case ImagePosition::leading: return QStringLiteral("leading");
    }
    return QStringLiteral("trailing");
}

// Compares userOverrides too, so two styles that look the same but differ in their overrides are
// unequal. A new field must be added here, or changes to it go unnoticed.
bool operator==(const NodeStyle& a, const NodeStyle& b)
{
    return a.borderWidth == b.borderWidth && a.borderColor == b.borderColor && a.fillColor == b.fillColor
        && a.borderStyle == b.borderStyle && a.branchColor == b.branchColor && a.branchStyle == b.branchStyle
        && a.branchWidth == b.branchWidth && a.textColor == b.textColor && a.textAlignment == b.textAlignment
        && a.font == b.font && a.userOverrides == b.userOverrides && a.isUnderlined == b.isUnderlined
        && a.isStrikeThrough == b.isStrikeThrough && a.imagePosition == b.imagePosition;
}

}
