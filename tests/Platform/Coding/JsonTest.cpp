/*
 * Pins down the exact text encodeJson writes, and the values and errors decodeJson gives back.
 * Output is compared byte for byte, and some values are also decoded again to show that nothing
 * was lost. Values with no JSON form must end in an EncodingError, and malformed text in a
 * DecodingError of the kind dataCorrupted.
 */
#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kiteline;

TEST(JsonTest, NumbersAreWrittenAsThePlatformsEncoderWritesThem)
{
    struct Case {
        JsonValue value;
        const char* text;
    };
    // Whole doubles lose their fraction, so 24.0 is written as 24. Others take the shortest digits
    // that read back to the same double, which is why the widened float 0.314f shows its rounding
    // as 0.3140000104904175. The 64-bit extremes must be written as integers: passing through a
    // double would turn 18446744073709551615 into 2^64.
    const Case cases[] = {
        { 24.0, "24" },
        { -1.0, "-1" },
        { 0.0, "0" },
        { 320.0, "320" },
        { 45.5, "45.5" },
        { 0.1, "0.1" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { double(0.314f), "0.3140000104904175" },
        { 1.0 / 3.0, "0.3333333333333333" },
        { 1e-7, "1e-07" },
        { 9007199254740992.0, "9007199254740992" },   // 2^53, still exact
        { -9007199254740992.0, "-9007199254740992" },
        { 1e300, "1e+300" },                          // beyond the exact range: shortest form
        { 1766140800.125, "1766140800.125" },
        { std::int64_t(-1), "-1" },
        { std::int64_t(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808" },
        { std::uint64_t(18446744073709551615u), "18446744073709551615" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeJson(c.value), QByteArray(c.text)) << c.text;
}

TEST(JsonTest, WrittenDoublesReadBackExactly)
{
    // The list includes the smallest subnormal, 5e-324, and the largest finite double. The literal
    // 9007199254740993.0 is 2^53 + 1, which no double can hold, so it is already rounded to 2^53
    // before it is encoded.
    for (double d : { 0.1, 0.1 + 0.2, double(0.314f), 1.0 / 3.0, 1e-300, 5e-324, 1.7976931348623157e308, -2.5,
             9007199254740993.0, 123456789.123456789 }) {
        const JsonValue back = decodeJson(encodeJson(JsonValue::array({ d })));
        // Compared without a tolerance, so a single lost digit fails.
        EXPECT_EQ(back.at(0).get<double>(), d) << d;
    }
}

TEST(JsonTest, NaNAndInfinitiesAreRefused)
{
    for (double d : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity() }) {
        // The bad number sits behind a valid one, so the error's path has to name the key and then
        // the zero-based position: size, Index 1.
        const JsonValue nested = { { "size", JsonValue::array({ 24.0, d }) } };
        try {
            encodeJson(nested);
            // Reached only if encodeJson did not throw.
            ADD_FAILURE() << "wrote " << d;
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.codingPath(), (QStringList { QStringLiteral("size"), QStringLiteral("Index 1") }));
        }
    }
}

TEST(JsonTest, TextIsCompactInInsertionOrder)
{
    JsonValue grid = JsonValue::object();
    grid["type"] = { { "noGrid", JsonValue::object() } };
    grid["size"] = JsonValue::array({ 24.0, 24.0 });
    EXPECT_EQ(encodeJson(grid), QByteArray(R"({"type":{"noGrid":{}},"size":[24,24]})"));

    // Sorted output would put a first; the keys must stay in the order b, a, c.
    JsonValue reversed = JsonValue::object();
    reversed["b"] = true;
    reversed["a"] = nullptr;
    reversed["c"] = JsonValue::array();
    EXPECT_EQ(encodeJson(reversed), QByteArray(R"({"b":true,"a":null,"c":[]})"));
}

TEST(JsonTest, StringsAreEscapedAndNonASCIIStaysRaw)
{
    struct Case {
        QString text;
        QByteArray json;
    };
    // Slashes are written with a backslash, control characters without a short form as four
    // lowercase hexadecimal digits, and text outside ASCII as plain UTF-8 bytes.
    const Case cases[] = {
        { QStringLiteral("Plan \u00e9t\u00e9 \u2192 \U0001F600"), "\"Plan \xc3\xa9t\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80\"" },
        { QStringLiteral("a\"b\\c"), R"("a\"b\\c")" },
        { QStringLiteral("http://x/y"), R"("http:\/\/x\/y")" },
        { QStringLiteral("line\nnext\ttab\r"), R"("line\nnext\ttab\r")" },
        { QString(QChar(1)) + QChar(0x1f), R"("\u0001\u001f")" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeJson(stringValue(c.text)), c.json);
        // The way back must undo each escape, the one for slashes included.
        EXPECT_EQ(decodeJson(c.json).get<std::string>(), c.text.toStdString());
    }
}

TEST(JsonTest, InvalidUTF8IsRefused)
{
    // The byte ff occurs nowhere in valid UTF-8.
    EXPECT_THROW(encodeJson(JsonValue(std::string("a\xff"))), EncodingError);
    EXPECT_THROW(encodeJson(JsonValue(std::string("\xc0\xaf"))), EncodingError); // overlong "/"
    EXPECT_THROW(encodeJson(JsonValue(std::string("\xed\xa0\x80"))), EncodingError); // a lone surrogate
}

TEST(JsonTest, BinaryValuesAreStandardBase64)
{
    struct Case {
        QByteArray bytes;
        QByteArray json;
    };
    // One, two and three bytes cover both paddings and none. The bytes fb ff fe split into the
    // six-bit values 62, 63, 63, 62, which are plus, slash, slash, plus.
    const Case cases[] = {
        { QByteArray(), R"("")" },
        { QByteArray("f"), R"("Zg==")" },
        { QByteArray("fo"), R"("Zm8=")" },
        { QByteArray("foo"), R"("Zm9v")" },
        { QByteArray("\xfb\xff\xfe", 3), R"("+\/\/+")" }, // '/' escaped like every other slash
        { QByteArray(200, 'x'), "\"" + QByteArray(200, 'x').toBase64() + "\"" }, // no line breaks
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeJson(binaryValue(c.bytes)), c.json);
}

TEST(JsonTest, MalformedTextThrowsDataCorrupted)
{
    // Some of these fail for reasons other than syntax: 1e400 is beyond the range of a double, and
    // a string holds a byte that is not UTF-8. The text after the closed object must be refused as
    // well, not ignored.
    const QByteArray inputs[] = {
        "",
        "{",
        R"({"a":1,})",
        R"({"a":NaN})",
        "[1 2]",
        "{} trailing",
        "\"\xff\"",
        "[1e400]",
        QByteArray(600, '[') + QByteArray(600, ']'), // deeper than the default bound
    };
    for (const QByteArray& input : inputs) {
        try {
            decodeJson(input);
            ADD_FAILURE() << "accepted " << input.left(40).toStdString();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_TRUE(error.debugDescription().startsWith(QStringLiteral("The given data was not valid JSON.")));
        }
    }
}

TEST(JsonTest, ReadingKeepsKeyOrderAndNumberKinds)
{
    const JsonValue value = decodeJson(QStringLiteral(R"({"z":1,"a":-2,"m":2.5,"t":"\u00e9\/"})"));
    QStringList keys;
    for (auto it = value.begin(); it != value.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    EXPECT_EQ(keys, (QStringList { "z", "a", "m", "t" }));
    EXPECT_TRUE(value.at("z").is_number_integer());
    EXPECT_TRUE(value.at("m").is_number_float());
    EXPECT_EQ(value.at("t").get<std::string>(), "\xc3\xa9/");
    // A full round trip must keep the values equal, the integers and the fraction alike.
    EXPECT_EQ(decodeJson(encodeJson(value)), value);
}
