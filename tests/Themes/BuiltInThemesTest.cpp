/*
 * Checks the built-in themes against a hand-written table of expected colours, shapes, strokes and
 * fonts. themeCases supplies the rows, expectTheme compares one built theme with its row, and
 * expectedFont works out which font the row's face name should give. The process-wide font
 * catalogue is the state they share: a theme and its expected fonts have to be worked out under
 * the same catalogue, or the comparison mixes two answers. Further tests cover missing faces,
 * float widening, relations between sibling themes, and the sorted list that builtInStyles
 * returns.
 */
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Platform/Values/FontCatalog.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/ThemeBuilder.h"
#include "Themes/ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kiteline {
namespace {

using testcolors::floatSRGB;
using testcolors::hex;
using testcolors::literal;

// Hue, saturation and brightness are fractions, not degrees or percentages: the table's Atlantis
// background is H(0.53, 0.95, 0.16). Alpha is fixed at 1.
Color H(double h, double s, double b) { return themes::calibratedHSB(h, s, b, 1.0); }
Color white() { return Color::white(); }
Color black() { return Color::black(); }
Color green() { return Color::calibratedRGB(0.0, 1.0, 0.0, 1.0); }
Color gray() { return Color::calibratedWhite(0.5, 1.0); }
// The division keeps the full precision of a double; a typed 0.333 would be a different component
// value.
Color darkGray() { return Color::calibratedWhite(1.0 / 3.0, 1.0); }
Color lightGray() { return Color::calibratedWhite(2.0 / 3.0, 1.0); }
// Together with pink() this fills the main border and main fill of each row whose
// dynamicMainNodeColors is true. Rows with the flag false name real colours there instead.
Color orange() { return Color::orange(); }
Color pink() { return Color::systemPink(); }

// A face with the fallback, or the monospaced system font when `face` is null.
struct FaceAndSize {
    // Null in the LCD and Cyber rows only. It asks for the monospaced system font, which doesn't
    // depend on the faces in the catalogue, so these rows expect the same font kind in the
    // fallback test too.
    const char* face;
    double size;
};

// One row of expectations. Rows are filled by position, and many neighbouring fields are plain
// Colors, so two swapped values still compile and only show up as a failed comparison. A new field
// has to be added at the same place in each row.
struct ThemeCase {
    const char* name;
    // Holds the builder itself, not its result. The theme is made when a test calls this, so it
    // picks its fonts from the catalogue installed at that moment and not from the one in place
    // when the table was created.
    std::function<ProjectStyle()> build;
    bool dynamicMainNodeColors;
    Color background;
    Color rootBorder, rootFill, rootText;
    Color mainBorder, mainFill, mainText;
    // Stated separately because it need not equal the first stroke: Casual expects 0xF0DBB0 here
    // while its strokes start with 0xEFB680. The main level has no such field, as expectTheme
    // takes its branch colour from strokes.first().
    Color rootBranch;
    // Must hold at least one colour, since expectTheme calls first() on it. Order counts: each
    // stroke is compared with the palette entry at the same index.
    QList<Color> strokes;
    // When given, it needs as many colours as strokes, because expectTheme reads both lists with
    // one index. Bright, for example, has 7 strokes and 7 fills.
    QList<Color> fills; // empty: the same as the strokes
    FaceAndSize rootFont, mainFont, subFont;
    NodeShape rootShape, mainShape, subShape;
    // These two widths and the branch style below are single values that apply to the root, main
    // and sub levels alike.
    StrokeThickness borderWidth, branchWidth;
    StrokeStyle branchStyle;
};

// Short names that keep the rows readable. The line settings come in three sets: medium, medium,
// solid; thick, thick, solid; and invisible, thinnest, dashed3. The last set goes with the rows
// whose three shapes are all underlines.
constexpr auto medium = StrokeThickness::medium;
constexpr auto invisible = StrokeThickness::invisible;
constexpr auto thinnest = StrokeThickness::thinnest;
constexpr auto thick = StrokeThickness::thick;
constexpr auto solid = StrokeStyle::solid;
constexpr auto dashed3 = StrokeStyle::dashed3;
constexpr auto rr = NodeShape::roundedRect;
constexpr auto ul = NodeShape::underline;

// The count is not derived from the strokes, so it has to be kept in step by hand: 22 for the
// Omaha rows, 16 for Caligraphy and Tasty, 7 for Dark and 10 for Natural.
QList<Color> repeated(const Color& color, int count) { return QList<Color>(count, color); }

// Builds the 22 strokes shared by the three Omaha rows by going round six base colours.
QList<Color> omahaStrokes()
{
    const QList<Color> six = { literal(0.569986, 0.645467, 0.818343), literal(0.976985, 0.610565, 0.367225),
        literal(0.996292, 0.796193, 0.532023), literal(0.509804, 0.803922, 0.670588),
        literal(0.267094, 0.679422, 0.683265), literal(0.891784, 0.735265, 0.511590) };
    QList<Color> strokes;
    // 22 is not a multiple of six: three full rounds give entries 0 to 17, and entries 18 to 21
    // repeat the first four colours. Entry 21 is therefore six[3], which a later test relies on.
    for (int n = 0; n < 22; ++n)
        strokes.append(six[n % 6]);
    return strokes;
}

// Sixteen strokes shared by Caligraphy and Tasty. The fourth repeats the first on purpose, and a
// later test expects that; dropping it as a duplicate would shift the entries after it.
QList<Color> caligraphyStrokes()
{
    return { literal(0.686275, 0.313725, 0.784314), literal(1.000000, 0.588235, 0.352941),
        literal(0.913703, 0.525844, 1.000000), literal(0.686275, 0.313725, 0.784314),
        literal(0.450980, 0.784314, 1.000000), literal(1.000000, 0.803922, 0.235294),
        literal(1.000000, 0.372549, 0.411765), literal(0.392157, 0.784314, 0.803922),
        literal(1.000000, 0.694771, 0.453007), literal(0.569047, 0.894248, 1.000000),
        literal(0.798933, 0.419345, 0.895589), literal(1.000000, 0.913839, 0.350117),
        literal(1.000000, 0.484131, 0.510264), literal(0.506782, 0.895020, 0.914387),
        literal(1.000000, 0.803950, 0.555922), literal(0.686037, 1.000000, 1.000000) };
}

// Seven strokes shared by Bright and Dark. The first one, 0xFF2600, is also the root branch colour
// in both rows.
QList<Color> brightStrokes()
{
    return { hex(0xFF2600), hex(0xFFA900), hex(0xFDCA39), hex(0x2EFA00), hex(0x00D5FF), hex(0xAC39FF), hex(0xFF98CB) };
}

// Turns 0xRRGGBB numbers into opaque colours, keeping their order and any repeats, because palette
// entries are compared by index.
QList<Color> hexes(std::initializer_list<quint32> values)
{
    QList<Color> colors;
    for (quint32 v : values)
        colors.append(hex(v));
    return colors;
}

// Returns a fresh table of all 24 themes on each call, always in the same order, which lets a test
// pair results of two calls by index. That order is not alphabetical, so anything matched against
// builtInStyles has to be looked up by name. Only face names and sizes are stored, never resolved
// fonts, which is why one table serves under any catalogue.
std::vector<ThemeCase> themeCases()
{
    const Color omahaText = literal(0.349020, 0.349020, 0.349020);
    const Color omahaBackground = literal(0.983238, 0.978266, 0.972131);
    // The same colour serves as root border and root branch in the Omaha rows, and it equals the
    // first of omahaStrokes.
    const Color omahaRootBorder = literal(0.569986, 0.645467, 0.818343);
    const Color omahaRootFill = literal(0.974568, 0.867150, 0.688408);
    const QList<Color> omahaFills = repeated(testcolors::calibratedWhiteRGB(), 22);

    const Color caliRootBorder = literal(0.686275, 0.313725, 0.784314);
    const Color caliRootText = literal(0.294118, 0.294118, 0.294118);
    // The three components differ slightly from one another, so this is not a pure gray and can't
    // be swapped for one of the gray helpers.
    const Color caliMainText = literal(0.428090, 0.428100, 0.428094);
    const QList<Color> caliFills = repeated(testcolors::calibratedWhiteRGB(), 16);

    // Written with float literals because the expected components are widened floats; 0.314 as a
    // double would be another value. Bright and Dark both use it.
    const Color brightBorder = floatSRGB(0.314f, 0.357f, 0.906f);

    // Reading a row: Omaha has its flag, the background, then border, fill and text for the root
    // and again for the main level, then the root branch, strokes, fills, three fonts, three
    // shapes, two widths and the branch style. An empty {} after the strokes stands for the fills,
    // so Sunset's five strokes are expected as its five fills as well.
    return {
        { "Omaha", omahaTheme, true, omahaBackground, omahaRootBorder, omahaRootFill, omahaText, orange(), pink(),
            omahaText, omahaRootBorder, omahaStrokes(), omahaFills, { "Helvetica", 20 }, { "Helvetica", 16 },
            { "Helvetica", 14 }, rr, rr, ul, medium, medium, solid },
        { "Omaha Light", omahaLightTheme, true, omahaBackground, omahaRootBorder, omahaRootFill, omahaText, orange(),
            pink(), omahaText, omahaRootBorder, omahaStrokes(), omahaFills, { "Helvetica", 24 }, { "Helvetica", 20 },
            { "Helvetica", 18 }, ul, ul, ul, invisible, thinnest, dashed3 },
        { "Omaha XL", omahaXLTheme, true, omahaBackground, omahaRootBorder, omahaRootFill, omahaText, orange(), pink(),
            omahaText, omahaRootBorder, omahaStrokes(), omahaFills, { "Helvetica", 24 }, { "Helvetica", 20 },
            { "Helvetica", 18 }, rr, rr, ul, thick, thick, solid },

        { "Caligraphy", caligraphyTheme, true, testcolors::calibratedWhiteRGB(), caliRootBorder,
            testcolors::calibratedWhiteRGB(), caliRootText, orange(), pink(), caliMainText, caliRootBorder,
            caligraphyStrokes(), caliFills, { "Avenir Next Medium", 24 }, { "Avenir Next Regular", 20 },
            { "Avenir Next Regular", 20 }, ul, ul, ul, invisible, thinnest, dashed3 },
        { "Tasty", tastyTheme, true, testcolors::calibratedWhiteRGB(), caliRootBorder,
            testcolors::calibratedWhiteRGB(), caliRootText, orange(), pink(), caliMainText, caliRootBorder,
            caligraphyStrokes(), caliFills, { "Avenir Next Medium", 24 }, { "Avenir Next Regular", 20 },
            { "Avenir Next Regular", 20 }, rr, rr, ul, thick, thick, solid },
        { "LCD", lcdTheme, true, hex(0x9BBC0E), hex(0x0F370E), hex(0x8BAD0D), hex(0x0F370E), orange(), pink(),
            hex(0x0F370E), hex(0x30622F), { hex(0x30622F) }, { hex(0x8BAD0D) }, { nullptr, 20 }, { nullptr, 16 },
            { nullptr, 16 }, rr, rr, ul, medium, medium, solid },

        { "Bright", brightTheme, true, floatSRGB(1, 1, 1), brightBorder, floatSRGB(0.8f, 0.847f, 1.0f),
            floatSRGB(0.125f, 0.125f, 0.122f), orange(), pink(), floatSRGB(0.125f, 0.125f, 0.122f), hex(0xFF2600),
            brightStrokes(), hexes({ 0xFFCCC1, 0xFFDDA6, 0xFFF6B8, 0xB8FCA7, 0xC4F4FF, 0xEAC8FF, 0xFFCFE6 }),
            { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr, ul,
            medium, medium, solid },
        { "Dark", darkTheme, true, hex(0x202020), brightBorder, hex(0x202020), hex(0xFEFEFE), orange(), pink(),
            hex(0xFEFEFE), hex(0xFF2600), brightStrokes(), repeated(hex(0x202020), 7), { "Helvetica Neue Bold", 20 },
            { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr, ul, medium, medium, solid },
        { "Natural", naturalTheme, true, floatSRGB(1, 1, 1), floatSRGB(0.30933246f, 0.41029033f, 0.7640433f),
            floatSRGB(1.0f, 0.99995595f, 0.99982405f), floatSRGB(0.12550521f, 0.12548268f, 0.12546009f), orange(),
            pink(), floatSRGB(0.12550521f, 0.12548268f, 0.12546009f), hex(0xE01F00),
            hexes({ 0xE01F00, 0xFC9E00, 0xFFDB00, 0xBBEA00, 0x84FA00, 0x00CD66, 0x00BFFF, 0x367CFF, 0xA58CD6,
                0xBB63C8 }),
            repeated(hex(0xFFFFFF), 10), { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 },
            { "Helvetica Neue Light", 16 }, rr, rr, ul, medium, medium, solid },
        { "Sunset", sunsetTheme, true, hex(0xF0FFFF), hex(0x3E9CBF), hex(0x3E9CBF), Color::calibratedRGB(0, 0, 0, 1),
            orange(), pink(), Color::calibratedRGB(0, 0, 0, 1), hex(0x3E9CBF),
            hexes({ 0x3E9CBF, 0xA7ECF2, 0xF2C43D, 0xF17C37, 0xF26D50 }), {}, { "Helvetica Neue Bold", 20 },
            { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr, ul, medium, medium, solid },

        { "Atlantis", atlantisTheme, false, H(0.53, 0.95, 0.16), H(0.54, 0.29, 0.38), H(0.53, 0.86, 0.2),
            H(0.12, 0.11, 0.95), green(), H(0.53, 0.86, 0.2), H(0.12, 0.11, 0.95), H(0.11, 0.8, 0.65),
            { H(0.11, 0.8, 0.65), H(0.2, 0.75, 0.53), H(0.03, 0.81, 0.76), H(0.49, 0.79, 0.56), H(0.56, 1.0, 0.76),
                H(0.93, 0.51, 0.72) },
            {}, { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr,
            ul, medium, medium, solid },
        { "Caligraphy Mono", caligraphyMonoTheme, false, white(), black(), white(), black(), black(), white(), black(),
            black(), { black(), darkGray(), gray(), lightGray() }, {}, { "Helvetica Neue Bold", 20 },
            { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, ul, ul, ul, invisible, thinnest, dashed3 },
        { "Casual", casualTheme, false, hex(0x4F6A8F), hex(0xF0DBB0), hex(0x88A2BC), white(), hex(0xF0DBB0),
            hex(0x88A2BC), white(), hex(0xF0DBB0), { hex(0xEFB680), hex(0xD99477) }, {},
            { "Avenir Next Medium", 20 }, { "Avenir Next Regular", 16 }, { "Avenir Next Regular", 16 }, ul, ul, ul,
            invisible, thinnest, dashed3 },
        { "Cyber", cyberTheme, false, black(), green(), black(), green(), green(), black(), green(), green(),
            { green(), white(), lightGray(), gray() }, {}, { nullptr, 20 }, { nullptr, 16 }, { nullptr, 16 },
            NodeShape::rect, NodeShape::rect, ul, medium, medium, solid },
        { "Espresso", espressoTheme, false, H(0.08, 0.21, 0.11), H(0.1, 0.78, 1.0), H(0.08, 0.21, 0.18),
            H(0.23, 0.1, 1.0), H(0.36, 0.58, 0.98), H(0.08, 0.21, 0.15), H(0.23, 0.1, 1.0), H(0.36, 0.58, 0.98),
            { H(0.36, 0.58, 0.98), H(0.46, 1.0, 0.87), H(0.54, 0.72, 0.98), H(0.1, 0.78, 1.0), H(0.16, 0.64, 1.0),
                H(0.24, 0.74, 0.98) },
            {}, { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr,
            ul, medium, medium, solid },
        { "Midnight", midnightTheme, false, hex(0x010C1E), hex(0x4A6D88), hex(0x001E38), hex(0xD5D9E0), hex(0x4A6D88),
            hex(0x001E38), hex(0xD5D9E0), hex(0x4A6D88), hexes({ 0x4A6D88, 0xC6CDD7, 0xD5D9E0 }), {},
            { "Gill Sans Bold", 20 }, { "Gill Sans", 16 }, { "Gill Sans", 16 }, rr, rr, ul, medium, medium, solid },
        { "Monochrome", monochromeTheme, false, white(), black(), white(), black(), black(), white(), black(), black(),
            { black(), darkGray(), gray(), lightGray() }, {}, { "Helvetica Neue Bold", 20 },
            { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr, ul, medium, medium, solid },

        { "Outrun", outrunTheme, false, hex(0x36244F), hex(0xFF8172), hex(0x3A579A), hex(0xFFFC40), hex(0xFF8172),
            hex(0x3A579A), hex(0xFFFC40), hex(0xFFFC40), hexes({ 0xFFFC40, 0xFABA61, 0xFF8172, 0xFF2FA9 }), {},
            { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr, ul,
            medium, medium, solid },
        { "Patagonia", patagoniaTheme, false, hex(0x202E32), hex(0x586C5C), hex(0x85937A), hex(0xDFDCB9),
            hex(0x586C5C), hex(0x85937A), hex(0xDFDCB9), hex(0x586C5C), hexes({ 0x586C5C, 0xA9AF90, 0xDFDCB9 }), {},
            { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr, ul,
            medium, medium, solid },
        { "Patagonia Light", patagoniaLightTheme, false, hex(0x202E32), hex(0x586C5C), hex(0x85937A), hex(0xDFDCB9),
            hex(0x586C5C), hex(0x85937A), hex(0xDFDCB9), hex(0x586C5C), hexes({ 0x586C5C, 0xA9AF90, 0xDFDCB9 }), {},
            { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, ul, ul, ul,
            invisible, thinnest, dashed3 },
        { "Sandbox", sandboxTheme, false, H(0.11, 0.13, 1.0), H(0.07, 0.89, 0.4), testcolors::calibratedWhiteRGB(),
            H(0.0, 0.0, 0.4), green(), testcolors::calibratedWhiteRGB(), H(0.12, 0.11, 0.35), H(0.05, 0.85, 1.0),
            { H(0.05, 0.85, 1.0), H(0.12, 0.77, 1.0), H(0.16, 0.75, 0.61), H(0.5, 0.26, 0.8), H(0.5, 1.0, 0.6),
                H(0.07, 0.89, 0.4) },
            {}, { "Avenir Next Medium", 20 }, { "Avenir Next Regular", 16 }, { "Avenir Next Regular", 16 }, rr, rr, ul,
            medium, medium, solid },
        { "Seaweed", seaweedTheme, false, H(0.29, 0.05, 0.99), H(0.29, 0.67, 0.09), H(0.21, 0.13, 0.96),
            H(0.29, 0.67, 0.09), green(), H(0.21, 0.13, 0.96), H(0.49, 0.77, 0.24), H(0.5, 0.38, 0.15),
            { H(0.5, 0.38, 0.15), H(0.43, 0.37, 0.34), H(0.34, 0.31, 0.47), H(0.23, 0.31, 0.67), H(0.21, 0.4, 0.84),
                H(0.21, 0.4, 0.84) },
            {}, { "Helvetica Neue Bold", 20 }, { "Helvetica Neue Light", 16 }, { "Helvetica Neue Light", 16 }, rr, rr,
            ul, medium, medium, solid },
        { "Slime", slimeTheme, false, Color::sRGB(0.114, 0.102, 0.09), H(0.1, 0.78, 1.0),
            Color::sRGB(0.114, 0.102, 0.09), H(0.23, 0.1, 1.0), Color::sRGB(0.737, 0.992, 0.314),
            Color::sRGB(0.114, 0.102, 0.09), H(0.23, 0.1, 1.0), Color::sRGB(0.737, 0.992, 0.314),
            { Color::sRGB(0.737, 0.992, 0.314), Color::sRGB(0.651, 0.988, 0.588), Color::sRGB(0.514, 0.98, 0.761),
                Color::sRGB(0.573, 0.89, 0.988), Color::sRGB(0.969, 0.812, 0.349), Color::sRGB(1.0, 1.0, 0.475),
                Color::sRGB(0.827, 0.992, 0.384), Color::sRGB(0.737, 0.992, 0.682) },
            {}, { "Avenir Next Medium", 20 }, { "Avenir Next Regular", 16 }, { "Avenir Next Regular", 16 }, rr, rr, ul,
            medium, medium, solid },
        { "Spectral", spectralTheme, false, hex(0x471337), hex(0xFF5349), hex(0xB13254), hex(0xFFD327), hex(0xFF5349),
            hex(0xB13254), hex(0xFFD327), hex(0xFF5349), hexes({ 0xFF5349, 0xFF7249, 0xFF9248, 0xFFD327 }), {},
            { "Gill Sans Bold", 20 }, { "Gill Sans", 16 }, { "Gill Sans", 16 }, rr, rr, ul, medium, medium, solid },
    };
}

// Holds each face name that the table uses. A row with a new face needs it added here too;
// otherwise the pinned catalogue lacks the face and the check for a named font fails.
const QStringList themeFaces = { QStringLiteral("Helvetica"), QStringLiteral("Helvetica Neue Bold"),
    QStringLiteral("Helvetica Neue Light"), QStringLiteral("Avenir Next Medium"), QStringLiteral("Avenir Next Regular"),
    QStringLiteral("Gill Sans Bold"), QStringLiteral("Gill Sans") };

// What a theme font must be under the process-wide catalogue.
Font expectedFont(const FaceAndSize& wanted)
{
    // A null face has to be handled before the lookup below, which builds a string from it.
    if (!wanted.face)
        return monospacedSystemFont(wanted.size);
    // The lookup gives an empty optional when the catalogue lacks the face, and the system font
    // then takes over at the same size. With no Gill Sans Bold, { "Gill Sans Bold", 20 } becomes
    // systemFont(20).
    return fontWithName(QString::fromLatin1(wanted.face), wanted.size).value_or(systemFont(wanted.size));
}

// Checks the settings that have one value across all themes and therefore no column in the table.
// The theme and level go into the trace, since a bare failure here would not tell which of the
// many calls it came from.
void expectSharedFields(const NodeStyle& style, const char* theme, const char* level)
{
    SCOPED_TRACE(std::string(theme) + " " + level);
    EXPECT_EQ(style.borderStyle, StrokeStyle::solid);
    EXPECT_EQ(style.textAlignment, 2);
    EXPECT_TRUE(style.userOverrides.isEmpty());
    EXPECT_FALSE(style.isUnderlined);
    EXPECT_FALSE(style.isStrikeThrough);
    EXPECT_EQ(style.imagePosition, ImagePosition::trailing);
}

// Compares a built theme with its row, field by field, so that a failure names the exact value
// that is off. The catalogue under which the theme was built must still be installed, because the
// expected fonts are looked up during this call.
void expectTheme(const ThemeCase& c, const ProjectStyle& style)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(style.name, QString::fromLatin1(c.name));
    // Once this holds, checking current alone is enough for the rest of the function, as defaults
    // has the same values.
    EXPECT_EQ(style.current, style.defaults);
    const ProjectStyle::Values& v = style.current;

    EXPECT_EQ(v.dynamicMainNodeColors, c.dynamicMainNodeColors);
    EXPECT_EQ(v.backgroundColor, c.background);
    EXPECT_EQ(v.rootNodeShape, c.rootShape);
    EXPECT_EQ(v.mainNodeShape, c.mainShape);
    EXPECT_EQ(v.subNodeShape, c.subShape);

    // An ASSERT, because the loop below indexes the strokes with the palette's positions. On a
    // mismatch it leaves this function only; the calling test carries on with its next theme.
    ASSERT_EQ(v.palette.size(), c.strokes.size());
    // Falls back to the strokes for rows that leave the fills empty, so Outrun's first entry must
    // have 0xFFFC40 as both stroke and fill.
    const QList<Color> fills = c.fills.isEmpty() ? c.strokes : c.fills;
    for (qsizetype i = 0; i < v.palette.size(); ++i) {
        // Messages count entries from one: index 0 is reported as entry 1.
        EXPECT_EQ(v.palette[i].strokeColor, c.strokes[i]) << "stroke of entry " << i + 1;
        EXPECT_EQ(v.palette[i].fillColor, fills[i]) << "fill of entry " << i + 1;
    }

    const NodeStyle& root = v.rootNodeStyle;
    EXPECT_EQ(root.borderColor, c.rootBorder);
    EXPECT_EQ(root.fillColor, c.rootFill);
    EXPECT_EQ(root.textColor, c.rootText);
    EXPECT_EQ(root.branchColor, c.rootBranch);
    const NodeStyle& main = v.mainNodeStyle;
    EXPECT_EQ(main.borderColor, c.mainBorder);
    EXPECT_EQ(main.fillColor, c.mainFill);
    EXPECT_EQ(main.textColor, c.mainText);
    // The main branch colour follows the palette and not the root branch. For Casual that means
    // 0xEFB680, although its root branch is 0xF0DBB0.
    EXPECT_EQ(main.branchColor, c.strokes.first());

    // Pointers are used so that the list refers to the styles in place instead of copying three of
    // them.
    for (const NodeStyle* level : { &root, &main, &v.subNodeStyle }) {
        EXPECT_EQ(level->borderWidth, c.borderWidth);
        EXPECT_EQ(level->branchWidth, c.branchWidth);
        EXPECT_EQ(level->branchStyle, c.branchStyle);
    }
    // The sub level is not passed in here, because it is compared as a whole with the main level
    // further down.
    expectSharedFields(root, c.name, "root");
    expectSharedFields(main, c.name, "main");

    EXPECT_EQ(root.font, expectedFont(c.rootFont));
    EXPECT_EQ(main.font, expectedFont(c.mainFont));
    EXPECT_EQ(v.subNodeStyle.font, expectedFont(c.subFont));
    // Sub nodes differ from main nodes in nothing but, in the Omaha family, their font.
    NodeStyle subWithMainFont = v.subNodeStyle;
    // Putting the main font into a copy removes the one permitted difference, so the equality
    // below covers all else. The sub font itself was checked just before: Omaha has 14 there
    // against 16 for main.
    subWithMainFont.font = main.font;
    EXPECT_EQ(subWithMainFont, main);
}

// GoogleTest makes a new fixture object for each test, so the pinned catalogue is in place before
// the test body runs and is released after it.
class BuiltInThemes : public ::testing::Test {
protected:
    // Pinning the list of faces makes the results independent of the fonts installed on the
    // machine.
    ScopedFontCatalog m_catalog { FontCatalog::pinned(themeFaces) };
};

// Builds each theme with all its faces available and checks it in full.
TEST_F(BuiltInThemes, EachThemeHoldsItsValuesWithItsFacesInstalled)
{
    for (const ThemeCase& c : themeCases()) {
        const ProjectStyle style = c.build();
        expectTheme(c, style);
        for (const FaceAndSize& wanted : { c.rootFont, c.mainFont, c.subFont }) {
            const Font& expected = expectedFont(wanted);
            // expectTheme can't notice a missing face by itself, since both sides would fall back
            // to the same system font. This check makes sure that the named face was really found,
            // or the monospaced font used where the row has no face.
            EXPECT_EQ(expected.kind, wanted.face ? Font::Kind::named : Font::Kind::monospacedSystem) << c.name;
            EXPECT_EQ(expected.pointSize, wanted.size) << c.name;
        }
    }
}

// Guards against a builder that carries something over between calls or puts a varying value, such
// as a fresh identifier, into its result.
TEST_F(BuiltInThemes, TwoCallsOfOneBuilderGiveEqualThemes)
{
    for (const ThemeCase& c : themeCases())
        EXPECT_EQ(c.build(), c.build()) << c.name;
}

// Builds each theme twice, with all faces and with none, and shows that only the fonts differ.
TEST(BuiltInThemesFallback, MissingFacesBecomeSystemFontsOfTheSameSize)
{
    // Filled in table order, so installed[i] belongs to cases[i] below.
    std::vector<ProjectStyle> installed;
    {
        // The inner block ends this catalogue's life before the empty one is installed; the
        // finished themes outlive it in the vector.
        ScopedFontCatalog catalog(FontCatalog::pinned(themeFaces));
        for (const ThemeCase& c : themeCases())
            installed.push_back(c.build());
    }
    // An empty list pins a catalogue without a single named face, so each row with a face name has
    // to fall back.
    ScopedFontCatalog catalog(FontCatalog::pinned({}));
    const std::vector<ThemeCase> cases = themeCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const ThemeCase& c = cases[i];
        const ProjectStyle missing = c.build();
        expectTheme(c, missing);
        const std::pair<const NodeStyle*, FaceAndSize> levels[] = { { &missing.current.rootNodeStyle, c.rootFont },
            { &missing.current.mainNodeStyle, c.mainFont }, { &missing.current.subNodeStyle, c.subFont } };
        for (const auto& [style, wanted] : levels) {
            // Faces that were named turn into the plain system font, while LCD and Cyber keep the
            // monospaced one they ask for anyway.
            EXPECT_EQ(style->font.kind, wanted.face ? Font::Kind::system : Font::Kind::monospacedSystem) << c.name;
            EXPECT_EQ(style->font.pointSize, wanted.size) << c.name;
        }
        // Nothing but the fonts changes.
        ProjectStyle refonted = missing;
        // Both sets of values need the installed fonts, because comparing whole styles looks at
        // defaults as well as current. Restoring current alone would leave fallback fonts in
        // defaults and fail the comparison.
        for (ProjectStyle::Values* values : { &refonted.current, &refonted.defaults }) {
            values->rootNodeStyle.font = installed[i].current.rootNodeStyle.font;
            values->mainNodeStyle.font = installed[i].current.mainNodeStyle.font;
            values->subNodeStyle.font = installed[i].current.subNodeStyle.font;
        }
        EXPECT_EQ(refonted, installed[i]) << c.name;
    }
}

// With only the bold face present, Bright must keep it for the root at 20 and use the system font
// at 16 for the other two levels. One missing face must not drag the whole theme to the system
// font.
TEST(BuiltInThemesFallback, EachFontFallsBackByItself)
{
    ScopedFontCatalog catalog(FontCatalog::pinned({ QStringLiteral("Helvetica Neue Bold") }));
    const ProjectStyle bright = brightTheme();
    EXPECT_EQ(bright.current.rootNodeStyle.font.kind, Font::Kind::named);
    // The optional can be dereferenced here because the face was pinned two statements earlier.
    EXPECT_EQ(bright.current.rootNodeStyle.font, *fontWithName(QStringLiteral("Helvetica Neue Bold"), 20));
    EXPECT_EQ(bright.current.mainNodeStyle.font, systemFont(16));
    EXPECT_EQ(bright.current.subNodeStyle.font, systemFont(16));
}

// Runs without a pinned list. The loop accepts a found face as well as a fallback, since
// expectedFont asks the same catalogue; the last two checks then fix the outcome for one face of
// each kind.
TEST(BuiltInThemesFallback, DefaultCatalogueGivesInstalledFacesOrTheSystemFont)
{
    ScopedFontCatalog catalog(nullptr);
    for (const ThemeCase& c : themeCases())
        expectTheme(c, c.build());
    // The installed stand-ins of Helvetica are used; nothing stands in for Gill Sans.
    EXPECT_EQ(omahaTheme().current.rootNodeStyle.font.kind, Font::Kind::named);
    EXPECT_EQ(midnightTheme().current.rootNodeStyle.font, systemFont(20));
}

// Pins down which components come from float literals and which from doubles. The two are not
// interchangeable: 0.8f widened to double is 0.800000011920929, not 0.8.
TEST_F(BuiltInThemes, SingleprecisionComponentsAreWidenedUnchanged)
{
    const Color border = brightTheme().current.rootNodeStyle.borderColor;
    EXPECT_EQ(border.components[0], 0.3140000104904175);
    // Shows that the check above can tell the two apart; it would fail if the theme's component
    // were written as a plain double.
    EXPECT_NE(border.components[0], 0.314);
    EXPECT_EQ(brightTheme().current.rootNodeStyle.fillColor.components[0], 0.800000011920929);
    EXPECT_EQ(darkTheme().current.rootNodeStyle.borderColor, border);
    // This component can't be rounded to 1 either: the fill looks white but is slightly off it.
    EXPECT_EQ(naturalTheme().current.rootNodeStyle.fillColor.components[1], double(0.99995595f));
    // Slime's plain sRGB components are doubles as written, not widened floats.
    EXPECT_EQ(slimeTheme().current.palette[0].strokeColor.components[2], 0.314);
}

TEST_F(BuiltInThemes, ColoursTheThemesCallOut)
{
    // Dark's text is 254/255, not white; Sunset's is black.
    const Color darkText = darkTheme().current.rootNodeStyle.textColor;
    // The components are spelled out instead of using hex(), so this check doesn't rest on the
    // helper that the table uses. 0xFE is 254, and the fourth value is alpha.
    EXPECT_EQ(darkText.components, (QList<double> { 254.0 / 255.0, 254.0 / 255.0, 254.0 / 255.0, 1.0 }));
    EXPECT_EQ(sunsetTheme().current.mainNodeStyle.textColor, Color::calibratedRGB(0.0, 0.0, 0.0, 1.0));

    // Sandbox fills with a calibrated RGB white, not the white class colour.
    EXPECT_NE(sandboxTheme().current.rootNodeStyle.fillColor, Color::white());

    // Casual's root branch is its own colour, not the first palette stroke.
    const ProjectStyle casual = casualTheme();
    // In the table, Casual is the only row whose root branch differs from its first stroke, so a
    // builder that simply reused the stroke would go unnoticed elsewhere.
    EXPECT_NE(casual.current.rootNodeStyle.branchColor, casual.current.palette[0].strokeColor);

    // LCD's one entry fills like its root.
    const ProjectStyle lcd = lcdTheme();
    // Stops the test before palette[0] is read if the palette is empty.
    ASSERT_EQ(lcd.current.palette.size(), 1);
    EXPECT_EQ(lcd.current.palette[0].fillColor, lcd.current.rootNodeStyle.fillColor);

    // Repeated palette colours are separate entries.
    const QList<PaletteEntry> seaweed = seaweedTheme().current.palette;
    EXPECT_EQ(seaweed.size(), 6);
    // Whole entries are compared, so stroke and fill must both repeat. Removing the repeat would
    // leave five entries and fail the size check above.
    EXPECT_EQ(seaweed[4], seaweed[5]);
    const QList<PaletteEntry> omaha = omahaTheme().current.palette;
    EXPECT_EQ(omaha[6].strokeColor, omaha[0].strokeColor);
    // Follows from the round of six: 21 % 6 is 3, just as 6 % 6 is 0 in the line before.
    EXPECT_EQ(omaha[21].strokeColor, omaha[3].strokeColor);
    EXPECT_EQ(caligraphyTheme().current.palette[3].strokeColor, caligraphyTheme().current.palette[0].strokeColor);
}

// Shows how far related themes agree. Tasty is adjusted until it should equal Caligraphy, while
// the Patagonia and Omaha relatives are compared only in the parts they share.
TEST_F(BuiltInThemes, SiblingThemesDifferOnlyWhereTheyShould)
{
    // Tasty is Caligraphy with other strokes and root and main shapes.
    ProjectStyle tasty = tastyTheme();
    const ProjectStyle caligraphy = caligraphyTheme();
    EXPECT_EQ(tasty.current.palette, caligraphy.current.palette);
    // The name is part of the comparison, so it has to match before the whole styles can be equal.
    tasty.name = caligraphy.name;
    // As in the fallback test, current and defaults are both adjusted, or the final equality would
    // fail on the untouched one.
    for (ProjectStyle::Values* v : { &tasty.current, &tasty.defaults }) {
        for (NodeStyle* s : { &v->rootNodeStyle, &v->mainNodeStyle, &v->subNodeStyle }) {
            s->borderWidth = StrokeThickness::invisible;
            s->branchStyle = StrokeStyle::dashed3;
            s->branchWidth = StrokeThickness::thinnest;
        }
        // The sub shape is deliberately left alone: it should already be an underline in both
        // themes, and a difference there has to show up below.
        v->rootNodeShape = v->mainNodeShape = NodeShape::underline;
    }
    // Anything that was not overwritten above, such as colours, fonts and the border style, must
    // already have been equal.
    EXPECT_EQ(tasty, caligraphy);

    // Patagonia Light keeps Patagonia's colours and fonts.
    const ProjectStyle patagonia = patagoniaTheme();
    const ProjectStyle patagoniaLight = patagoniaLightTheme();
    EXPECT_EQ(patagoniaLight.current.palette, patagonia.current.palette);
    EXPECT_EQ(patagoniaLight.current.backgroundColor, patagonia.current.backgroundColor);
    // Fonts can be compared here because both themes use the same sizes. The Omaha relatives below
    // don't: Omaha's root is 20 and the other two have 24.
    EXPECT_EQ(patagoniaLight.current.rootNodeStyle.font, patagonia.current.rootNodeStyle.font);

    // Omaha Light and XL share Omaha's palette and background.
    EXPECT_EQ(omahaLightTheme().current.palette, omahaTheme().current.palette);
    EXPECT_EQ(omahaXLTheme().current.backgroundColor, omahaTheme().current.backgroundColor);
}

// Checks the order and content of the list, and that its names stay distinct when case is ignored.
TEST(BuiltInThemeList, HoldsTheTwentyFourThemesSortedByName)
{
    const QStringList expected = { "Atlantis", "Bright", "Caligraphy", "Caligraphy Mono", "Casual", "Cyber", "Dark",
        "Espresso", "LCD", "Midnight", "Monochrome", "Natural", "Omaha", "Omaha Light", "Omaha XL", "Outrun",
        "Patagonia", "Patagonia Light", "Sandbox", "Seaweed", "Slime", "Spectral", "Sunset", "Tasty" };
    const QList<ProjectStyle> styles = builtInStyles();
    QStringList names;
    for (const ProjectStyle& style : styles)
        names.append(style.name);
    // The comparison is sensitive to order, so a theme that is present but in the wrong place
    // fails as well.
    EXPECT_EQ(names, expected);
    // Counting from zero, index 12 is Omaha. Adding a theme that sorts before it moves this index.
    EXPECT_EQ(styles[12], omahaTheme());

    // Every list entry is the whole theme its builder makes, and so is the next call's.
    const QList<ProjectStyle> again = builtInStyles();
    EXPECT_EQ(again, styles);
    for (const ThemeCase& c : themeCases()) {
        // names was filled in list order, so a position found in it is also valid in styles. The
        // lookup is needed because the table is grouped differently.
        const qsizetype at = names.indexOf(QString::fromLatin1(c.name));
        // indexOf gives -1 for an absent name, and the next line must not index with that.
        ASSERT_GE(at, 0) << c.name;
        EXPECT_EQ(styles[at], c.build()) << c.name;
    }

    QStringList lowered;
    for (const QString& name : names)
        lowered.append(name.toLower());
    // Works in place, so two names that differ only in case, such as LCD and Lcd, would collapse
    // into one and leave 23.
    lowered.removeDuplicates();
    EXPECT_EQ(lowered.size(), 24);
}

}
}
