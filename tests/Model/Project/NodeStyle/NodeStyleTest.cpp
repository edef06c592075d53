/*
 * Pins down how node styles and their enums behave as plain values: the defaults, equality, the
 * bit set of user overrides, and the conversions between cases, names and raw numbers. Most tests
 * walk a local table and stream the row into the failure text, so one bad row doesn't hide the
 * others. Input that matches no case is treated in three ways: a shape name falls back to the
 * rounded rectangle, a stroke style name throws, and a raw number gives an empty optional. The
 * tests share no state, so their order doesn't matter.
 */
#include "Platform/Runtime/MessageError.h"
#include "Model/Project/NodeStyle/NodeStyle.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(NodeStyle, DefaultsAreThoseANewStyleStartsWith)
{
    const NodeStyle style;
    EXPECT_EQ(style.borderWidth, StrokeThickness::medium);
    EXPECT_EQ(style.borderColor, Color::black());
    EXPECT_EQ(style.fillColor, Color::white());
    EXPECT_EQ(style.borderStyle, StrokeStyle::solid);
    EXPECT_EQ(style.branchColor, Color::black());
    EXPECT_EQ(style.branchStyle, StrokeStyle::solid);
    EXPECT_EQ(style.branchWidth, StrokeThickness::medium);
    EXPECT_EQ(style.textColor, Color::black());
    EXPECT_EQ(style.textAlignment, 2);
    EXPECT_EQ(style.font, Font::system(32));
    EXPECT_EQ(style.userOverrides.rawValue, 0u);
    EXPECT_FALSE(style.isUnderlined);
    EXPECT_FALSE(style.isStrikeThrough);
    EXPECT_EQ(style.imagePosition, ImagePosition::trailing);
}

// Each row changes one field of a default style, so a field left out of the comparison fails under
// its own name. A field added to NodeStyle needs a row here, or nothing notices when equality
// skips it.
TEST(NodeStyle, EqualityLooksAtEveryField)
{
    EXPECT_EQ(NodeStyle(), NodeStyle());

    using Change = void (*)(NodeStyle&);
    // A change has to move the field away from its default; a row that set the default again would
    // fail. The lambdas capture nothing, which lets them convert to the plain function pointer
    // Change.
    const struct {
        const char* field;
        Change change;
    } cases[] = {
        { "borderWidth", [](NodeStyle& s) { s.borderWidth = StrokeThickness::thick; } },
        // The same grey in an RGB space is another colour.
        { "borderColor", [](NodeStyle& s) { s.borderColor = Color::calibratedRGB(0, 0, 0, 1); } },
        { "fillColor", [](NodeStyle& s) { s.fillColor = Color::sRGB(1, 1, 1, 1); } },
        { "borderStyle", [](NodeStyle& s) { s.borderStyle = StrokeStyle::dotted; } },
        { "branchColor", [](NodeStyle& s) { s.branchColor = Color::orange(); } },
        { "branchStyle", [](NodeStyle& s) { s.branchStyle = StrokeStyle::dashed; } },
        { "branchWidth", [](NodeStyle& s) { s.branchWidth = StrokeThickness::invisible; } },
        { "textColor", [](NodeStyle& s) { s.textColor = Color::red(); } },
        { "textAlignment", [](NodeStyle& s) { s.textAlignment = 0; } },
        { "font size", [](NodeStyle& s) { s.font = Font::system(31); } },
        { "font face", [](NodeStyle& s) { s.font = Font::named(QStringLiteral("Helvetica"), 32); } },
        { "userOverrides", [](NodeStyle& s) { s.userOverrides = NodeStyle::UserOverride::fontSize; } },
        { "userOverrides unnamed bit", [](NodeStyle& s) { s.userOverrides = NodeStyle::UserOverride(64); } },
        { "isUnderlined", [](NodeStyle& s) { s.isUnderlined = true; } },
        { "isStrikeThrough", [](NodeStyle& s) { s.isStrikeThrough = true; } },
        { "imagePosition", [](NodeStyle& s) { s.imagePosition = ImagePosition::above; } },
    };
    for (const auto& c : cases) {
        // A fresh style for each row keeps an earlier change from masking a field that equality
        // ignores.
        NodeStyle changed;
        c.change(changed);
        EXPECT_NE(changed, NodeStyle()) << c.field;
        // EXPECT_NE above goes through != and this line through ==, so the two operators have to
        // agree.
        EXPECT_FALSE(changed == NodeStyle()) << c.field;
    }
}

TEST(NodeStyle, UserOverrideBehavesAsASetOfBits)
{
    using UO = NodeStyle::UserOverride;
    EXPECT_EQ(UO::fontSize.rawValue, 1u);
    EXPECT_EQ(UO::borderStyle.rawValue, 2u);
    EXPECT_EQ(UO::branchStyle.rawValue, 4u);

    // The list constructor joins its members: 2 | 4 = 6.
    UO set { UO::borderStyle, UO::branchStyle };
    EXPECT_EQ(set.rawValue, 6u);
    // insert tells whether the set grew. Bit 2 is already in 6, so the set stays 6 and the result
    // is false; adding bit 1 below gives 7 and true.
    EXPECT_FALSE(set.insert(UO::borderStyle)) << "already present";
    EXPECT_EQ(set.rawValue, 6u);
    EXPECT_TRUE(set.insert(UO::fontSize));
    EXPECT_EQ(set.rawValue, 7u);

    // contains asks for all bits of its argument, not just one: 7 holds both 4 and 1, while 3
    // shares only bit 1 with 5 and lacks 4.
    EXPECT_TRUE(UO(7).contains(UO(5)));
    EXPECT_FALSE(UO(3).contains(UO(5)));
    EXPECT_EQ((UO(3) | UO(5)).rawValue, 7u);
    EXPECT_EQ((UO(3) & UO(5)).rawValue, 1u);
    EXPECT_EQ((UO(3) ^ UO(5)).rawValue, 6u);
    EXPECT_TRUE(UO().isEmpty());
    // The top bit has to survive, so the raw value needs all 64 bits. The cast comes before the
    // shift because shifting a plain int by 63 is undefined.
    EXPECT_EQ(UO(quint64(1) << 63), UO(quint64(1) << 63));
}

// Writing and reading are not symmetric: embedded, pill, hexagon and octagon write their own names
// but read back as roundedRect, so a stored shape of these four changes on reading.
TEST(NodeShape, NameIsTheCaseNameAndReadsBackForSevenCases)
{
    const struct {
        NodeShape shape;
        const char* name;
        NodeShape readBack;
    } cases[] = {
        { NodeShape::underline, "underline", NodeShape::underline },
        { NodeShape::rect, "rect", NodeShape::rect },
        { NodeShape::roundedRect, "roundedRect", NodeShape::roundedRect },
        { NodeShape::ellipse, "ellipse", NodeShape::ellipse },
        { NodeShape::cloud, "cloud", NodeShape::cloud },
        { NodeShape::embedded, "embedded", NodeShape::roundedRect },
        { NodeShape::pill, "pill", NodeShape::roundedRect },
        { NodeShape::hexagon, "hexagon", NodeShape::roundedRect },
        { NodeShape::octagon, "octagon", NodeShape::roundedRect },
        { NodeShape::triangle, "triangle", NodeShape::triangle },
        { NodeShape::diamond, "diamond", NodeShape::diamond },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(c.shape), QString::fromLatin1(c.name));
        EXPECT_EQ(nodeShapeFromName(QString::fromLatin1(c.name)), c.readBack) << c.name;
    }
    // Matching is exact: another letter case, a space at either end or an unknown word gives the
    // fallback, with no error.
    for (const char* other : { "Rect", "", " rect", "rect ", "circle" })
        EXPECT_EQ(nodeShapeFromName(QString::fromLatin1(other)), NodeShape::roundedRect) << other;
}

TEST(StrokeStyle, ReadsExactlyTheFiveNames)
{
    const struct {
        const char* name;
        StrokeStyle style;
        qint64 raw;
    } cases[] = {
        { "solid", StrokeStyle::solid, 0 },
        { "dashed", StrokeStyle::dashed, 10 },
        { "dashed2", StrokeStyle::dashed2, 8 },
        { "dashed3", StrokeStyle::dashed3, 6 },
        { "dotted", StrokeStyle::dotted, 2 },
    };
    // Each row goes through four conversions: name to style, style to raw number, style to name,
    // and raw number to style.
    for (const auto& c : cases) {
        const StrokeStyle style = strokeStyleFromString(QString::fromLatin1(c.name));
        EXPECT_EQ(style, c.style) << c.name;
        EXPECT_EQ(rawValue(style), c.raw) << c.name;
        EXPECT_EQ(name(style), QString::fromLatin1(c.name));
        EXPECT_EQ(strokeStyleFromRawValue(c.raw), c.style) << c.name;
    }
}

TEST(StrokeStyle, OtherNamesThrowTheMessage)
{
    for (const char* text : { "Dotted", "", " solid", "dashed4" }) {
        // The exception is caught by hand, since the text it carries is checked as well as its
        // type.
        try {
            strokeStyleFromString(QString::fromLatin1(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const MessageError& error) {
            // The rejected name is quoted unchanged at the end, so for the empty name the message
            // stops right after "from: ".
            EXPECT_TRUE(error.text().endsWith(QStringLiteral(" init(string:) - Can not create stroke style from: ")
                + QString::fromLatin1(text)))
                << error.text().toStdString();
            // The message carries the name of the source file that threw, so renaming that file
            // breaks this line.
            EXPECT_TRUE(error.text().contains(QStringLiteral("NodeStyle.cpp:")));
        }
    }
}

TEST(StrokeStyleAndThickness, RawValuesOutsideTheTablesGiveNone)
{
    // The stroke style numbers have gaps (0, 2, 6, 8, 10), so 1, 4 and 7 must be refused although
    // they lie inside the range.
    EXPECT_EQ(strokeStyleFromRawValue(2), StrokeStyle::dotted);
    for (qint64 raw : { 1, 4, 7, -1, 11 })
        EXPECT_EQ(strokeStyleFromRawValue(raw), std::nullopt) << raw;

    // Thickness numbers run from 0 to 6 without gaps, so a loop covers them.
    for (qint64 raw = 0; raw <= 6; ++raw) {
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(strokeThicknessFromRawValue(raw).has_value()) << raw;
        EXPECT_EQ(rawValue(*strokeThicknessFromRawValue(raw)), raw);
    }
    EXPECT_EQ(strokeThicknessFromRawValue(6), StrokeThickness::thickest);
    EXPECT_EQ(strokeThicknessFromRawValue(3), StrokeThickness::medium);
    // The smallest qint64 also catches narrowing: its low 32 bits are 0, which would pass as a
    // valid thickness.
    for (qint64 raw : { qint64(7), qint64(-1), std::numeric_limits<qint64>::min() })
        EXPECT_EQ(strokeThicknessFromRawValue(raw), std::nullopt) << raw;
}
