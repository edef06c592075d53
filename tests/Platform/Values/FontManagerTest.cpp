/*
 * Checks conversion between faces of a family, and the traits, family names and members read from
 * a font. The FontManager functions take no catalogue and work on the shared one, so each test
 * first installs a scoped catalogue that must outlive its calls. The fixture pins one family with
 * four faces and one without italics, and the last test uses the default catalogue to cover
 * families with more faces.
 */
#include "Platform/Values/FontManager.h"

#include "Platform/Values/FontCatalog.h"

#include <gtest/gtest.h>

using namespace kiteline;
namespace FM = kiteline::FontManager;

namespace {

class FontManagerTest : public ::testing::Test
{
protected:
    // As a fixture member this is built before each test body and destroyed after it, so the
    // shared catalogue is restored between tests.
    ScopedFontCatalog fonts { FontCatalog::pinned({ QStringLiteral("Helvetica Neue"),
        QStringLiteral("Helvetica Neue Bold"), QStringLiteral("Helvetica Neue Italic"),
        QStringLiteral("Helvetica Neue Bold Italic"), QStringLiteral("Duo Sans"), QStringLiteral("Duo Sans Bold") }) };

    static Font face(const char* name, double size = 14)
    {
        // value() throws for a name that is not pinned, so a typing mistake fails the test at
        // once.
        return FM::fontWithName(QString::fromLatin1(name), size).value();
    }
};

TEST_F(FontManagerTest, ConvertsBetweenTheFacesOfAFamily)
{
    struct Case {
        const char* from;
        quint32 mask;
        const char* to;
    };
    // A mask changes just the traits it names: adding italic to bold keeps bold. Asking for a
    // trait the font already has changes nothing, and neither does asking for italics in Duo Sans,
    // which has no such face.
    const Case cases[] = {
        { "Helvetica Neue", FM::boldTrait, "Helvetica Neue Bold" },
        { "Helvetica Neue Bold", FM::unboldTrait, "Helvetica Neue" },
        { "Helvetica Neue Bold", FM::italicTrait, "Helvetica Neue Bold Italic" },
        { "Helvetica Neue Bold Italic", FM::unitalicTrait | FM::unboldTrait, "Helvetica Neue" },
        { "Helvetica Neue Bold", FM::boldTrait, "Helvetica Neue Bold" },
        { "Duo Sans Bold", FM::italicTrait, "Duo Sans Bold" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.from) + " -> " + test.to);
        // Size 17 differs from the helper's default of 14, so losing the size in conversion would
        // show.
        const Font converted = FM::convertFont(face(test.from, 17), test.mask);
        EXPECT_EQ(converted, face(test.to, 17)) << converted.name.toStdString();
    }
}

TEST_F(FontManagerTest, TraitsFamiliesAndMembers)
{
    EXPECT_EQ(FM::traitsOfFont(face("Helvetica Neue Bold Italic")), unsigned(FM::boldTrait | FM::italicTrait));
    EXPECT_EQ(FM::traitsOfFont(Font::system(12)), 0u);
    // Traits come from the catalogue's face and not from the text of the name, so "-Bold" counts
    // for nothing here.
    EXPECT_EQ(FM::traitsOfFont(Font::named(QStringLiteral("Unknown-Bold"), 12)), 0u);
    EXPECT_EQ(FM::familyName(face("Helvetica Neue Bold")), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(FM::familyName(Font::system(12)), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(FM::familyName(Font::named(QStringLiteral("Unknown-Bold"), 12)).isEmpty());
    EXPECT_EQ(FM::availableMembersOfFontFamily(QStringLiteral("Duo Sans")), (QStringList { "Regular", "Bold" }));
    EXPECT_FALSE(FM::availableMembersOfFontFamily(QStringLiteral("Nothing")).has_value());
    // A floating-point argument selects the conversion by size, a trait constant the one by mask.
    EXPECT_EQ(FM::convertFont(face("Duo Sans"), 30.0), face("Duo Sans", 30));
    EXPECT_EQ(FM::convertFont(Font::named(QStringLiteral("Unknown"), 12), FM::boldTrait),
        Font::named(QStringLiteral("Unknown"), 12))
        << "a font the catalogue does not know comes back as it was";
}

TEST(FontManagerInstalled, ConvertsInstalledAndThemeFamilies)
{
    ScopedFontCatalog fonts(FontCatalog::makeDefault());
    const Font book = FM::fontWithName(QStringLiteral("DejaVu Sans"), 14).value();
    EXPECT_EQ(FM::traitsOfFont(book), 0u) << "a bare family is its upright regular face, not the oblique one";
    const Font bold = FM::convertFont(book, FM::boldTrait);
    // DejaVu Sans can have several bold faces, and "Condensed Bold" has the bold trait too, so the
    // style name is compared as well.
    EXPECT_EQ(FontCatalog::shared().face(bold.name)->styleName, QStringLiteral("Bold"))
        << "the plain bold face, not a condensed one";
    // Starts from the converted bold font, so both traits must survive two conversions in a row.
    EXPECT_EQ(FM::traitsOfFont(FM::convertFont(bold, FM::italicTrait)), unsigned(FM::boldTrait | FM::italicTrait));
    const Font neue = FM::fontWithName(QStringLiteral("Helvetica Neue"), 14).value();
    EXPECT_EQ(FM::convertFont(neue, FM::boldTrait).name, QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(FM::familyName(FM::fontWithName(QStringLiteral("Avenir Next Medium"), 14).value()),
        QStringLiteral("Avenir Next"));
}

}
