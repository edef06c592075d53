/*
 * Checks how node styles, node shapes and image positions are written as JSON and property lists
 * and read back. Colours and fonts sit inside the JSON as base64 text of keyed archives, so a bad
 * value can fail in the JSON, in the base64 or in the archive. The table-driven tests encode a
 * good style, spoil it through a small function, pass it through text and decode it again. The two
 * kinds of archive are treated differently: an unreadable colour ends the reading with an error,
 * while an unreadable font is replaced and logged.
 */
#include "Platform/Runtime/MessageError.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/KeyedArchive.h"
#include "Platform/Coding/PropertyList.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>

using namespace kiteline;

namespace {

// Gives each field a value other than its default, so a field that is lost or skipped in writing
// or reading makes the comparison fail. The colours use three different colour constructors to
// cover more than one archived form.
NodeStyle everyFieldChanged()
{
    NodeStyle style;
    style.borderWidth = StrokeThickness::thickest;
    style.borderColor = Color::calibratedRGB(0.1, 0.2, 0.3, 0.4);
    style.fillColor = Color::sRGB(1.0, 0.176, 0.333, 1.0);
    style.borderStyle = StrokeStyle::dotted;
    style.branchColor = Color::calibratedWhite(0.5, 1);
    style.branchStyle = StrokeStyle::dashed2;
    style.branchWidth = StrokeThickness::invisible;
    style.textColor = Color::calibratedRGB(0.569986, 0.645467, 0.818343, 1.0);
    style.textAlignment = 3;
    style.font = Font::named(QStringLiteral("Helvetica-Bold"), 21.5);
    // Sets the three known flags and also bit 40, which none of them uses. Unknown bits have to
    // survive a round trip, and this one does not fit in 32 bits.
    style.userOverrides = NodeStyle::UserOverride(7 | (quint64(1) << 40));
    style.isUnderlined = true;
    style.isStrikeThrough = true;
    style.imagePosition = ImagePosition::leading;
    return style;
}

// An archive that reads as a keyed archive but holds no colour (an unknown colour-space code).
QByteArray archiveWithoutColor()
{
    // References in a keyed archive are positions in the objects array. The root entry points to
    // 1, the colour, whose class points to 2, so the order in which objects are appended below
    // must match these numbers. Position 0 is the customary null entry.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t color = plist_new_dict();
    plist_dict_set_item(color, "NSColorSpace", plist_new_uint(99));
    plist_dict_set_item(color, "$class", plist_new_uid(2));
    plist_array_append_item(objects, color);
    plist_t cls = plist_new_dict();
    plist_dict_set_item(cls, "$classname", plist_new_string("NSColor"));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string("NSColor"));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(cls, "$classes", classes);
    plist_array_append_item(objects, cls);
    plist_dict_set_item(root, "$objects", objects);
    const QByteArray bytes = writePlistNode(root);
    // Containers own the nodes put into them, so freeing the root frees the whole tree. The bytes
    // have to be written out before this.
    plist_free(root);
    return bytes;
}

QString base64(const QByteArray& bytes)
{
    // Base64 uses ASCII characters alone, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(base64Encoded(bytes));
}

}

TEST(NodeStyleJSON, DefaultStyleHoldsTheDocumentedKeysAndValues)
{
    const QString text = jsonValue(NodeStyle());
    // The text is compact, without spaces or line breaks, so the fragment searched for below can
    // be matched literally.
    EXPECT_FALSE(text.contains(QLatin1Char(' ')));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\"imagePosition\":{\"trailing\":{}}")));

    const JsonValue json = decodeJson(text);
    EXPECT_EQ(json["borderWidth"], 3);
    EXPECT_EQ(json["branchWidth"], 3);
    EXPECT_EQ(json["borderStyle"], 0);
    EXPECT_EQ(json["branchStyle"], 0);
    EXPECT_EQ(json["textAlignment"], 2);
    EXPECT_EQ(json["userOverrides"], 0);
    EXPECT_EQ(json["isUnderlined"], false);
    EXPECT_EQ(json["isStrikeThrough"], false);
    const QString black = base64(archiveColor(Color::black()));
    for (const char* key : { "borderColor", "branchColor", "textColor" })
        EXPECT_EQ(QString::fromStdString(json[key].get<std::string>()), black) << key;
    EXPECT_EQ(QString::fromStdString(json["fillColor"].get<std::string>()), base64(archiveColor(Color::white())));
    // A new style's font is 32 points. The replacement for an unreadable font has 12, so the two
    // cases can be told apart.
    EXPECT_EQ(QString::fromStdString(json["font"].get<std::string>()), base64(archiveFont(Font::system(32))));

    // Written in the order the style is written field by field, overrides last.
    QStringList keys;
    // Depends on the JSON object keeping its keys in the order they were inserted. One that sorted
    // them would start with borderColor instead of borderWidth.
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    EXPECT_EQ(keys,
        QStringList({ "borderWidth", "borderColor", "borderStyle", "fillColor", "branchColor", "branchStyle",
            "branchWidth", "textColor", "textAlignment", "font", "isUnderlined", "isStrikeThrough", "imagePosition",
            "userOverrides" }));
}

TEST(NodeStyleJSON, RoundTripsThroughTextAndPropertyList)
{
    for (const NodeStyle& style : { NodeStyle(), everyFieldChanged() }) {
        EXPECT_EQ(nodeStyleFromJsonString(jsonValue(style)), style);
        const QByteArray plist = nodeStylePropertyList(style);
        // These eight bytes open a binary property list, which rules out the XML form.
        EXPECT_TRUE(plist.startsWith("bplist00"));
        EXPECT_EQ(nodeStyleFromPropertyList(plist), style);
    }
    // The styles above cover the default system font and a named one. This adds the monospaced
    // system font, which has to be recognised again when read.
    NodeStyle system = everyFieldChanged();
    system.font = Font::monospacedSystem(16);
    EXPECT_EQ(nodeStyleFromJsonString(jsonValue(system)), system);
}

TEST(NodeStyleJSON, ReadsColoursAndFontsArchivedByTheOtherPlatform)
{
    // The lambda returns a value, so it can use just the non-fatal EXPECT form. A file that does
    // not open yields empty bytes and is reported here by name.
    auto bytesOf = [](const char* name) {
        QFile file(QStringLiteral(KITELINE_TEST_DATA "/keyed-archives/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    JsonValue json = encodeNodeStyle(NodeStyle());
    json["borderColor"] = binaryValue(bytesOf("color-calibrated-rgb.bplist"));
    json["textColor"] = binaryValue(bytesOf("color-calibrated-white.bplist"));
    json["font"] = binaryValue(bytesOf("font-menlo.bplist"));
    // Goes through encoded text instead of decoding the object directly, so the base64 step is
    // tested along with the archives.
    const NodeStyle style = decodeNodeStyle(decodeJson(encodeJson(json)));
    EXPECT_EQ(style.borderColor.colorSpaceName, Color::genericRGBSpace);
    EXPECT_EQ(style.textColor, Color::white());
    EXPECT_EQ(style.font.pointSize, 14.0);
    EXPECT_EQ(style.font.name, QStringLiteral("Menlo-Regular"));
}

namespace {

// One way to spoil a style and the error it must cause. Just the fields that are set get compared:
// an empty coding path or a null description means that detail is not checked.
struct Malformed {
    const char* what;
    std::function<void(JsonValue&)> change;
    std::optional<DecodingError::Kind> kind; // none: a MessageError
    QStringList codingPath;
    const char* description = nullptr;
};

const QString invalidKeys = QStringLiteral("Invalid number of keys found, expected one.");

}

TEST(NodeStyleJSON, MalformedContainersFailWithTheFirstErrorInReadingOrder)
{
    using K = DecodingError::Kind;
    // A missing key, a value of the wrong type and a value of the right type that is not allowed
    // give three different kinds: borderWidth as "3" is a type mismatch, borderWidth as 7 is
    // corrupted data. The last row spoils three keys at once. borderStyle is read before
    // branchWidth and textColor, so it is the one reported, whatever order the changes were made
    // in.
    const Malformed cases[] = {
        { "fillColor missing", [](JsonValue& j) { j.erase("fillColor"); }, K::keyNotFound, { "fillColor" } },
        { "borderWidth missing", [](JsonValue& j) { j.erase("borderWidth"); }, K::keyNotFound, { "borderWidth" } },
        { "isStrikeThrough missing", [](JsonValue& j) { j.erase("isStrikeThrough"); }, K::keyNotFound,
            { "isStrikeThrough" } },
        { "userOverrides missing", [](JsonValue& j) { j.erase("userOverrides"); }, K::keyNotFound,
            { "userOverrides" } },
        { "borderStyle 4", [](JsonValue& j) { j["borderStyle"] = 4; }, K::dataCorrupted, { "borderStyle" } },
        { "branchStyle 1", [](JsonValue& j) { j["branchStyle"] = 1; }, K::dataCorrupted, { "branchStyle" } },
        { "borderWidth 7", [](JsonValue& j) { j["borderWidth"] = 7; }, K::dataCorrupted, { "borderWidth" } },
        { "branchWidth -1", [](JsonValue& j) { j["branchWidth"] = -1; }, K::dataCorrupted, { "branchWidth" } },
        { "userOverrides -1", [](JsonValue& j) { j["userOverrides"] = -1; }, K::dataCorrupted, { "userOverrides" } },
        { "borderWidth as text", [](JsonValue& j) { j["borderWidth"] = "3"; }, K::typeMismatch, { "borderWidth" } },
        { "textAlignment fraction", [](JsonValue& j) { j["textAlignment"] = 2.5; }, K::dataCorrupted,
            { "textAlignment" } },
        { "isUnderlined as number", [](JsonValue& j) { j["isUnderlined"] = 1; }, K::typeMismatch,
            { "isUnderlined" } },
        { "colour not base64", [](JsonValue& j) { j["borderColor"] = "@@@"; }, K::dataCorrupted, { "borderColor" } },
        { "colour as number", [](JsonValue& j) { j["textColor"] = 5; }, K::typeMismatch, { "textColor" } },
        { "colour no archive", [](JsonValue& j) { j["fillColor"] = binaryValue("not an archive"); }, K::dataCorrupted,
            {} },
        { "colour archive of a font", [](JsonValue& j) { j["fillColor"] = binaryValue(archiveFont(Font::system(3))); },
            K::dataCorrupted, {} },
        { "colour archive without colour", [](JsonValue& j) { j["branchColor"] = binaryValue(archiveWithoutColor()); },
            std::nullopt, {} },
        { "imagePosition empty", [](JsonValue& j) { j["imagePosition"] = JsonValue::object(); }, K::typeMismatch,
            { "imagePosition" }, "Invalid number of keys found, expected one." },
        { "imagePosition two cases", [](JsonValue& j) { j["imagePosition"] = { { "above", JsonValue::object() }, { "below", JsonValue::object() } }; },
            K::typeMismatch, { "imagePosition" }, "Invalid number of keys found, expected one." },
        { "imagePosition only other keys", [](JsonValue& j) { j["imagePosition"] = { { "Above", JsonValue::object() } }; },
            K::typeMismatch, { "imagePosition" }, "Invalid number of keys found, expected one." },
        { "imagePosition case holds a Bool", [](JsonValue& j) { j["imagePosition"] = { { "above", true } }; },
            K::typeMismatch, {} },
        { "imagePosition as text", [](JsonValue& j) { j["imagePosition"] = "above"; }, K::typeMismatch, {} },
        { "first bad key wins", [](JsonValue& j) { j["branchWidth"] = 9; j["borderStyle"] = 4; j.erase("textColor"); },
            K::dataCorrupted, { "borderStyle" } },
    };
    for (const Malformed& c : cases) {
        // Each case starts from a fresh good style, so one case's damage cannot leak into the
        // next.
        JsonValue json = encodeNodeStyle(NodeStyle());
        c.change(json);
        // Through the text, as the database hands it over.
        const QString text = QString::fromUtf8(encodeJson(json));
        try {
            nodeStyleFromJsonString(text);
            // Reached when the spoiled text was accepted, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "read without error: " << c.what;
        } catch (const DecodingError& error) {
            // Has to be the fatal form, because the next line dereferences the kind.
            ASSERT_TRUE(c.kind.has_value()) << c.what << ": " << error.what();
            EXPECT_EQ(error.kind(), *c.kind) << c.what << ": " << error.what();
            if (!c.codingPath.isEmpty()) {
                EXPECT_EQ(error.codingPath(), c.codingPath) << c.what;
            }
            if (c.description) {
                EXPECT_EQ(error.debugDescription(), QString::fromLatin1(c.description)) << c.what;
            }
        } catch (const MessageError& error) {
            // Reserved for a colour archive that can be opened but yields no colour. It is
            // reported as a plain message instead of a decoding error, and just the end of that
            // message is compared.
            EXPECT_FALSE(c.kind.has_value()) << c.what << ": " << error.text().toStdString();
            EXPECT_TRUE(error.text().endsWith(QStringLiteral(" color() - cant unarchive color"))) << c.what;
        }
    }
}

TEST(NodeStyleJSON, AcceptedOddValues)
{
    // The counterpart to the malformed cases: input that looks wrong but must be read. The
    // alignment is a plain number without a range check, unknown keys are ignored, and an image
    // position may hold further keys as long as exactly one of them names a known case.
    const struct {
        const char* what;
        std::function<void(JsonValue&)> change;
        std::function<bool(const NodeStyle&)> check;
    } cases[] = {
        { "textAlignment 9 stays", [](JsonValue& j) { j["textAlignment"] = 9; },
            [](const NodeStyle& s) { return s.textAlignment == 9; } },
        { "userOverrides 7 has all flags", [](JsonValue& j) { j["userOverrides"] = 7; },
            [](const NodeStyle& s) {
                // Both checks are needed: the first shows that the named flags are found, the
                // second that no other bit was set.
                return s.userOverrides.contains({ NodeStyle::UserOverride::fontSize,
                           NodeStyle::UserOverride::borderStyle, NodeStyle::UserOverride::branchStyle })
                    && s.userOverrides.rawValue == 7;
            } },
        { "userOverrides top bit", [](JsonValue& j) { j["userOverrides"] = std::numeric_limits<quint64>::max(); },
            [](const NodeStyle& s) { return s.userOverrides.rawValue == std::numeric_limits<quint64>::max(); } },
        { "extra key", [](JsonValue& j) { j["somethingElse"] = { 1, 2 }; },
            [](const NodeStyle& s) { return s == NodeStyle(); } },
        { "imagePosition with a further key", [](JsonValue& j) { j["imagePosition"] = { { "above", JsonValue::object() }, { "extra", 1 } }; },
            [](const NodeStyle& s) { return s.imagePosition == ImagePosition::above; } },
        { "imagePosition case with contents", [](JsonValue& j) { j["imagePosition"] = { { "below", { { "x", 1 } } } }; },
            [](const NodeStyle& s) { return s.imagePosition == ImagePosition::below; } },
        { "keys in another order", [](JsonValue& j) {
             // Copies the entries from last to first. Since objects keep insertion order, the text
             // really has its keys reversed, which shows that values are looked up by name and not
             // by position.
             JsonValue reordered = JsonValue::object();
             for (auto it = j.rbegin(); it != j.rend(); ++it)
                 reordered[it.key()] = it.value();
             j = reordered;
         },
            [](const NodeStyle& s) { return s == NodeStyle(); } },
    };
    for (const auto& c : cases) {
        JsonValue json = encodeNodeStyle(NodeStyle());
        c.change(json);
        const NodeStyle style = nodeStyleFromJsonString(QString::fromUtf8(encodeJson(json)));
        EXPECT_TRUE(c.check(style)) << c.what;
    }
}

TEST(NodeStyleJSON, UnreadableFontFallsBackToTheSystemFontAt12AndLogs)
{
    const struct {
        const char* what;
        std::function<void(JsonValue&)> change;
    } cases[] = {
        { "missing", [](JsonValue& j) { j.erase("font"); } },
        { "null", [](JsonValue& j) { j["font"] = nullptr; } },
        { "not base64", [](JsonValue& j) { j["font"] = "@@@"; } },
        { "a number", [](JsonValue& j) { j["font"] = 12; } },
        { "no archive", [](JsonValue& j) { j["font"] = binaryValue("not an archive"); } },
        { "archive of a colour", [](JsonValue& j) { j["font"] = binaryValue(archiveColor(Color::red())); } },
    };
    for (const auto& c : cases) {
        // Starts from the style with no default values, so a fallback that reset more than the
        // font would show in the comparison below.
        JsonValue json = encodeNodeStyle(everyFieldChanged());
        c.change(json);
        // Capturing covers just the decoding and ends before the checks. The test library prints
        // its failures to the same stream, and they would otherwise be swallowed or counted as log
        // lines.
        testing::internal::CaptureStdout();
        const NodeStyle style = nodeStyleFromJsonString(QString::fromUtf8(encodeJson(json)));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(style.font, Font::system(12)) << c.what;
        NodeStyle expected = everyFieldChanged();
        // The one permitted difference: the other fields must come through although the font
        // between them could not be read.
        expected.font = Font::system(12);
        EXPECT_EQ(style, expected) << c.what;
        EXPECT_NE(out.find(" init(from:) - Cant load font. Falling back to default\n"), std::string::npos)
            << c.what << ": " << out;
        // One line break means one log line, so the fallback is reported once and nothing else is
        // printed.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what;
    }
}

TEST(NodeStyleJSON, TextsThatAreNoStyle)
{
    // Some of these are not JSON at all, while the list, the null and the number parse well but
    // are no object. Both groups must end in the same error type, so callers need not tell them
    // apart.
    for (const char* text : { "", "{", "[]", "null", "{\"borderWidth\":3", "42" }) {
        EXPECT_THROW(nodeStyleFromJsonString(QString::fromLatin1(text)), DecodingError) << text;
    }
    // A lone surrogate has no UTF-8 form.
    const QString broken = QStringLiteral("{\"a\":\"") + QChar(0xD800) + QStringLiteral("\"}");
    try {
        nodeStyleFromJsonString(broken);
        ADD_FAILURE() << "no error";
    } catch (const MessageError& error) {
        EXPECT_TRUE(error.text().endsWith(QStringLiteral(" init(jsonString:) - cannot make data")))
            << error.text().toStdString();
    }
}

TEST(NodeStyleJSON, WritingAColourWithoutComponentsFails)
{
    NodeStyle style;
    // A colour with a colour space but no components can exist in memory, yet it has no archived
    // form. Writing has to throw instead of producing text that could not be read back.
    style.fillColor = Color { Color::sRGBSpace, {} };
    EXPECT_THROW(jsonValue(style), EncodingError);
}

TEST(NodeShapeKeyedForm, ExactForEveryCaseUnlikeTheName)
{
    for (NodeShape shape : allNodeShapes) {
        // The keyed form is an object with the case name as its one key and an empty object as its
        // value. The loop covers each listed shape, in JSON and as a property list.
        const JsonValue json = encodeNodeShape(shape);
        ASSERT_EQ(json.size(), 1u);
        EXPECT_EQ(QString::fromStdString(json.begin().key()), name(shape));
        EXPECT_TRUE(json.begin().value().is_object() && json.begin().value().empty());
        EXPECT_EQ(decodeNodeShape(json), shape);
        EXPECT_EQ(nodeShapeFromPropertyList(nodeShapePropertyList(shape)), shape);
    }
    EXPECT_EQ(decodeNodeShape(decodeJson(QStringLiteral("{\"hexagon\":{}}"))), NodeShape::hexagon);
    // The same word gives two results: the keyed form yields the hexagon, while looking it up by
    // name falls back to the rounded rectangle. The two readers are therefore not interchangeable.
    EXPECT_EQ(nodeShapeFromName(QStringLiteral("hexagon")), NodeShape::roundedRect);
    EXPECT_EQ(QString::fromUtf8(encodeJson(encodeNodeShape(NodeShape::roundedRect))), QStringLiteral("{\"roundedRect\":{}}"));

    // The texts cover no key, a key in the wrong letter case, two valid keys, a value that is no
    // object and a list in place of an object. Unlike the lookup by name, the keyed form throws
    // instead of falling back to a default shape.
    for (const char* text : { "{}", "{\"Rect\":{}}", "{\"rect\":{},\"cloud\":{}}", "{\"rect\":1}", "[\"rect\"]" })
        EXPECT_THROW(decodeNodeShape(decodeJson(QString::fromLatin1(text))), DecodingError) << text;
    EXPECT_THROW(nodeShapeFromPropertyList("junk"), DecodingError);
}

TEST(ImagePositionKeyedForm, RoundTripsEveryCase)
{
    for (ImagePosition position : allImagePositions)
        EXPECT_EQ(decodeImagePosition(encodeImagePosition(position)), position);
    // A round trip alone would also pass if writer and reader changed together, so one exact text
    // fixes the stored format.
    EXPECT_EQ(QString::fromUtf8(encodeJson(encodeImagePosition(ImagePosition::trailing))), QStringLiteral("{\"trailing\":{}}"));
}
