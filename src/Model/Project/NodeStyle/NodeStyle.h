#pragma once

#include "Platform/Values/Color.h"
#include "Platform/Values/Font.h"

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <optional>

namespace kiteline {

// The outline form of a node. The canvas draws every case as its name says.
enum class NodeShape { underline, rect, roundedRect, ellipse, cloud, embedded, pill, hexagon, octagon, triangle, diamond };

// Raw values are the dash and gap lengths in points the canvas draws with; not in case order.
enum class StrokeStyle : qint64 { solid = 0, dashed = 10, dashed2 = 8, dashed3 = 6, dotted = 2 };

enum class StrokeThickness : qint64 { invisible = 0, thinnest = 1, thin = 2, medium = 3, thick = 4, thicker = 5, thickest = 6 };

enum class ImagePosition { above, trailing, below, leading };

// All cases in declaration order, for tables and pickers.
inline constexpr NodeShape allNodeShapes[] = { NodeShape::underline, NodeShape::rect, NodeShape::roundedRect,
    NodeShape::ellipse, NodeShape::cloud, NodeShape::embedded, NodeShape::pill, NodeShape::hexagon,
    NodeShape::octagon, NodeShape::triangle, NodeShape::diamond };
inline constexpr StrokeStyle allStrokeStyles[] = { StrokeStyle::solid, StrokeStyle::dashed, StrokeStyle::dashed2,
    StrokeStyle::dashed3, StrokeStyle::dotted };
inline constexpr ImagePosition allImagePositions[] = { ImagePosition::above, ImagePosition::trailing,
    ImagePosition::below, ImagePosition::leading };

// NodeShape.name: exactly the case name.
QString name(NodeShape shape);
// NodeShape.init(name:): exact match; "embedded", "pill", "hexagon", "octagon" and any other text give
// roundedRect. Never fails.
NodeShape nodeShapeFromName(const QString& name);

// The case name of a stroke style ("solid", "dashed", ...), as the style controls' items are named.
QString name(StrokeStyle style);
// StrokeStyle.init(string:): exact case names only; otherwise throws MessageError
// "... init(string:) - Can not create stroke style from: <text>".
StrokeStyle strokeStyleFromString(const QString& string);
// StrokeStyle.init(rawValue:): none for values outside the table.
std::optional<StrokeStyle> strokeStyleFromRawValue(qint64 rawValue);
inline qint64 rawValue(StrokeStyle style) { return static_cast<qint64>(style); }

// StrokeThickness.init(rawValue:): the step for 0 to 6, none otherwise.
std::optional<StrokeThickness> strokeThicknessFromRawValue(qint64 rawValue);
inline qint64 rawValue(StrokeThickness thickness) { return static_cast<qint64>(thickness); }

// The case name of an image position ("above", "trailing", "below", "leading").
QString name(ImagePosition position);

// How one node looks. Colours and fonts are values compared exactly.
struct NodeStyle {
    // Flags over one unsigned 64-bit integer; bits other than the named ones are carried as they are.
    struct UserOverride {
        quint64 rawValue = 0;

        constexpr UserOverride() = default;
        constexpr explicit UserOverride(quint64 raw)
            : rawValue(raw)
        {
        }
        constexpr UserOverride(std::initializer_list<UserOverride> flags)
        {
            for (UserOverride f : flags)
                rawValue |= f.rawValue;
        }

        static const UserOverride fontSize;    // 1
        static const UserOverride borderStyle; // 2
        static const UserOverride branchStyle; // 4

        constexpr bool isEmpty() const { return rawValue == 0; }
        constexpr bool contains(UserOverride other) const { return (rawValue & other.rawValue) == other.rawValue; }
        constexpr UserOverride unionWith(UserOverride other) const { return UserOverride(rawValue | other.rawValue); }
        constexpr UserOverride intersection(UserOverride other) const { return UserOverride(rawValue & other.rawValue); }
        constexpr UserOverride symmetricDifference(UserOverride other) const
        {
            return UserOverride(rawValue ^ other.rawValue);
        }
        // Like a set's insert: true when something was added, false when the flags were all present.
        bool insert(UserOverride flags)
        {
            const bool present = contains(flags);
            rawValue |= flags.rawValue;
            return !present;
        }

        friend constexpr UserOverride operator|(UserOverride a, UserOverride b) { return a.unionWith(b); }
        friend constexpr UserOverride operator&(UserOverride a, UserOverride b) { return a.intersection(b); }
        friend constexpr UserOverride operator^(UserOverride a, UserOverride b) { return a.symmetricDifference(b); }
        friend constexpr bool operator==(UserOverride a, UserOverride b) { return a.rawValue == b.rawValue; }
        friend constexpr bool operator!=(UserOverride a, UserOverride b) { return !(a == b); }
    };

    StrokeThickness borderWidth = StrokeThickness::medium;
    Color borderColor = Color::black();
    Color fillColor = Color::white();
    StrokeStyle borderStyle = StrokeStyle::solid;
    Color branchColor = Color::black();
    StrokeStyle branchStyle = StrokeStyle::solid;
    StrokeThickness branchWidth = StrokeThickness::medium;
    Color textColor = Color::black();
    // The stored text alignment number: 0 left, 1 right, 2 centre, 3 justified, 4 natural; others kept as read.
    qint64 textAlignment = 2;
    Font font = Font::system(32);
    UserOverride userOverrides;
    bool isUnderlined = false;
    bool isStrikeThrough = false;
    ImagePosition imagePosition = ImagePosition::trailing;

    friend bool operator==(const NodeStyle& a, const NodeStyle& b);
    friend bool operator!=(const NodeStyle& a, const NodeStyle& b) { return !(a == b); }
};

inline constexpr NodeStyle::UserOverride NodeStyle::UserOverride::fontSize(quint64(1));
inline constexpr NodeStyle::UserOverride NodeStyle::UserOverride::borderStyle(quint64(2));
inline constexpr NodeStyle::UserOverride NodeStyle::UserOverride::branchStyle(quint64(4));

}
