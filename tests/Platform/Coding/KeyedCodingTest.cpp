/*
 * Checks how keyed values are read from and written to JSON trees, comparing reads with expected
 * values or error kinds and writes with exact JSON text. Reads that may fail run through
 * failureOf, which turns a thrown DecodingError into a value, so successes and failures fit in one
 * table. The first two tests read the same constant sample; the others build their own input and
 * depend on no order. The later tests cover the one-key object form of enumerations and the base64
 * helpers that carry bytes inside JSON text.
 */
#include "Platform/Coding/Json.h"
#include "Platform/Coding/KeyedCoding.h"

#include "Platform/Runtime/MessageError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kiteline;
using Kind = DecodingError::Kind;

namespace {

// The kind of the DecodingError the read throws, or nothing when it succeeds.
std::optional<Kind> failureOf(const std::function<void()>& read)
{
    // Exceptions of other types pass through and fail the calling test, so an unexpected throw
    // cannot be mistaken for a DecodingError.
    try {
        read();
    } catch (const DecodingError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// Built before the tests start, so a throw here would end the whole program. The value of "big" is
// 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one. "unpadded" is "base64"
// without its closing equals sign.
const JsonValue sample = decodeJson(QByteArray(R"({
    "int": 42, "negative": -7, "integralFloat": 3.0, "fraction": 3.5, "big": 18446744073709551615,
    "text": "hello", "flag": true, "nothing": null, "base64": "aGk=", "badBase64": "a*==",
    "unpadded": "aGk", "center": [320, 240.5], "ids": [13, 14], "mixed": [1, "two"],
    "nested": {"inner": 1}, "empty": {}
})"));

}

TEST(KeyedCodingTest, ReadsGiveTheValueOrTheRightErrorKind)
{
    const KeyedReader r(sample);
    // A read that should succeed checks its own value inside the lambda, while expected holds just
    // the error kind, empty for success. The lambdas hold r by reference, so r must outlive the
    // table.
    struct Case {
        const char* name;
        std::function<void()> read;
        std::optional<Kind> expected;
    };
    // The rows separate four failures. A value of another JSON type is a typeMismatch, a value of
    // the right type that does not fit is dataCorrupted, an explicit null is valueNotFound and a
    // missing key is keyNotFound. So 3.0 reads as the integer 3, while 3.5 is corrupt data rather
    // than a mismatch. An integer reads as a double, but a boolean does not read as a number.
    const Case cases[] = {
        { "int64", [&] { EXPECT_EQ(r.decodeInt64("int"), 42); }, std::nullopt },
        { "int64 of integral float", [&] { EXPECT_EQ(r.decodeInt64("integralFloat"), 3); }, std::nullopt },
        { "int64 of fraction", [&] { r.decodeInt64("fraction"); }, Kind::dataCorrupted },
        { "int64 beyond range", [&] { r.decodeInt64("big"); }, Kind::dataCorrupted },
        { "int64 of text", [&] { r.decodeInt64("text"); }, Kind::typeMismatch },
        { "int64 of bool", [&] { r.decodeInt64("flag"); }, Kind::typeMismatch },
        { "int64 of null", [&] { r.decodeInt64("nothing"); }, Kind::valueNotFound },
        { "int64 absent", [&] { r.decodeInt64("missing"); }, Kind::keyNotFound },
        { "uint64", [&] { EXPECT_EQ(r.decodeUInt64("big"), 18446744073709551615u); }, std::nullopt },
        { "uint64 of negative", [&] { r.decodeUInt64("negative"); }, Kind::dataCorrupted },
        { "uint64 of fraction", [&] { r.decodeUInt64("fraction"); }, Kind::dataCorrupted },
        { "double of int", [&] { EXPECT_EQ(r.decodeDouble("int"), 42.0); }, std::nullopt },
        { "double of text", [&] { r.decodeDouble("text"); }, Kind::typeMismatch },
        { "bool", [&] { EXPECT_TRUE(r.decodeBool("flag")); }, std::nullopt },
        { "bool of int", [&] { r.decodeBool("int"); }, Kind::typeMismatch },
        { "string", [&] { EXPECT_EQ(r.decodeString("text"), QStringLiteral("hello")); }, std::nullopt },
        { "string of number", [&] { r.decodeString("int"); }, Kind::typeMismatch },
        { "data of base64", [&] { EXPECT_EQ(r.decodeData("base64"), QByteArray("hi")); }, std::nullopt },
        { "data of invalid base64", [&] { r.decodeData("badBase64"); }, Kind::dataCorrupted },
        { "data of unpadded base64", [&] { r.decodeData("unpadded"); }, Kind::dataCorrupted },
        { "data of number", [&] { r.decodeData("int"); }, Kind::typeMismatch },
        { "double array", [&] { EXPECT_EQ(r.decodeDoubleArray("center"), (QList<double> { 320, 240.5 })); },
            std::nullopt },
        { "int array", [&] { EXPECT_EQ(r.decodeInt64Array("ids"), (QList<qint64> { 13, 14 })); }, std::nullopt },
        { "int array with a fraction", [&] { r.decodeInt64Array("center"); }, Kind::dataCorrupted },
        { "double array with text", [&] { r.decodeDoubleArray("mixed"); }, Kind::typeMismatch },
        { "array of object", [&] { r.decodeDoubleArray("nested"); }, Kind::typeMismatch },
        { "nested", [&] { EXPECT_EQ(r.nestedContainer("nested").decodeInt64("inner"), 1); }, std::nullopt },
        { "nested of text", [&] { r.nestedContainer("text"); }, Kind::typeMismatch },
        { "nested absent", [&] { r.nestedContainer("missing"); }, Kind::keyNotFound },
    };
    // The name is printed on failure because the lambdas cannot be; later rows still run after a
    // failed one.
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.read), c.expected) << c.name;
}

TEST(KeyedCodingTest, IfPresentReadsTreatAbsentAndNullAsNothing)
{
    // The plain reads report these two situations as keyNotFound and valueNotFound; here both fold
    // into an empty optional.
    const KeyedReader r(sample);
    EXPECT_EQ(r.decodeInt64IfPresent("missing"), std::nullopt);
    EXPECT_EQ(r.decodeInt64IfPresent("nothing"), std::nullopt);
    EXPECT_EQ(r.decodeInt64IfPresent("int"), 42);
    EXPECT_EQ(r.decodeBoolIfPresent("nothing"), std::nullopt);
    EXPECT_EQ(r.decodeDataIfPresent("base64"), QByteArray("hi"));
    EXPECT_FALSE(r.nestedContainerIfPresent("nothing").has_value());
    // A present value of the wrong kind still fails.
    EXPECT_EQ(failureOf([&] { r.decodeInt64IfPresent("text"); }), Kind::typeMismatch);
    // A boolean is not converted to 1.0, even by the lenient form of the read.
    EXPECT_EQ(failureOf([&] { r.decodeDoubleIfPresent("flag"); }), Kind::typeMismatch);
}

TEST(KeyedCodingTest, DataReadsBinaryValuesOfPropertyLists)
{
    JsonValue value = JsonValue::object();
    // The tree holds real binary here, not base64 text, and decodeData must take both. The length
    // 3 is given because the first byte is NUL and would otherwise end the literal.
    value["image"] = binaryValue(QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(KeyedReader(value).decodeData("image"), QByteArray("\x00\x01\xff", 3));
}

TEST(KeyedCodingTest, ErrorsCarryTheCodingPath)
{
    const JsonValue node = decodeJson(QByteArray(R"({"style":{"font":{"size":[1,"x"]}}})"));
    try {
        // Each nested container adds its key to the path, and the array read adds the zero-based
        // position of the bad element. The 1 converts to a double, so the failure comes from "x"
        // at index 1.
        KeyedReader(node).nestedContainer("style").nestedContainer("font").decodeDoubleArray("size");
        // Reached when nothing was thrown; without it a read that wrongly succeeds would let the
        // test pass.
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), (QStringList { "style", "font", "size", "Index 1" }));
        EXPECT_EQ(error.kind(), Kind::typeMismatch);
    }
    try {
        // The missing key itself ends the path, though no such member exists in the tree.
        KeyedReader(node).nestedContainer("style").decodeString("title");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), (QStringList { "style", "title" }));
        EXPECT_EQ(error.kind(), Kind::keyNotFound);
    }
}

TEST(KeyedCodingTest, ReaderOverANonContainerIsATypeMismatch)
{
    for (const JsonValue& value : { JsonValue(1), JsonValue("text"), JsonValue::array(), JsonValue(nullptr) }) {
        // The constructor itself must throw, before a key is asked for. The variable needs its
        // name: KeyedReader(value); as a statement would declare a new variable called value
        // instead of reading the loop's one.
        const auto kind = failureOf([&] { KeyedReader reader(value); });
        EXPECT_TRUE(kind == Kind::typeMismatch || kind == Kind::valueNotFound) << value.dump();
    }
}

TEST(KeyedCodingTest, LocalizedDescriptionsAreThePlatformsGenericTexts)
{
    // The apostrophes are the typographic U+2019, so a message with the plain ASCII one would not
    // match.
    const QString wrongFormat = QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
    const QString missing = QStringLiteral("The data couldn\u2019t be read because it is missing.");
    EXPECT_EQ(DecodingError::typeMismatch({}, {}).localizedDescription(), wrongFormat);
    EXPECT_EQ(DecodingError::dataCorrupted({}, {}).localizedDescription(), wrongFormat);
    EXPECT_EQ(DecodingError::keyNotFound({}, {}).localizedDescription(), missing);
    EXPECT_EQ(DecodingError::valueNotFound({}, {}).localizedDescription(), missing);

    // The coding path and the debug text stay out of the message shown, whereas a MessageError
    // gives its own text unchanged.
    EXPECT_EQ(localizedDescription(DecodingError::keyNotFound({ "UID" }, QStringLiteral("debug"))), missing);
    EXPECT_EQ(localizedDescription(MessageError(QStringLiteral("cant unarchive color"))), QStringLiteral("cant unarchive color"));
    EXPECT_EQ(localizedDescription(EncodingError({}, {})),
        QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format."));
}

TEST(KeyedCodingTest, OneKeyEnumerationForm)
{
    // The position in this list is the result of decodeCaseIndex: "left" gives 0 and "right" gives
    // 1.
    const QStringList cases { QStringLiteral("left"), QStringLiteral("right") };
    // An empty index means the decode must throw. invalidCount then tells whether the complaint is
    // about the number of matching keys or about the shape of the value.
    struct Case {
        const char* json;
        std::optional<qsizetype> index;
        bool invalidCount = false;
    };
    // Keys that name no case are not counted, so "extra" beside "left" does no harm, but alone it
    // leaves zero matches. Matching heeds letter case, so "Left" counts as zero too. The value
    // under the key must be an object, whose content is ignored.
    const Case table[] = {
        { R"({"left":{}})", 0 },
        { R"({"right":{"ignored":1}})", 1 },
        { R"({"left":{},"extra":1})", 0 },
        { R"({})", std::nullopt, true },
        { R"({"extra":{}})", std::nullopt, true },
        { R"({"left":{},"right":{}})", std::nullopt, true },
        { R"({"Left":{}})", std::nullopt, true },
        { R"({"left":true})", std::nullopt },
        { R"({"left":[]})", std::nullopt },
        { R"("left")", std::nullopt },
        { R"(["left"])", std::nullopt },
    };
    for (const Case& c : table) {
        const JsonValue value = decodeJson(QByteArray(c.json));
        try {
            const qsizetype index = decodeCaseIndex(value, cases, { QStringLiteral("horizontalAffinity") });
            // A row that should throw but returns fails here as well, since an index never equals
            // an empty optional.
            EXPECT_EQ(index, c.index) << c.json;
        } catch (const DecodingError& error) {
            EXPECT_FALSE(c.index.has_value()) << c.json;
            EXPECT_EQ(error.kind(), Kind::typeMismatch) << c.json;
            // Two booleans are compared, so the message must appear for the count rows and must be
            // absent for the shape rows.
            EXPECT_EQ(error.debugDescription() == QStringLiteral("Invalid number of keys found, expected one."),
                c.invalidCount)
                << c.json;
            // value(0) gives an empty string for an empty path, so a lost path shows as a failed
            // comparison rather than an out-of-range access.
            EXPECT_EQ(error.codingPath().value(0), QStringLiteral("horizontalAffinity")) << c.json;
        }
    }
}

TEST(KeyedCodingTest, EnumerationHelpersWriteAndReadCases)
{
    enum class Affinity { left, right };
    KeyedWriter writer;
    writer.encodeCase("horizontalAffinity", QStringLiteral("right"));
    EXPECT_EQ(encodeJson(writer.value()), QByteArray(R"({"horizontalAffinity":{"right":{}}})"));
    const KeyedReader reader(writer.value());
    EXPECT_EQ(reader.decodeCase<Affinity>("horizontalAffinity", { { "left", Affinity::left }, { "right", Affinity::right } }),
        Affinity::right);
    // The free function gives the one-key object by itself, without a member name around it.
    EXPECT_EQ(encodeJson(encodeCase(QStringLiteral("roundedRect"))), QByteArray(R"({"roundedRect":{}})"));
}

TEST(KeyedCodingTest, WriterKeepsOrderAndKinds)
{
    KeyedWriter writer;
    writer.encodeInt64("UID", 12);
    // The key is written with an explicit null rather than left out.
    writer.encodeNil("parentUID");
    writer.encodeString("title", QStringLiteral("Plan"));
    writer.encodeDoubleArray("center", { 320.0, 240.0 });
    writer.encodeInt64Array("children", { 13, 14 });
    writer.encodeBool("autoSize", true);
    writer.encodeDouble("modifiedTimestamp", -1.0);
    writer.encodeUInt64("userOverrides", 7);
    writer.encodeData("font", QByteArray("hi"));
    // Members follow the order of the calls. Doubles without a fraction print as integers, so
    // 320.0 becomes 320, and the bytes of "hi" become the text "aGk=".
    EXPECT_EQ(encodeJson(writer.value()),
        QByteArray(R"({"UID":12,"parentUID":null,"title":"Plan","center":[320,240],"children":[13,14],)"
                   R"("autoSize":true,"modifiedTimestamp":-1,"userOverrides":7,"font":"aGk="})"));
}

TEST(KeyedCodingTest, Base64IsStrict)
{
    // The bits of FB FF split into 62, 63 and 60, which are '+', '/' and '8'. This covers both
    // symbols that the URL variant of the alphabet replaces.
    EXPECT_EQ(base64Encoded(QByteArray("\xfb\xff", 2)), QByteArray("+/8="));
    EXPECT_EQ(base64Decoded("+/8="), QByteArray("\xfb\xff", 2));
    // Empty text is a success with no bytes, distinct from the empty optional that marks a
    // failure.
    EXPECT_EQ(base64Decoded(""), QByteArray());
    // In turn: missing padding, the URL alphabet, data after padding, a space inside, nothing but
    // padding, and too much padding.
    for (const char* bad : { "+/8", "-_8=", "aGk=aGk=", "aG k=", "====", "a===" })
        EXPECT_EQ(base64Decoded(bad), std::nullopt) << bad;
}
