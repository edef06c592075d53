// test-label: model
#include "Model/Layout/LayoutOptions+JSON.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"

#include <gtest/gtest.h>

using namespace kiteline;

using LT = LayoutOptions::LayoutType;
using LD = LayoutOptions::LayoutDirection;
using BT = LayoutOptions::BranchType;

// The last check also ties the order of the constructor's arguments to the fields: type,
// direction, branch, manual.
TEST(LayoutOptions, DefaultIsHorizontalBalancedRoundedAutomatic)
{
    const LayoutOptions options;
    EXPECT_EQ(options.layoutType, LT::horizontal);
    EXPECT_EQ(options.layoutDirection, LD::balanced);
    EXPECT_EQ(options.branchType, BT::rounded);
    EXPECT_FALSE(options.isManual);
    EXPECT_EQ(options, LayoutOptions(LT::horizontal, LD::balanced, BT::rounded, false));
}

// Each unequal pair differs in exactly one field, so a comparison that skipped a field would fail
// on that field's line.
TEST(LayoutOptions, EqualityLooksAtAllFourFields)
{
    const LayoutOptions base(LT::vertical, LD::ascending, BT::line, false);
    EXPECT_EQ(base, LayoutOptions(LT::vertical, LD::ascending, BT::line, false));
    EXPECT_NE(base, LayoutOptions(LT::horizontal, LD::ascending, BT::line, false));
    EXPECT_NE(base, LayoutOptions(LT::vertical, LD::descending, BT::line, false));
    EXPECT_NE(base, LayoutOptions(LT::vertical, LD::ascending, BT::angular, false));
    EXPECT_NE(base, LayoutOptions(LT::vertical, LD::ascending, BT::line, true));
}

// The same spellings serve as keys in the JSON form tested below, so renaming one also changes
// which texts can be read back.
TEST(LayoutOptions, NamesAreTheIdentifiers)
{
    EXPECT_EQ(name(LT::horizontal), QStringLiteral("horizontal"));
    EXPECT_EQ(name(LT::vertical), QStringLiteral("vertical"));
    EXPECT_EQ(name(LD::ascending), QStringLiteral("ascending"));
    EXPECT_EQ(name(LD::descending), QStringLiteral("descending"));
    EXPECT_EQ(name(LD::balanced), QStringLiteral("balanced"));
    EXPECT_EQ(name(BT::rounded), QStringLiteral("rounded"));
    EXPECT_EQ(name(BT::angular), QStringLiteral("angular"));
    EXPECT_EQ(name(BT::line), QStringLiteral("line"));
}

// Unknown text is not an error here: the parser falls back to the first case of its enumeration.
// For directions that is ascending, not the balanced that a default LayoutOptions holds.
TEST(LayoutOptions, NameParsersRoundTripAndFallBackToTheFirstCase)
{
    // These loops cover just what the lists hold, so a new case must be added to its list to be
    // tested here and in the combinations below.
    for (LT c : allLayoutTypes)
        EXPECT_EQ(LayoutOptions::layoutTypeFromName(name(c)), c);
    for (LD c : allLayoutDirections)
        EXPECT_EQ(LayoutOptions::layoutDirectionFromName(name(c)), c);
    for (BT c : allBranchTypes)
        EXPECT_EQ(LayoutOptions::branchTypeFromName(name(c)), c);

    // Matching is exact. A capital letter or a trailing space is enough to miss, so "Vertical"
    // gives horizontal and "line " gives rounded.
    EXPECT_EQ(LayoutOptions::layoutTypeFromName(QStringLiteral("Vertical")), LT::horizontal);
    EXPECT_EQ(LayoutOptions::layoutDirectionFromName(QStringLiteral("Balanced")), LD::ascending);
    EXPECT_EQ(LayoutOptions::layoutDirectionFromName(QString()), LD::ascending);
    EXPECT_EQ(LayoutOptions::branchTypeFromName(QStringLiteral("line ")), BT::rounded);
}

namespace {

JsonValue parse(const char* text)
{
    return decodeJson(QByteArray(text));
}

}

// The whole text is compared, so the key order and the absence of spaces are pinned too. An
// enumeration is written as an object whose one key is the case name and holds an empty object,
// while isManual is a plain boolean.
TEST(LayoutOptionsKeyedForm, WritesTheFourKeysInOrder)
{
    const LayoutOptions options(LT::vertical, LD::balanced, BT::rounded, false);
    EXPECT_EQ(QString::fromUtf8(encodeJson(encodeLayoutOptions(options))),
        QStringLiteral("{\"layoutType\":{\"vertical\":{}},\"layoutDirection\":{\"balanced\":{}},"
                       "\"branchType\":{\"rounded\":{}},\"isManual\":false}"));
}

// The same keyed value goes through both encoders and back, so it may use only what JSON and
// property lists can both carry.
TEST(LayoutOptionsKeyedForm, RoundTripsEveryCombinationThroughTextAndPropertyList)
{
    for (LT type : allLayoutTypes) {
        for (LD direction : allLayoutDirections) {
            for (BT branch : allBranchTypes) {
                for (bool manual : { false, true }) {
                    const LayoutOptions options(type, direction, branch, manual);
                    EXPECT_EQ(decodeLayoutOptions(decodeJson(encodeJson(encodeLayoutOptions(options)))), options);
                    EXPECT_EQ(decodeLayoutOptions(decodePropertyList(encodePropertyList(encodeLayoutOptions(options)))),
                        options);
                }
            }
        }
    }
}

// Exactly one key must name a known case. Other keys are ignored, and so are the contents of the
// case's object: horizontal beside "other" reads as horizontal, while horizontal beside vertical,
// or no known key at all, is a type mismatch.
TEST(LayoutOptionsKeyedForm, EnumerationNeedsExactlyOneCaseKeyHoldingAnObject)
{
    EXPECT_EQ(decodeLayoutType(parse("{\"vertical\":{}}")), LT::vertical);
    EXPECT_EQ(decodeLayoutType(parse("{\"vertical\":{\"a\":1}}")), LT::vertical);
    EXPECT_EQ(decodeLayoutType(parse("{\"horizontal\":{},\"other\":5}")), LT::horizontal);
    EXPECT_EQ(decodeLayoutDirection(parse("{\"descending\":{}}")), LD::descending);
    EXPECT_EQ(decodeBranchType(parse("{\"angular\":{}}")), BT::angular);

    for (const char* text : { "{}", "{\"Vertical\":{}}", "{\"horizontal\":{},\"vertical\":{}}" }) {
        try {
            // The path passed in must come back in the error's codingPath, which tells where in a
            // larger value the decoding failed.
            decodeLayoutType(parse(text), { "layoutType" });
            // Reached only when decoding returned without throwing; without this line such a text
            // would pass unnoticed.
            ADD_FAILURE() << "read " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << text;
            EXPECT_EQ(error.debugDescription(), QStringLiteral("Invalid number of keys found, expected one.")) << text;
            EXPECT_EQ(error.codingPath(), QStringList { "layoutType" }) << text;
        }
    }
    // The right name is not enough: its value must be an object, and a bare string in place of the
    // whole object is refused as well.
    for (const char* text : { "{\"vertical\":true}", "{\"vertical\":[]}", "\"vertical\"" }) {
        try {
            decodeLayoutType(parse(text));
            ADD_FAILURE() << "read " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << text;
        }
    }
    // For null only the exception type is pinned, not its kind.
    EXPECT_THROW(decodeLayoutType(parse("{\"vertical\":null}")), DecodingError);
}

// Unlike the name parsers, decoding fills in no defaults: a missing key is an error, while an
// unknown one such as "extra" is ignored.
TEST(LayoutOptionsKeyedForm, EveryKeyIsRequired)
{
    const char* full = "{\"layoutType\":{\"vertical\":{}},\"layoutDirection\":{\"balanced\":{}},"
                       "\"branchType\":{\"line\":{}},\"isManual\":true,\"extra\":1}";
    const LayoutOptions read = decodeLayoutOptions(parse(full));
    EXPECT_EQ(read, LayoutOptions(LT::vertical, LD::balanced, BT::line, true));

    for (const char* key : { "layoutType", "layoutDirection", "branchType", "isManual" }) {
        // Parsed afresh on each turn because erase changes the value, and just one key may be
        // missing at a time.
        JsonValue json = parse(full);
        json.erase(key);
        try {
            decodeLayoutOptions(json);
            ADD_FAILURE() << "read without " << key;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound) << key;
        }
    }
    JsonValue textManual = parse(full);
    // Text that spells a boolean must not be converted to one.
    textManual["isManual"] = "true";
    EXPECT_THROW(decodeLayoutOptions(textManual), DecodingError);
    EXPECT_THROW(decodeLayoutOptions(parse("[]")), DecodingError);
}
