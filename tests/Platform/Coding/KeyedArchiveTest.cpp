/*
 * Checks how colours and fonts are written to keyed archives and read back. Stored archives come
 * in through sharedArchive, written ones are read back or inspected through ArchiveView, and
 * HandArchive builds the shapes the writer does not produce. Objects refer to one another by UID,
 * their index in the $objects table, so the order in which they are added decides the numbers. The
 * tests keep three outcomes apart: a value, nullopt for a well-formed archive without a usable
 * colour or font, and a DecodingError for damaged bytes, dangling references or an object of the
 * other class.
 */
#include "Platform/Coding/KeyedArchive.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Coding/PropertyList.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kiteline;

namespace {

// A file that cannot be opened is recorded as a failure, but EXPECT_TRUE does not stop the test,
// so the caller then goes on with empty bytes.
QByteArray sharedArchive(const char* name)
{
    QFile file(QStringLiteral(KITELINE_TEST_DATA "/keyed-archives/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

}

TEST(KeyedArchiveTest, RealColourArchivesReadAsTheColoursTheyHold)
{
    struct Case {
        const char* file;
        Color expected;
    };
    // Alpha is the last component, so a gray has two and an RGB colour four. The last file holds
    // two descriptions of one colour, and the expected numbers are those of its custom space.
    const Case cases[] = {
        { "color-calibrated-rgb.bplist", Color { Color::genericRGBSpace, { 0.03137254902, 0.1607843137, 0.2, 1.0 } } },
        { "color-device-rgb.bplist", Color { Color::deviceRGBSpace, { 0.03529411765, 0.01176470588, 0.0, 1.0 } } },
        { "color-calibrated-white.bplist", Color { Color::genericGraySpace, { 1.0, 1.0 } } },
        // The colour lives in its custom sRGB space; NSRGB is only the older readers' fallback.
        { "color-calibrated-rgb-with-colorspace.bplist",
            Color { Color::sRGBSpace, { 0.1973060291, 0.5129697036, 1.0, 1.0 } } },
    };
    for (const Case& c : cases) {
        const auto color = unarchiveColor(sharedArchive(c.file));
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(color.has_value()) << c.file;
        EXPECT_EQ(color->colorSpaceName, c.expected.colorSpaceName) << c.file;
        // Compared without a tolerance: the archived text has to parse to the same doubles as
        // these literals.
        EXPECT_EQ(color->components, c.expected.components) << c.file;
    }
}

TEST(KeyedArchiveTest, RealFontArchiveReadsAsItsFace)
{
    const auto font = unarchiveFont(sharedArchive("font-menlo.bplist"));
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(*font, Font::named(QStringLiteral("Menlo-Regular"), 14.0));
}

TEST(KeyedArchiveTest, ColourOfEverySpaceRoundTripsExactly)
{
    const double awkward = 0.1 + 0.2; // 0.30000000000000004: needs all 17 digits
    // Thirds, sevenths and 1e-9 test the number text, while -0.25 and 1.5 in the extended space
    // lie outside 0 to 1 and must not be clamped. The CMYK colour has five components, the last
    // being alpha.
    const Color colors[] = {
        Color::calibratedRGB(awkward, 1.0 / 3.0, 0.0, 1.0),
        Color::calibratedRGB(1.0, 0.5, 0.0, 0.25),
        Color { Color::deviceRGBSpace, { 0.03529411765, 2.0 / 7.0, 1e-9, 1.0 } },
        Color::calibratedWhite(0.0, 0.0),
        Color::calibratedWhite(254.0 / 255.0, 1.0),
        Color { Color::deviceGraySpace, { 0.5, 0.75 } },
        Color::sRGB(1.0, 0.176, 0.333, 1.0),
        Color::sRGB(double(0.314f), 0.5, awkward, 0.5),
        Color { Color::displayP3Space, { 0.9, 0.1, 0.2, 1.0 } },
        Color { Color::extendedSRGBSpace, { -0.25, 1.5, 0.5, 1.0 } },
        Color { Color::linearSRGBSpace, { 0.2, 0.4, 0.6, 0.8 } },
        Color { Color::genericCMYKSpace, { 0.1, 0.2, 0.3, 0.4, 1.0 } },
    };
    for (const Color& color : colors) {
        const QByteArray bytes = archiveColor(color);
        // The signature of a binary property list, which rules out the XML form.
        EXPECT_TRUE(bytes.startsWith("bplist00"));
        const auto back = unarchiveColor(bytes);
        ASSERT_TRUE(back.has_value()) << color.colorSpaceName.toStdString();
        EXPECT_EQ(*back, color) << color.colorSpaceName.toStdString();
    }
}

// The archive's object table, read through the plist nodes (UIDs have no place in the tree).
struct ArchiveView {
    // Owns the whole tree. The plist_t values the methods return point into it and are valid only
    // as long as this view lives.
    PlistNode root;
    // A borrowed node inside root. It has to stay declared after root, because members are
    // initialised in the order of their declaration and the constructor looks it up there.
    plist_t objects = nullptr;

    explicit ArchiveView(const QByteArray& bytes)
        : root(readPlistNode(bytes))
        , objects(plist_dict_get_item(root.get(), "$objects"))
    {
    }

    // Works for data and string nodes, since the legacy components are stored as data and names as
    // strings. The length comes from the library, so a NUL at the end is kept and can be compared.
    std::string text(plist_t node) const
    {
        uint64_t length = 0;
        const char* p = plist_get_node_type(node) == PLIST_DATA ? plist_get_data_ptr(node, &length)
                                                                : plist_get_string_ptr(node, &length);
        return std::string(p, length);
    }
    // A UID is nothing more than a position in the table.
    plist_t object(uint32_t uid) const { return plist_array_get_item(objects, uid); }
    plist_t member(uint32_t uid, const char* key) const { return plist_dict_get_item(object(uid), key); }
    uint64_t number(uint32_t uid, const char* key) const
    {
        uint64_t v = 0;
        plist_get_uint_val(member(uid, key), &v);
        return v;
    }
    // The library hands out 64 bits; the result is narrowed to the index type that object and
    // member take, so that a reference can be followed at once.
    uint32_t uidOf(uint32_t uid, const char* key) const
    {
        uint64_t v = 0;
        plist_get_uid_val(member(uid, key), &v);
        return uint32_t(v);
    }
};

TEST(KeyedArchiveTest, WrittenColourHasTheKeyedArchiveShape)
{
    const ArchiveView archive(archiveColor(Color::calibratedRGB(0.25, 0.5, 1.0)));
    EXPECT_EQ(archive.text(plist_dict_get_item(archive.root.get(), "$archiver")), "NSKeyedArchiver");
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(archive.root.get(), "$version"), &version);
    EXPECT_EQ(version, 100000u);
    uint64_t root = 0;
    // The entry point is a reference too. It leads to object 1, as slot 0 belongs to the null
    // marker, and this is why the tests look for the colour or font of a written archive at 1.
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(archive.root.get(), "$top"), "root"), &root);
    EXPECT_EQ(root, 1u);
    EXPECT_EQ(archive.text(archive.object(0)), "$null");
    EXPECT_EQ(archive.number(1, "NSColorSpace"), 1u);
    // The count of 11 is ten characters of text and the final NUL, which a plain literal would
    // lose. The alpha of 1 is not written.
    EXPECT_EQ(archive.text(archive.member(1, "NSRGB")), std::string("0.25 0.5 1\0", 11));
    // The class is an object of its own, so its UID is resolved before the name can be read.
    const uint32_t cls = archive.uidOf(1, "$class");
    EXPECT_EQ(archive.text(archive.member(cls, "$classname")), "NSColor");
}

TEST(KeyedArchiveTest, LegacyFieldsCarryAlphaOnlyWhenItIsNotOne)
{
    struct Case {
        Color color;
        const char* key;
        uint64_t code;
        std::string text;
    };
    // The space decides both the key and the code. An alpha of 0.25 follows as one more number,
    // while an alpha of 1 is left out. Lengths are given so that the final NUL counts: the text 1
    // 0.5 0 0.25 has 12 characters, which makes 13.
    const Case cases[] = {
        { Color::calibratedRGB(1.0, 0.5, 0.0, 0.25), "NSRGB", 1, std::string("1 0.5 0 0.25\0", 13) },
        { Color { Color::deviceRGBSpace, { 0.1, 0.2, 0.3, 1.0 } }, "NSRGB", 2, std::string("0.1 0.2 0.3\0", 12) },
        { Color::calibratedWhite(1.0, 1.0), "NSWhite", 3, std::string("1\0", 2) },
        { Color { Color::deviceGraySpace, { 0.5, 0.75 } }, "NSWhite", 4, std::string("0.5 0.75\0", 9) },
        { Color { Color::genericCMYKSpace, { 0.1, 0.2, 0.3, 0.4, 1.0 } }, "NSCMYK", 5, std::string("0.1 0.2 0.3 0.4\0", 16) },
    };
    for (const Case& c : cases) {
        const ArchiveView archive(archiveColor(c.color));
        EXPECT_EQ(archive.number(1, "NSColorSpace"), c.code) << c.key;
        EXPECT_EQ(archive.text(archive.member(1, c.key)), c.text) << c.key;
    }
}

TEST(KeyedArchiveTest, SRGBColourCarriesItsSpaceLikeThePlatformsArchives)
{
    // An sRGB colour has the same code and NSRGB field as a calibrated one and names its real
    // space in further members. NSComponents lists alpha even when it is 1 and has no final NUL,
    // unlike NSRGB.
    const ArchiveView archive(archiveColor(Color::sRGB(0.5, 0.25, 1.0, 1.0)));
    EXPECT_EQ(archive.number(1, "NSColorSpace"), 1u);
    EXPECT_EQ(archive.text(archive.member(1, "NSComponents")), "0.5 0.25 1 1");
    EXPECT_EQ(archive.text(archive.member(1, "NSRGB")), std::string("0.5 0.25 1\0", 11));
    // The custom space is an object of its own, reached by reference.
    const uint32_t space = archive.uidOf(1, "NSCustomColorSpace");
    EXPECT_EQ(archive.number(space, "NSID"), 7u);
    // The id names the space; no profile rides along in every stored colour.
    EXPECT_EQ(archive.member(space, "NSICC"), nullptr);
    // The limit on the whole archive would also catch a profile stored under some other key.
    EXPECT_LT(archiveColor(Color::sRGB(0.5, 0.25, 1.0, 1.0)).size(), 400);
    EXPECT_EQ(unarchiveColor(archiveColor(Color::sRGB(0.5, 0.25, 1.0, 1.0))), Color::sRGB(0.5, 0.25, 1.0, 1.0));
}

TEST(KeyedArchiveTest, ColoursWithoutAnArchivedFormAreRefused)
{
    // In order: a colour without a space, a space that has no archived form, too few components,
    // and numbers that are not finite. Each has to throw rather than yield bytes.
    const Color refused[] = {
        Color {},
        Color { QStringLiteral("kCGColorSpaceACESCGLinear"), { 0.1, 0.2, 0.3, 1.0 } },
        Color { Color::genericRGBSpace, { 0.1, 0.2, 1.0 } }, // one component short
        Color::calibratedRGB(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0),
        Color::calibratedWhite(std::numeric_limits<double>::infinity()),
    };
    for (const Color& color : refused)
        EXPECT_THROW(archiveColor(color), EncodingError) << color.colorSpaceName.toStdString();
}

TEST(KeyedArchiveTest, FontsOfEveryKindRoundTrip)
{
    // An archive stores a face name, not the kind of font, so the system and monospaced kinds
    // survive only because the writer's names for them are recognised on reading.
    const Font fonts[] = {
        Font::named(QStringLiteral("Helvetica-Bold"), 20.0),
        Font::named(QStringLiteral("Avenir Next Medium"), 24.5),
        Font::system(32.0),
        Font::system(12.0),
        Font::monospacedSystem(16.0),
    };
    for (const Font& font : fonts) {
        const auto back = unarchiveFont(archiveFont(font));
        ASSERT_TRUE(back.has_value()) << font.name.toStdString();
        EXPECT_EQ(*back, font) << font.name.toStdString();
    }
}

TEST(KeyedArchiveTest, SystemFontsAreArchivedUnderThePlatformsFaceNames)
{
    // In a written archive the font is object 1. Its NSName is a reference, so the string is found
    // with a second lookup in the table.
    auto archivedName = [](const Font& font) {
        const ArchiveView archive(archiveFont(font));
        return archive.text(archive.object(archive.uidOf(1, "NSName")));
    };
    EXPECT_EQ(archivedName(Font::system(32.0)), ".AppleSystemUIFont");
    EXPECT_EQ(archivedName(Font::monospacedSystem(20.0)), ".AppleSystemUIFontMonospaced-Regular");
    EXPECT_EQ(archivedName(Font::named(QStringLiteral("Menlo-Regular"), 14.0)), "Menlo-Regular");
}

// The wrong class throws although the archive itself is readable. It is not treated like a colour
// with unusable content, which gives nullopt.
TEST(KeyedArchiveTest, ArchiveOfTheOtherClassIsAnError)
{
    const QByteArray font = archiveFont(Font::system(12.0));
    const QByteArray color = archiveColor(Color::black());
    EXPECT_THROW(unarchiveColor(font), DecodingError);
    EXPECT_THROW(unarchiveFont(color), DecodingError);
}

TEST(KeyedArchiveTest, BytesThatAreNoKeyedArchiveThrowDataCorrupted)
{
    const QByteArray valid = archiveColor(Color::calibratedRGB(0.1, 0.2, 0.3));
    QByteArray flipped = valid;
    flipped[flipped.size() - 9] = char(0x7F); // offset table position in the trailer
    // Half an archive lacks the trailer, from which the reading of a binary property list starts.
    // The last three inputs are good property lists but no keyed archives: one has no object
    // table, one is an array at the top, and one names another archiver.
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("not a property list"),
        valid.left(valid.size() / 2),
        flipped,
        encodePropertyList(JsonValue { { "$archiver", "NSKeyedArchiver" } }), // no objects
        encodePropertyList(JsonValue::array({ 1, 2, 3 })),
        encodePropertyList(JsonValue { { "$archiver", "Other" }, { "$objects", JsonValue::array() } }),
    };
    for (const QByteArray& input : inputs) {
        try {
            (void)unarchiveColor(input);
            // Written as hexadecimal because the input may be binary.
            ADD_FAILURE() << "accepted " << input.toHex().toStdString();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        }
    }
}

TEST(KeyedArchiveTest, EveryTruncationAndByteFlipFailsCleanly)
{
    // Bytes from outside: every damaged copy either reads or throws a DecodingError.
    const QByteArray samples[] = {
        archiveColor(Color::sRGB(0.5, 0.25, 1.0)),
        archiveFont(Font::named(QStringLiteral("Menlo-Regular"), 14.0)),
        sharedArchive("color-calibrated-rgb.bplist"),
    };
    for (const QByteArray& sample : samples) {
        // Tries the lengths 0, 7, 14 and so on. The full length is never reached, so each of these
        // copies is incomplete and has to throw.
        for (qsizetype cut = 0; cut < sample.size(); cut += 7) {
            EXPECT_THROW((void)unarchiveColor(sample.left(cut)), DecodingError);
        }
        for (qsizetype at = 0; at < sample.size(); ++at) {
            // Each byte is replaced in turn by no bits set, all bits set and the low four bits
            // set.
            for (char value : { char(0x00), char(0xFF), char(0x0F) }) {
                QByteArray damaged = sample;
                damaged[at] = value;
                // There is no expectation on the result, since some changes leave a readable
                // archive. An exception of another type would leave the loop and fail the test.
                try {
                    (void)unarchiveColor(damaged);
                    (void)unarchiveFont(damaged);
                } catch (const DecodingError&) {
                }
            }
        }
    }
}

// An archive built by hand, for shapes our writer never makes: object 0 is "$null".
struct HandArchive {
    // The object table being built; it owns the nodes added to it.
    PlistNode objects { plist_new_array() };

    // Takes slot 0 for the null marker, so that the first object a test adds gets UID 1.
    HandArchive() { add(plist_new_string("$null")); }

    // Returns the index of the new object, which is the UID others use to refer to it. The table
    // takes over the node, so a caller must neither free it nor add it a second time.
    uint64_t add(plist_t object)
    {
        plist_array_append_item(objects.get(), object);
        return plist_array_get_size(objects.get()) - 1;
    }

    // Adds a new class object at each call, even for a name already in the table, and gives it
    // nothing but the name.
    uint64_t addClass(const char* name)
    {
        plist_t cls = plist_new_dict();
        plist_dict_set_item(cls, "$classname", plist_new_string(name));
        return add(cls);
    }

    // A colour object from numbers and component texts.
    plist_t color(const JsonValue& members)
    {
        // The dictionary is returned without being added, so the caller has to place it in the
        // table. Its class object is added right here and therefore takes the next free UID before
        // the colour gets one.
        plist_t dict = plist_new_dict();
        for (auto it = members.begin(); it != members.end(); ++it) {
            // Integers become number nodes, as the space code needs. Other members are taken as
            // text and stored as data with their full length, which keeps a final NUL.
            if (it.value().is_number_integer()) {
                plist_dict_set_item(dict, it.key().c_str(), plist_new_uint(it.value().get<uint64_t>()));
            } else {
                const std::string text = it.value().get<std::string>();
                plist_dict_set_item(dict, it.key().c_str(), plist_new_data(text.data(), text.size()));
            }
        }
        plist_dict_set_item(dict, "$class", plist_new_uid(addClass("NSColor")));
        return dict;
    }

    // Makes an archive whose entry point is the given UID. The UID is not checked against the
    // table, which lets a test point outside it.
    QByteArray bytes(uint64_t root)
    {
        PlistNode archive(plist_new_dict());
        plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
        plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "root", plist_new_uid(root));
        plist_dict_set_item(archive.get(), "$top", top);
        // Adding a node to a dictionary hands over its ownership. The copy leaves the table with
        // this object, so bytes can be called again, with another root if need be.
        plist_dict_set_item(archive.get(), "$objects", plist_copy(objects.get()));
        return writePlistNode(archive.get());
    }
};

TEST(KeyedArchiveTest, WellFormedArchiveWithoutAColourGivesNothing)
{
    auto archiveOf = [](const JsonValue& members) {
        HandArchive archive;
        // Reserves slot 1 for the colour, because building the colour adds its class and would
        // otherwise take that slot. The placeholder is then replaced, leaving the colour at 1 and
        // the class at 2.
        const uint64_t root = archive.add(plist_new_string("$null"));
        plist_array_set_item(archive.objects.get(), archive.color(members), uint32_t(root));
        return archive.bytes(root);
    };
    // The root refers to the null marker itself, so the archive is valid and holds no object.
    EXPECT_EQ(unarchiveColor(HandArchive().bytes(0)), std::nullopt);
    // An unknown space code, then no components, a word among the numbers, a nan, and three
    // numbers where white takes one or two. Each leaves the archive readable but without a colour,
    // so none of them throws.
    EXPECT_EQ(unarchiveColor(archiveOf({ { "NSColorSpace", 9 }, { "NSRGB", "1 1 1" } })), std::nullopt);
    EXPECT_EQ(unarchiveColor(archiveOf({ { "NSColorSpace", 1 } })), std::nullopt);
    EXPECT_EQ(unarchiveColor(archiveOf({ { "NSColorSpace", 1 }, { "NSRGB", "1 x 1" } })), std::nullopt);
    EXPECT_EQ(unarchiveColor(archiveOf({ { "NSColorSpace", 1 }, { "NSRGB", "1 nan 1" } })), std::nullopt);
    EXPECT_EQ(unarchiveColor(archiveOf({ { "NSColorSpace", 3 }, { "NSWhite", "0.5 1 1" } })), std::nullopt);
    // Alpha may be left out, and a final NUL is allowed.
    EXPECT_EQ(unarchiveColor(archiveOf({ { "NSColorSpace", 4 }, { "NSWhite", std::string("0.5\0", 4) } })),
        (Color { Color::deviceGraySpace, { 0.5, 1.0 } }));
}

TEST(KeyedArchiveTest, CatalogueColourReadsAsItsFallbackColour)
{
    HandArchive archive;
    const uint64_t root = archive.add(plist_new_string("$null"));
    // The colour is built before it is added, so its class gets UID 2 and the fallback itself UID
    // 3.
    const uint64_t fallback = archive.add(archive.color({ { "NSColorSpace", 2 }, { "NSRGB", "1 0.176 0.333" } }));
    // A colour of code 6 has names and a reference in place of components. The names play no part
    // in the expected result, which is the device RGB fallback with its missing alpha read as 1.
    plist_t catalogue = archive.color({ { "NSColorSpace", 6 } });
    plist_dict_set_item(catalogue, "NSCatalogName", plist_new_uid(archive.add(plist_new_string("System"))));
    plist_dict_set_item(catalogue, "NSColorName", plist_new_uid(archive.add(plist_new_string("systemPinkColor"))));
    plist_dict_set_item(catalogue, "NSColor", plist_new_uid(fallback));
    plist_array_set_item(archive.objects.get(), catalogue, uint32_t(root));
    EXPECT_EQ(unarchiveColor(archive.bytes(root)), (Color { Color::deviceRGBSpace, { 1.0, 0.176, 0.333, 1.0 } }));
}

TEST(KeyedArchiveTest, CatalogueColourReferringToItselfEnds)
{
    HandArchive archive;
    const uint64_t root = archive.add(plist_new_string("$null"));
    plist_t catalogue = archive.color({ { "NSColorSpace", 6 } });
    // The colour names its own UID, 1, as its fallback, so following the references would never
    // come to any components.
    plist_dict_set_item(catalogue, "NSColor", plist_new_uid(root));
    plist_array_set_item(archive.objects.get(), catalogue, uint32_t(root));
    // The list holds no cycle (UIDs are plain values); the colour reader bounds the chain.
    EXPECT_EQ(unarchiveColor(archive.bytes(root)), std::nullopt);
}

TEST(KeyedArchiveTest, PlatformSystemFaceNamesReadAsSystemFonts)
{
    struct Case {
        const char* name;
        Font::Kind kind;
    };
    // The monospaced names begin like the proportional ones: .SFNSMono starts with .SFNS, for
    // example. If names are matched by how they start, the longer ones have to be tried first.
    const Case cases[] = {
        { ".AppleSystemUIFont", Font::Kind::system },
        { ".AppleSystemUIFontBold", Font::Kind::system },
        { ".SFNS-Regular", Font::Kind::system },
        { ".SFNSText", Font::Kind::system },
        { ".AppleSystemUIFontMonospaced-Regular", Font::Kind::monospacedSystem },
        { ".SFNSMono-Regular", Font::Kind::monospacedSystem },
        { "Helvetica", Font::Kind::named },
    };
    for (const Case& c : cases) {
        HandArchive archive;
        plist_t font = plist_new_dict();
        plist_dict_set_item(font, "NSName", plist_new_uid(archive.add(plist_new_string(c.name))));
        plist_dict_set_item(font, "NSSize", plist_new_uint(18)); // an integer size reads too
        plist_dict_set_item(font, "NSfFlags", plist_new_uint(16));
        plist_dict_set_item(font, "$class", plist_new_uid(archive.addClass("NSFont")));
        // The font is added after its name and class and so ends up at UID 3; the root need not be
        // object 1.
        const uint64_t root = archive.add(font);
        const auto read = unarchiveFont(archive.bytes(root));
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->kind, c.kind) << c.name;
        EXPECT_EQ(read->pointSize, 18.0) << c.name;
        // The name is checked for named fonts only, as the system kinds are told apart by kind.
        if (c.kind == Font::Kind::named) {
            EXPECT_EQ(read->name, QLatin1String(c.name));
        }
    }
}

TEST(KeyedArchiveTest, FontWithoutNameOrSizeGivesNothing)
{
    // The first round has a size but no name, the second a name but no size. Neither is filled in
    // with a default.
    for (bool withName : { false, true }) {
        HandArchive archive;
        plist_t font = plist_new_dict();
        if (withName)
            plist_dict_set_item(font, "NSName", plist_new_uid(archive.add(plist_new_string("Menlo-Regular"))));
        else
            plist_dict_set_item(font, "NSSize", plist_new_real(14.0));
        plist_dict_set_item(font, "$class", plist_new_uid(archive.addClass("NSFont")));
        const uint64_t root = archive.add(font);
        EXPECT_EQ(unarchiveFont(archive.bytes(root)), std::nullopt) << withName;
    }
}

TEST(KeyedArchiveTest, ReferencesOutOfTheTableAreErrors)
{
    // The finished table has three entries: the null marker, the class and the font. Both 99 and
    // 42 lie beyond its end.
    HandArchive archive;
    plist_t font = plist_new_dict();
    plist_dict_set_item(font, "NSName", plist_new_uid(99));
    plist_dict_set_item(font, "$class", plist_new_uid(archive.addClass("NSFont")));
    const uint64_t root = archive.add(font);
    // A reference that leads nowhere throws, unlike an entry that is left out. This holds for a
    // member of an object here and for the root itself below.
    EXPECT_THROW(unarchiveFont(archive.bytes(root)), DecodingError);
    EXPECT_THROW(unarchiveFont(archive.bytes(42)), DecodingError);
}

TEST(KeyedArchiveTest, NearlyEqualColoursAndFontsKeepTheirOwnArchives)
{
    // Archives are reused between calls: values that differ in one field only must never share one.
    const Color colors[] = {
        Color::calibratedRGB(0.0, 0.5, 0.5, 1.0),
        Color::calibratedRGB(-0.0, 0.5, 0.5, 1.0),
        Color { Color::deviceRGBSpace, { 0.0, 0.5, 0.5, 1.0 } },
        Color::calibratedRGB(0.0, 0.5, 0.5, 0.5),
        Color::calibratedWhite(0.5, 1.0),
        Color { Color::deviceGraySpace, { 0.5, 1.0 } },
    };
    // The second round asks for the same values again, after archives of all the near twins have
    // been made and read.
    for (int round = 0; round < 2; ++round) {
        for (const Color& color : colors) {
            const auto back = unarchiveColor(archiveColor(color));
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->colorSpaceName, color.colorSpaceName);
            // The sizes must agree before the loop below uses one colour's index on the other.
            ASSERT_EQ(back->components.size(), color.components.size());
            // Because 0.0 equals -0.0, the comparison of whole colours would accept the archive of
            // the wrong one of the first two. The sign bit tells them apart.
            for (qsizetype i = 0; i < color.components.size(); ++i)
                EXPECT_EQ(std::signbit(back->components[i]), std::signbit(color.components[i]));
            EXPECT_EQ(*back, color);
        }
    }
    // The first three have the same size and differ in kind or name; the last two differ by half a
    // point only.
    const Font fonts[] = {
        Font::system(12.0),
        Font::monospacedSystem(12.0),
        Font::named(QStringLiteral("Menlo-Regular"), 12.0),
        Font::named(QStringLiteral("Menlo-Regular"), 12.5),
    };
    for (int round = 0; round < 2; ++round) {
        for (const Font& font : fonts)
            EXPECT_EQ(unarchiveFont(archiveFont(font)), font) << font.name.toStdString();
    }
}

TEST(KeyedArchiveTest, ArchiveReadThroughAViewReadsWhatTheBytesHoldNow)
{
    const QByteArray first = archiveColor(Color::calibratedRGB(0.1, 0.2, 0.3));
    const QByteArray second = archiveColor(Color::calibratedRGB(0.4, 0.5, 0.6));
    // The second archive has to fit exactly over the first, so that the view keeps both its
    // address and its length.
    ASSERT_EQ(first.size(), second.size());
    std::vector<char> buffer(first.cbegin(), first.cend());
    // The view points into the buffer without copying, so the buffer must outlive it and must not
    // be resized.
    const QByteArray view = QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size()));
    EXPECT_EQ(unarchiveColor(view), Color::calibratedRGB(0.1, 0.2, 0.3));
    // Only the content changes here. A result remembered by address and length would still give
    // the first colour on the next line.
    std::copy(second.cbegin(), second.cend(), buffer.begin());
    EXPECT_EQ(unarchiveColor(view), Color::calibratedRGB(0.4, 0.5, 0.6));
    // This array has its own bytes, untouched by the overwrite, so it still reads as the first
    // colour.
    EXPECT_EQ(unarchiveColor(first), Color::calibratedRGB(0.1, 0.2, 0.3));
}
