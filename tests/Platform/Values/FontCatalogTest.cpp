/*
 * Checks the two steps from a font name to something drawable: fontWithName() turns a full or
 * PostScript name into a Font value or nothing, and qfont() turns that value into a QFont. The
 * default catalogue depends on the fonts installed, so tests that need particular faces skip when
 * those are absent. Pinned catalogues answer for a given list of names and draw in DejaVu faces,
 * which keeps their results independent of other installed fonts. A scoped guard can put such a
 * catalogue in place of the shared one used by the free functions.
 */
#include "Platform/Values/FontCatalog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Compares against the family list itself, since asking for a QFont would give a substitute for a
// missing family.
bool installed(const QString& family) { return QFontDatabase::families().contains(family); }

bool themeStandInsInstalled()
{
    // Either family of the first two pairs will do, but both DejaVu families are required.
    return (installed(QStringLiteral("TeX Gyre Heros")) || installed(QStringLiteral("Nimbus Sans")))
        && (installed(QStringLiteral("TeX Gyre Adventor")) || installed(QStringLiteral("URW Gothic")))
        && installed(QStringLiteral("DejaVu Sans")) && installed(QStringLiteral("DejaVu Sans Mono"));
}

}

TEST(FontCatalogTest, DefaultCatalogueAnswersExactlyForTheFacesItHas)
{
    if (!themeStandInsInstalled())
        GTEST_SKIP() << "the free faces of scripts/deps are not installed";
    const auto catalog = FontCatalog::makeDefault();

    struct Case {
        const char* name;
        const char* postScriptName; // nullptr: not available
    };
    // Every spelling that is found gives the PostScript name, so "helvetica neue bold" and
    // "Helvetica Neue Bold" both end as HelveticaNeue-Bold. A bare family gives its regular face,
    // whose name has a suffix in some families (AvenirNext-Regular) and none in others
    // (Helvetica).
    const Case cases[] = {
        { "Helvetica", "Helvetica" },
        { "Helvetica Bold", "Helvetica-Bold" },
        { "Helvetica-Bold", "Helvetica-Bold" },
        { "Helvetica-BoldOblique", "Helvetica-BoldOblique" },
        { "Helvetica Neue", "HelveticaNeue" },
        { "Helvetica Neue Bold", "HelveticaNeue-Bold" },
        { "Helvetica Neue Light", "HelveticaNeue-Light" },
        { "HelveticaNeue-Light", "HelveticaNeue-Light" },
        { "helvetica neue bold", "HelveticaNeue-Bold" },
        { "Avenir Next Medium", "AvenirNext-Medium" },
        { "Avenir Next Regular", "AvenirNext-Regular" },
        { "Avenir Next", "AvenirNext-Regular" },
        { "AvenirNext-DemiBold", "AvenirNext-DemiBold" },
        { "Menlo-Regular", "Menlo-Regular" },
        { "DejaVu Sans Bold", "DejaVuSans-Bold" },
        { "DejaVuSans-Bold", "DejaVuSans-Bold" },
        { "DejaVu Sans", "DejaVuSans" },
        { "DejaVu Sans Mono", "DejaVuSansMono" },
        // No stand-in and not installed: the themes fall back to the system font.
        { "Gill Sans", nullptr },
        { "Gill Sans Bold", nullptr },
        // Near misses that fontconfig would happily alias.
        { "Helvetica Nonsense", nullptr },
        { "Helvetica Neue Wide", nullptr },
        { "DejaVu Sans Fancy", nullptr },
        { "Helveticaa", nullptr },
        { "NoSuchFont", nullptr },
        { "", nullptr },
        { "  ", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = catalog->fontWithName(QString::fromUtf8(c.name), 20.0);
        // A null expectation ends the row here, before the checks below read through the optional.
        if (!c.postScriptName) {
            EXPECT_FALSE(font.has_value());
            continue;
        }
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->kind, Font::Kind::named);
        EXPECT_EQ(font->name, QString::fromUtf8(c.postScriptName));
        EXPECT_EQ(font->pointSize, 20.0);
    }
}

TEST(FontCatalogTest, FullAndPostScriptNamesGiveEqualFonts)
{
    if (!themeStandInsInstalled())
        GTEST_SKIP() << "the free faces of scripts/deps are not installed";
    const auto catalog = FontCatalog::makeDefault();
    EXPECT_EQ(catalog->fontWithName(QStringLiteral("Helvetica Neue Bold"), 20.0),
        catalog->fontWithName(QStringLiteral("HelveticaNeue-Bold"), 20.0));
    EXPECT_EQ(catalog->fontWithName(QStringLiteral("Avenir Next Medium"), 24.0),
        catalog->fontWithName(QStringLiteral("AvenirNext-Medium"), 24.0));
    // A font read back by the name it carries is the same font.
    const auto light = catalog->fontWithName(QStringLiteral("Helvetica Neue Light"), 16.0);
    // Must hold before the next line reads light->name.
    ASSERT_TRUE(light);
    EXPECT_EQ(catalog->fontWithName(light->name, 16.0), light);
}

TEST(FontCatalogTest, SizesThatAreNoPositiveNumberGiveTheDefaultSize)
{
    const auto catalog = FontCatalog::pinned({ QStringLiteral("Helvetica") });
    for (double size : { 0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(size);
        // A bad size does not make the lookup fail: the font is still found, at 12 points.
        EXPECT_EQ(catalog->fontWithName(QStringLiteral("Helvetica"), size)->pointSize, 12.0);
        EXPECT_EQ(catalog->systemFont(size), Font::system(12.0));
        EXPECT_EQ(catalog->monospacedSystemFont(size), Font::monospacedSystem(12.0));
    }
    EXPECT_EQ(catalog->systemFont(32.0), Font::system(32.0));
}

TEST(FontCatalogTest, DefaultCatalogueDrawsThemeFacesWithTheirStandIns)
{
    if (!themeStandInsInstalled())
        GTEST_SKIP() << "the free faces of scripts/deps are not installed";
    const auto catalog = FontCatalog::makeDefault();
    // Whichever family of a pair is installed may be the one drawn, so a row accepts both.
    const QStringList heros { QStringLiteral("TeX Gyre Heros"), QStringLiteral("Nimbus Sans") };
    const QStringList geometric { QStringLiteral("TeX Gyre Adventor"), QStringLiteral("URW Gothic") };

    struct Case {
        Font font;
        QStringList families;
        int weight;
        bool italic;
        bool fixedPitch;
    };
    const Case cases[] = {
        { *catalog->fontWithName(QStringLiteral("Helvetica"), 20), heros, QFont::Normal, false, false },
        { *catalog->fontWithName(QStringLiteral("Helvetica Neue Bold"), 20), heros, QFont::Bold, false, false },
        { *catalog->fontWithName(QStringLiteral("Helvetica-Oblique"), 20), heros, QFont::Normal, true, false },
        { *catalog->fontWithName(QStringLiteral("Avenir Next Regular"), 20), geometric, QFont::Normal, false, false },
        { *catalog->fontWithName(QStringLiteral("Avenir Next Medium"), 24), geometric, QFont::Medium, false, false },
        { *catalog->fontWithName(QStringLiteral("DejaVu Sans Bold"), 20), { QStringLiteral("DejaVu Sans") },
            QFont::Bold, false, false },
        { catalog->systemFont(32), { QStringLiteral("DejaVu Sans") }, QFont::Normal, false, false },
        { catalog->monospacedSystemFont(16), { QStringLiteral("DejaVu Sans Mono") }, QFont::Normal, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.name.toStdString());
        const QFont font = catalog->qfont(c.font);
        const QFontInfo info(font);
        EXPECT_TRUE(c.families.contains(info.family())) << info.family().toStdString();
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(info.italic(), c.italic);
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch);
        EXPECT_EQ(font.pixelSize(), qRound(c.font.pointSize));
        EXPECT_EQ(info.pixelSize(), qRound(c.font.pointSize));
    }
}

TEST(FontCatalogTest, OnePointIsOnePixel)
{
    // A pinned catalogue draws system text in DejaVu Sans, which the height limits below are made
    // for.
    const auto catalog = FontCatalog::pinned();
    // DejaVu's em is about 1.16 lines: a 20 pt font is a little over 20 pixels tall, not the
    // 26.7 pixels a 96-dpi point would give.
    const QFontMetricsF twenty(catalog->qfont(Font::system(20.0)));
    // At 1.16 lines per em, 20 pixels come to about 23.3, between the two limits. Treating the
    // size as 96-dpi points would give about 31 and fail the upper one.
    EXPECT_GT(twenty.height(), 20.0);
    EXPECT_LT(twenty.height(), 25.0);

    // Font engines come in whole pixel sizes: a fractional size is the nearest one.
    EXPECT_EQ(catalog->qfont(Font::system(14.4)).pixelSize(), 14);
    EXPECT_EQ(catalog->qfont(Font::system(14.6)).pixelSize(), 15);
    // Plain rounding would turn 0.2 into 0, which is no valid pixel size for a QFont, so the
    // result stays at 1 or more.
    EXPECT_EQ(catalog->qfont(Font::system(0.2)).pixelSize(), 1);
}

TEST(FontCatalogTest, UnknownNamedFontsDrawInTheSystemFaceWithTheirWeight)
{
    const auto catalog = FontCatalog::makeDefault();
    // Font::named() builds the value without a lookup, so a font the catalogue does not have still
    // reaches qfont(). The family falls back to the system face, but the weight is taken from the
    // "-Bold" in the name.
    const QFont bold = catalog->qfont(Font::named(QStringLiteral("GillSans-Bold"), 18.0));
    // Comparing with the resolved system font, not a fixed family name, lets this pass whatever
    // face the machine uses.
    EXPECT_EQ(QFontInfo(bold).family(), QFontInfo(catalog->qfont(Font::system(18.0))).family());
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.pixelSize(), 18);
    const QFont plain = catalog->qfont(Font::named(QStringLiteral("Gill Sans"), 18.0));
    EXPECT_EQ(plain.weight(), QFont::Normal);
}

TEST(FontCatalogTest, PinnedCatalogueKnowsOnlyItsListAndDrawsEverythingInOneFamily)
{
    // Each entry admits one face, not its family: pinning Helvetica Neue Bold does not make
    // Helvetica Neue Light available.
    const auto catalog = FontCatalog::pinned(
        { QStringLiteral("Helvetica"), QStringLiteral("Helvetica Neue Bold"), QStringLiteral("Avenir Next Medium") });

    struct Case {
        const char* name;
        const char* postScriptName;
        int weight;
    };
    // Names are matched by face and not by spelling. "Helvetica Regular" finds the pinned
    // "Helvetica", and the PostScript form finds an entry pinned by its full name. The weight 0 in
    // rows without a font is not read.
    const Case cases[] = {
        { "Helvetica", "Helvetica", QFont::Normal },
        { "Helvetica Regular", "Helvetica", QFont::Normal },
        { "Helvetica-Bold", nullptr, 0 },
        { "Helvetica Neue Bold", "HelveticaNeue-Bold", QFont::Bold },
        { "HelveticaNeue-Bold", "HelveticaNeue-Bold", QFont::Bold },
        { "Helvetica Neue Light", nullptr, 0 },
        { "AvenirNext-Medium", "AvenirNext-Medium", QFont::Medium },
        { "Avenir Next Regular", nullptr, 0 },
        // Installed, but not on the list.
        { "DejaVu Sans", nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = catalog->fontWithName(QString::fromUtf8(c.name), 20.0);
        if (!c.postScriptName) {
            EXPECT_FALSE(font.has_value());
            continue;
        }
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->name, QString::fromUtf8(c.postScriptName));
        const QFont drawn = catalog->qfont(*font);
        // Only the drawn family is replaced. The Font keeps its own name, and its weight still
        // reaches the QFont.
        EXPECT_EQ(drawn.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(drawn.weight(), c.weight);
    }
    EXPECT_EQ(catalog->qfont(Font::system(20.0)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(catalog->qfont(Font::monospacedSystem(20.0)).family(), QStringLiteral("DejaVu Sans Mono"));

    // With no list, no named font is available, though system fonts can still be drawn.
    EXPECT_FALSE(FontCatalog::pinned()->fontWithName(QStringLiteral("Helvetica"), 20.0));
}

TEST(FontCatalogTest, ScopedCataloguePinsTheSharedOneAndPutsItBack)
{
    // The address is kept to prove later that the very same catalogue returns, not an equal one.
    const FontCatalog* before = &FontCatalog::shared();
    {
        ScopedFontCatalog pin(FontCatalog::pinned({ QStringLiteral("Gill Sans") }));
        EXPECT_NE(&FontCatalog::shared(), before);
        EXPECT_TRUE(fontWithName(QStringLiteral("Gill Sans"), 16.0));
        EXPECT_FALSE(fontWithName(QStringLiteral("DejaVu Sans"), 16.0));
        EXPECT_EQ(qfont(systemFont(16.0)).family(), QStringLiteral("DejaVu Sans"));
    }
    EXPECT_EQ(&FontCatalog::shared(), before);
}

// A family that lists oblique and condensed faces before its book face still names the book face.
TEST(FontCatalogTest, ABareFamilyNameIsItsUprightRegularFace)
{
    const auto catalog = kiteline::FontCatalog::makeDefault();
    const std::optional<kiteline::FontCatalog::Face> sans = catalog->face(QStringLiteral("DejaVuSans"));
    ASSERT_TRUE(sans);
    // DejaVu Sans calls its regular style "Book", so looking for a style named "Regular" would
    // miss it.
    EXPECT_EQ(sans->styleName, QStringLiteral("Book"));
    EXPECT_FALSE(sans->italic);
    const std::optional<kiteline::FontCatalog::Face> oblique = catalog->face(QStringLiteral("DejaVuSans-Oblique"));
    ASSERT_TRUE(oblique);
    EXPECT_TRUE(oblique->italic);
}
