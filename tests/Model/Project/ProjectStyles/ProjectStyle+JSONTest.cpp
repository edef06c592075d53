// test-label: themes
#include "Platform/Runtime/MessageError.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Platform/Values/FontCatalog.h"
#include "Platform/Coding/Json.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kiteline {
namespace {

QString text(const JsonValue& value) { return encodeJsonText(value); }
JsonValue parsed(const QString& json) { return decodeJson(json); }

// Neither argument is checked, so the error cases can pass an unknown space name, or a string
// where the component array belongs.
QString colorText(const char* space, JsonValue comps)
{
    JsonValue dict = JsonValue::object();
    dict["colorSpaceName"] = space;
    dict["comps"] = std::move(comps);
    return text(dict);
}

// Both colours arrive as finished JSON texts and are stored as strings, not as nested objects,
// which is the form the reader expects.
QString paletteEntryText(const QString& fill, const QString& stroke)
{
    JsonValue dict = JsonValue::object();
    dict["fillColor"] = fill.toStdString();
    dict["strokeColor"] = stroke.toStdString();
    return text(dict);
}

// The Values text of Omaha as a tree, for cases that change one key.
JsonValue omahaValues() { return parsed(jsonValue(omahaTheme().current)); }

// Only "current" carries the values under test. The defaults are Omaha's own, so an error that
// comes out of this text stems from the changed part.
QString styleText(const JsonValue& values)
{
    JsonValue dict = JsonValue::object();
    dict["name"] = "Broken";
    dict["current"] = text(values).toStdString();
    dict["defaults"] = jsonValue(omahaTheme().defaults).toStdString();
    return text(dict);
}

// Swaps one key of otherwise good values and returns the whole style text, so a case runs through
// all outer layers before it reaches its fault.
QString valuesWith(const char* key, JsonValue value)
{
    JsonValue values = omahaValues();
    values[key] = std::move(value);
    return styleText(values);
}

// Counterpart of valuesWith for keys that have to be absent.
QString valuesWithout(const char* key)
{
    JsonValue values = omahaValues();
    values.erase(key);
    return styleText(values);
}

// Entries are added as strings, even malformed ones, so a case can place a broken entry text
// inside a palette that is itself well formed.
QString paletteOf(std::initializer_list<QString> entries)
{
    JsonValue array = JsonValue::array();
    for (const QString& entry : entries)
        array.push_back(entry.toStdString());
    return text(array);
}

const char* const srgb = "kCGColorSpaceSRGB";
// Fills the half of a palette entry that a case doesn't want to fail.
QString goodColor() { return colorText(srgb, { 1, 0.5, 0, 1 }); }

class ProjectStyleJSON : public ::testing::Test {
protected:
    // Held as a member, the catalogue stays in place for the whole test body. GoogleTest builds a
    // new fixture object for each test, so a test starts with these same faces, whatever fonts the
    // machine has.
    ScopedFontCatalog m_catalog { FontCatalog::pinned({ QStringLiteral("Helvetica"), QStringLiteral("Helvetica Neue Bold"),
        QStringLiteral("Helvetica Neue Light"), QStringLiteral("Avenir Next Medium"),
        QStringLiteral("Avenir Next Regular"), QStringLiteral("Gill Sans Bold"), QStringLiteral("Gill Sans") }) };
};

TEST_F(ProjectStyleJSON, EveryBuiltInThemeReadsBackEqual)
{
    for (const ProjectStyle& theme : builtInStyles()) {
        const QString json = jsonValue(theme);
        // Written and read under the same catalogue, so a difference here comes from the JSON form
        // and not from a change of available faces.
        EXPECT_EQ(projectStyleFromJsonString(json), theme) << theme.name.toStdString();
    }
}

TEST_F(ProjectStyleJSON, ThemesWithFallbackFontsReadBackEqual)
{
    // Laid over the catalogue of the fixture with no faces in it, so the themes have to do with
    // fallback fonts. As a local it is destroyed before the fixture's member, which keeps the two
    // scopes nested.
    ScopedFontCatalog none(FontCatalog::pinned({}));
    for (const ProjectStyle& theme : builtInStyles())
        EXPECT_EQ(projectStyleFromJsonString(jsonValue(theme)), theme) << theme.name.toStdString();
}

// Stays off the fixture, whose pinned faces would hide those of the machine. Which fonts turn up
// differs between machines, so the test asks only for an equal round trip and names no face.
TEST(ProjectStyleJSONInstalledFaces, ThemesWithThisMachinesFacesReadBackEqual)
{
    // The catalogue a running editor uses: stand-in faces for the theme fonts, the system font for the rest.
    ScopedFontCatalog installed(nullptr);
    for (const ProjectStyle& theme : builtInStyles())
        EXPECT_EQ(projectStyleFromJsonString(jsonValue(theme)), theme) << theme.name.toStdString();
}

// A stored style is JSON text inside JSON text: the style holds its values as a string, the values
// hold the palette as a string, and a palette entry holds its colours as strings. The test unwraps
// one layer at a time, and each needs its own decoding.
TEST_F(ProjectStyleJSON, NestedLayersAreJSONStrings)
{
    const JsonValue style = parsed(jsonValue(brightTheme()));
    ASSERT_TRUE(style.is_object());
    // Exactly name, current and defaults; an extra key in the written form fails here.
    EXPECT_EQ(style.size(), 3u);
    EXPECT_EQ(style["name"], "Bright");
    // These checks are fatal because the steps below take the members out as strings.
    ASSERT_TRUE(style["current"].is_string());
    ASSERT_TRUE(style["defaults"].is_string());

    const JsonValue values = parsed(QString::fromStdString(style["current"].get<std::string>()));
    // The eight text keys listed below plus dynamicMainNodeColors, which stays a real JSON
    // boolean.
    EXPECT_EQ(values.size(), 9u);
    for (const char* key : { "backgroundColor", "rootNodeStyle", "mainNodeStyle", "subNodeStyle", "rootNodeShape",
             "mainNodeShape", "subNodeShape", "palette" })
        EXPECT_TRUE(values[key].is_string()) << key;
    EXPECT_EQ(values["dynamicMainNodeColors"], true);
    EXPECT_EQ(values["subNodeShape"], "underline");
    EXPECT_EQ(values["rootNodeShape"], "roundedRect");

    const JsonValue palette = parsed(QString::fromStdString(values["palette"].get<std::string>()));
    ASSERT_TRUE(palette.is_array());
    // Also guards the access to the first entry below.
    ASSERT_EQ(palette.size(), 7u);
    const JsonValue entry = parsed(QString::fromStdString(palette[0].get<std::string>()));
    EXPECT_TRUE(entry["fillColor"].is_string());
    // Both sides are decoded before they are compared, so the order of keys in the text doesn't
    // matter.
    EXPECT_EQ(parsed(QString::fromStdString(entry["strokeColor"].get<std::string>())),
        parsed(jsonValue(Color::calibratedRGB(1.0, 38.0 / 255.0, 0.0, 1.0))));

    const JsonValue background = parsed(QString::fromStdString(values["backgroundColor"].get<std::string>()));
    EXPECT_EQ(background["colorSpaceName"], "kCGColorSpaceSRGB");
}

TEST(ColorJSON, WritesItsOwnSpaceAndComponents)
{
    // Compares the literal text, so key order counts here as well as the number format: 1.0 is
    // written as 1, without a decimal point.
    EXPECT_EQ(jsonValue(Color::sRGB(1.0, 0.5, 0.25, 1.0)),
        QStringLiteral(R"({"comps":[1,0.5,0.25,1],"colorSpaceName":"kCGColorSpaceSRGB"})"));
    // White is a grey colour with two components, grey level and alpha, and is not widened to RGB
    // on writing.
    EXPECT_EQ(jsonValue(Color::white()),
        QStringLiteral(R"({"comps":[1,1],"colorSpaceName":"kCGColorSpaceGenericGrayGamma2_2"})"));
    // A widened single-precision component keeps all its digits.
    const Color bright = brightTheme().current.rootNodeStyle.borderColor;
    // Cut to 0.314, the component would read back as a different double and the equality below
    // would fail.
    EXPECT_TRUE(jsonValue(bright).contains(QStringLiteral("0.3140000104904175")));
    EXPECT_EQ(colorFromJsonString(jsonValue(bright)), bright);
}

TEST(ColorJSON, ColoursWithoutStoredFormFailToWrite)
{
    // Two kinds of error are told apart: a default-constructed colour is refused with a message,
    // while NaN and infinity, for which JSON has no number, fail in the encoder.
    EXPECT_THROW(jsonValue(Color {}), MessageError);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(jsonValue(Color::sRGB(nan, 0, 0, 1)), EncodingError);

    ProjectStyle style = omahaTheme();
    // The bad component sits several layers down, in the stroke of a palette entry of the
    // defaults, so the error has to come up through the nested texts instead of leaving a partial
    // one.
    style.defaults.palette[3].strokeColor = Color::sRGB(0, std::numeric_limits<double>::infinity(), 0, 1);
    EXPECT_THROW(jsonValue(style), EncodingError);
}

// The message a MessageError ends with, after its function: "... <function> - <message>".
struct ErrorCase {
    const char* what;
    // A function and not a ready text, so the JSON is built inside the loop, where the trace
    // already names the case.
    std::function<QString()> json;
    const char* function; // null: the JSON reader's or node style reader's own error
    // Compared only when function is set; rows with a null function leave it empty.
    QString message;
};

// Each case starts from a good Omaha style or a good colour and spoils a chosen spot, from the
// outer style text inwards to the colours. The expected function name shows which reader noticed
// the fault.
TEST(ProjectStyleJSONErrors, EachMalformedLayerGivesItsMessage)
{
    const ErrorCase cases[] = {
        // The project style text.
        { "not JSON", [] { return QStringLiteral("{\"name\":"); }, nullptr, {} },
        { "empty text", [] { return QString(); }, nullptr, {} },
        { "array on top", [] { return QStringLiteral("[]"); }, "init(jsonString:)",
            QStringLiteral("JSON text is not an object") },
        { "no name",
            [] {
                JsonValue style = parsed(jsonValue(omahaTheme()));
                style.erase("name");
                return text(style);
            },
            "getString(_:)", QStringLiteral("Can not get key 'name' from JSON") },
        { "current as an object",
            [] {
                JsonValue style = parsed(jsonValue(omahaTheme()));
                // A nested object where a string belongs is reported just like an absent key,
                // since getString has one message for both. The numeric name further down takes
                // the same path.
                style["current"] = omahaValues();
                return text(style);
            },
            "getString(_:)", QStringLiteral("Can not get key 'current' from JSON") },
        { "no defaults",
            [] {
                JsonValue style = parsed(jsonValue(omahaTheme()));
                style.erase("defaults");
                return text(style);
            },
            "getString(_:)", QStringLiteral("Can not get key 'defaults' from JSON") },
        { "name is a number",
            [] {
                JsonValue style = parsed(jsonValue(omahaTheme()));
                style["name"] = 7;
                return text(style);
            },
            "getString(_:)", QStringLiteral("Can not get key 'name' from JSON") },

        // The Values text.
        { "values not JSON",
            [] {
                JsonValue style = parsed(jsonValue(omahaTheme()));
                // The outer text is still valid JSON; it is the second decoding, of the inner
                // string, that fails, so the reader's own error is expected and no message.
                style["current"] = "{";
                return text(style);
            },
            nullptr, {} },
        { "values an array",
            [] {
                JsonValue style = parsed(jsonValue(omahaTheme()));
                // Valid JSON this time, so decoding succeeds and the check for an object has to
                // catch it.
                style["current"] = "[1]";
                return text(style);
            },
            "init(json:)", QStringLiteral("JSON text is not an object") },
        { "no palette", [] { return valuesWithout("palette"); }, "getString(_:)",
            QStringLiteral("Can not get key 'palette' from JSON") },
        { "no background", [] { return valuesWithout("backgroundColor"); }, "getString(_:)",
            QStringLiteral("Can not get key 'backgroundColor' from JSON") },
        { "no sub shape", [] { return valuesWithout("subNodeShape"); }, "getString(_:)",
            QStringLiteral("Can not get key 'subNodeShape' from JSON") },
        { "main style as an object", [] { return valuesWith("mainNodeStyle", JsonValue::object()); }, "getString(_:)",
            QStringLiteral("Can not get key 'mainNodeStyle' from JSON") },
        { "root style unreadable", [] { return valuesWith("rootNodeStyle", "{}"); }, nullptr, {} },
        { "palette not JSON", [] { return valuesWith("palette", "[\"a\""); }, nullptr, {} },
        { "palette an object", [] { return valuesWith("palette", "{}"); }, "init(json:)",
            QStringLiteral("palette is not a JSON array") },
        { "palette of objects", [] { return valuesWith("palette", "[{}]"); }, "init(json:)",
            QStringLiteral("palette entry is not a JSON string") },

        // The palette entry text.
        { "entry an array", [] { return valuesWith("palette", paletteOf({ QStringLiteral("[]") }).toStdString()); },
            "init(json:)", QStringLiteral("JSON text is not an object") },
        { "entry without stroke",
            [] {
                JsonValue entry = JsonValue::object();
                // This fill couldn't be read as a colour, yet the expected error is the absent
                // stroke: both strings are fetched before either is parsed.
                entry["fillColor"] = "not a colour text";
                return valuesWith("palette", paletteOf({ text(entry) }).toStdString());
            },
            "getString(_:)", QStringLiteral("Can not get key 'strokeColor' from JSON") },
        { "second entry without fill",
            [] {
                JsonValue entry = JsonValue::object();
                entry["strokeColor"] = goodColor().toStdString();
                // The first entry is good, so the reader has to get past it and check later
                // entries as well.
                return valuesWith("palette",
                    paletteOf({ paletteEntryText(goodColor(), goodColor()), text(entry) }).toStdString());
            },
            "getString(_:)", QStringLiteral("Can not get key 'fillColor' from JSON") },

        // The colour text.
        { "unknown colour space",
            [] { return valuesWith("backgroundColor", colorText("kCGColorSpaceBogus", { 1, 1 }).toStdString()); },
            "init(jsonString:)", QStringLiteral("Can not create CGColorSpace with name kCGColorSpaceBogus") },
        { "comps a string",
            [] { return valuesWith("backgroundColor", colorText(srgb, "1, 1, 1, 1").toStdString()); },
            "init(jsonString:)", QStringLiteral("Can not get 'comps' from json object!") },
        { "comps with a boolean",
            [] { return valuesWith("backgroundColor", colorText(srgb, { 1, true, 1, 1 }).toStdString()); },
            "init(jsonString:)", QStringLiteral("Can not get 'comps' from json object!") },
        { "no comps",
            [] {
                JsonValue color = JsonValue::object();
                // Absent components give the same message as components of the wrong type.
                color["colorSpaceName"] = srgb;
                return valuesWith("backgroundColor", text(color).toStdString());
            },
            "init(jsonString:)", QStringLiteral("Can not get 'comps' from json object!") },
        { "no space name and comps a string",
            [] {
                JsonValue color = JsonValue::object();
                // Two faults at once settle the order: the space name is looked up before the
                // components, so its absence is what gets reported.
                color["comps"] = "x";
                return valuesWith("backgroundColor", text(color).toStdString());
            },
            "getString(_:)", QStringLiteral("Can not get key 'colorSpaceName' from JSON") },
        { "too few comps",
            [] { return valuesWith("backgroundColor", colorText(srgb, { 1, 1, 1 }).toStdString()); },
            "init(jsonString:)", QStringLiteral("Can not create color with 3 components in color space kCGColorSpaceSRGB") },
        { "too many comps for grey",
            [] {
                // The required count follows the space and includes alpha: grey takes two
                // components, so four are too many, while the sRGB case above fails with three.
                return valuesWith("backgroundColor",
                    colorText("kCGColorSpaceGenericGrayGamma2_2", { 1, 1, 1, 1 }).toStdString());
            },
            "init(jsonString:)",
            QStringLiteral("Can not create color with 4 components in color space kCGColorSpaceGenericGrayGamma2_2") },
        { "colour an array", [] { return valuesWith("backgroundColor", "[1,1,1,1]"); }, "init(jsonString:)",
            QStringLiteral("JSON text is not an object") },
        { "bad stroke colour",
            [] {
                // The fill is good, so the unknown space of the stroke is what stops the reader,
                // with the same message as a bad background gives.
                return valuesWith("palette",
                    paletteOf({ paletteEntryText(goodColor(), colorText("kCGColorSpaceBogus", { 1 })) })
                        .toStdString());
            },
            "init(jsonString:)", QStringLiteral("Can not create CGColorSpace with name kCGColorSpaceBogus") },
    };

    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built outside the try block, so an error raised while preparing the input can't pass for
        // one from the reader.
        const QString json = c.json();
        try {
            projectStyleFromJsonString(json);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "read without error";
        } catch (const MessageError& error) {
            // A message where the decoder's own error was expected ends the test here, before the
            // null function name is used below.
            ASSERT_NE(c.function, nullptr) << error.text().toStdString();
            // Only the end is compared, because the text before the function name holds a source
            // position that shifts with edits.
            EXPECT_TRUE(error.text().endsWith(QString::fromLatin1(c.function) + QStringLiteral(" - ") + c.message))
                << error.text().toStdString();
            EXPECT_TRUE(error.text().contains(QStringLiteral("ProjectStyle+JSON.cpp:"))) << error.text().toStdString();
        } catch (const DecodingError& error) {
            // The reverse check: a decoding error is right only for rows without a function name.
            EXPECT_EQ(c.function, nullptr) << error.what();
            // The loader's problem text ends in " => " and this description.
            EXPECT_FALSE(localizedDescription(error).isEmpty());
        }
    }
}

// The position in the message is that of the code calling getString, not of getString itself, so
// an error points to the key being read.
TEST(ProjectStyleJSONErrors, GetStringNamesItsCallersLine)
{
    const JsonValue dict = parsed(QStringLiteral(R"({"a":1})"));
    // The 2 is the distance from this line to the getString call. Inserting or removing a line
    // between them makes the expected number wrong.
    const int line = __LINE__ + 2;
    try {
        getString(dict, QStringLiteral("a"));
        // Reached only if getString accepts the number 1 as a string.
        FAIL();
    } catch (const MessageError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral(":%1 getString(_:) - ").arg(line))) << error.text().toStdString();
    }
}

// Shows where the values reader is lenient: the flag falls back to false, shape names fall back to
// roundedRect, and unknown keys are skipped. An absent palette or shape key is still an error, as
// the cases above show.
TEST(ProjectStyleValuesJSON, ToleratesMissingFlagsAndUnknownShapes)
{
    const ProjectStyle::Values omaha = omahaTheme().current;
    // Takes a tree but passes it on as text, so the edits go through the same decoding as stored
    // values.
    auto read = [](JsonValue values) { return valuesFromJson(text(values)); };

    JsonValue values = omahaValues();
    values.erase("dynamicMainNodeColors");
    EXPECT_FALSE(read(values).dynamicMainNodeColors);
    // The string "true" isn't converted; only a JSON boolean can switch the flag on.
    values["dynamicMainNodeColors"] = "true";
    EXPECT_FALSE(read(values).dynamicMainNodeColors);

    // Starting again from Omaha drops the previous edit, so each block tests one deviation.
    values = omahaValues();
    // An empty palette is valid, unlike one that is absent or not an array.
    values["palette"] = "[]";
    EXPECT_TRUE(read(values).palette.isEmpty());

    values = omahaValues();
    // Three ways to miss: a real shape whose name isn't read back, a known name in the wrong
    // letter case, and an empty string.
    values["rootNodeShape"] = "hexagon";
    values["mainNodeShape"] = "Ellipse";
    values["subNodeShape"] = "";
    const ProjectStyle::Values shapes = read(values);
    EXPECT_EQ(shapes.rootNodeShape, NodeShape::roundedRect);
    EXPECT_EQ(shapes.mainNodeShape, NodeShape::roundedRect);
    EXPECT_EQ(shapes.subNodeShape, NodeShape::roundedRect);

    // Key order carries no meaning.
    const JsonValue written = omahaValues();
    JsonValue reversed = JsonValue::object();
    std::vector<std::string> keys;
    // Inserting each key at the front leaves the list in reverse order.
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.insert(keys.begin(), it.key());
    for (const std::string& key : keys)
        reversed[key] = written[key];
    EXPECT_EQ(read(reversed), omaha);

    // Unknown keys are ignored.
    values = omahaValues();
    values["somethingNew"] = 3;
    EXPECT_EQ(read(values), omaha);
}

// The space and all five components, alpha last, are kept as they were read; nothing is converted
// to RGB.
TEST(ProjectStyleValuesJSON, ReadsColourSpacesTheWriterNeverMakes)
{
    const QString json = colorText("kCGColorSpaceGenericCMYK", { 0.1, 0.2, 0.3, 0.4, 1 });
    EXPECT_EQ(colorFromJsonString(json), (Color { QStringLiteral("kCGColorSpaceGenericCMYK"), { 0.1, 0.2, 0.3, 0.4, 1 } }));
}

}
}
