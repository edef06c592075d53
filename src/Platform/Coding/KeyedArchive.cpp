/*
 * Turns a Color or a Font into the bytes of a keyed archive, a property list whose $objects table
 * holds entries that refer to one another by UID, and reads such archives back. Writing reserves
 * the root's slot, adds the objects the root refers to, then fills the slot and encodes the table.
 * Reading checks the outer structure in ArchiveReader's constructor and resolves UIDs as members
 * are asked for. A wrong structure or root class throws a DecodingError, while a null root or
 * unusable contents give nullopt. The four public functions each put a per-thread memo in front of
 * this work.
 */
#include "Platform/Coding/KeyedArchive.h"

#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/Utf8.h"

#include <QColorSpace>
#include <QHash>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace kiteline {

namespace {

// NSColorSpace codes of the archived colour.
enum SpaceCode : int {
    calibratedRGBCode = 1,
    deviceRGBCode = 2,
    calibratedWhiteCode = 3,
    deviceWhiteCode = 4,
    deviceCMYKCode = 5,
    // Read but not written: such a colour is taken from the one in its NSColor member.
    catalogCode = 6,
};

// The NSID the platform gives its sRGB colour space.
constexpr int sRGBSpaceID = 7;

const QString systemFaceName = QStringLiteral(".AppleSystemUIFont");
const QString monospacedSystemFaceName = QStringLiteral(".AppleSystemUIFontMonospaced-Regular");
// Goes into NSfFlags of every font written; readFontArchive does not look at it.
constexpr int fontFlags = 16;

// Keyed archives of one colour or font are small; an ICC profile is most of one.
PropertyListLimits archiveLimits()
{
    PropertyListLimits limits;
    limits.maxBytes = 4 * 1024 * 1024;
    limits.maxObjects = 10'000;
    limits.maxDepth = 32;
    return limits;
}

// A catalogue colour carries its fallback colour inside; nothing deeper is meaningful.
constexpr int maxColorNesting = 4;

// Being noreturn, it lets ArchiveReader use a pointer right after the check that would have called
// it.
[[noreturn]] void notAnArchive(const QString& detail)
{
    throw DecodingError::dataCorrupted({}, QStringLiteral("The data is not a keyed archive. %1").arg(detail));
}

// --- writing

// The archive is a tree with UID values, written by our property-list writer (libplist's
// writer costs tens of microseconds an archive, and styles archive five objects each).
class ArchiveBuilder {
public:
    // Slot 0 is taken before anything else, so add never returns 0, the UID that the reader takes
    // for null.
    ArchiveBuilder() { m_objects.push_back(nullptr); } // "$null"

    // Appends an object and returns its UID.
    quint64 add(JsonValue object)
    {
        m_objects.push_back(std::move(object));
        // The UID is the index in the table: with only the null slot present, the first object
        // gets 1.
        return quint64(m_objects.size() - 1);
    }

    // Reserves a slot, so the root can be UID 1 while the objects it refers to follow it.
    quint64 reserve() { return add(nullptr); }
    void fill(quint64 uid, JsonValue object) { m_objects[size_t(uid)] = std::move(object); }

    quint64 addClass(const char* name)
    {
        // The chain runs from the class to its root, as requireClass expects: NSColor gives
        // [NSColor, NSObject], NSMutableData gives [NSMutableData, NSData, NSObject]. Each call
        // adds a new entry, so call it once per class in an archive and reuse the UID.
        JsonValue chain = JsonValue::array({ name });
        if (std::strcmp(name, "NSMutableData") == 0)
            chain.push_back("NSData");
        chain.push_back("NSObject");
        return add(JsonValue { { "$classname", name }, { "$classes", std::move(chain) } });
    }

    QByteArray finish(quint64 rootUID)
    {
        JsonValue archive = JsonValue::object();
        archive["$version"] = 100000;
        archive["$archiver"] = "NSKeyedArchiver";
        archive["$top"] = JsonValue { { "root", plistUID(rootUID) } };
        // Moves the table out, so a builder can finish only once, after every reserved slot has
        // been filled.
        archive["$objects"] = std::move(m_objects);
        return encodePropertyList(archive);
    }

private:
    JsonValue m_objects = JsonValue::array();
};

std::string numberText(double value)
{
    // The shortest text that from_chars in parseComponents reads back to the same double, with a
    // point as decimal sign in any locale: 1.0 gives "1", 0.1 gives "0.1".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Blank-separated decimals. The legacy fields end in a NUL; NSComponents does not.
std::string componentText(const QList<double>& components, bool terminate)
{
    // For example 1.0, 0.5, 0.0 gives "1 0.5 0", seven bytes, or eight with the final NUL.
    std::string text;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += numberText(components[i]);
    }
    if (terminate)
        text += '\0';
    return text;
}

// The string's length is used, not its first NUL, so the terminator that componentText adds is
// kept.
JsonValue dataValue(const std::string& bytes) { return binaryValue(QByteArray::fromStdString(bytes)); }

// The description has to contain the words spaceFromDescription looks for, or a colour written
// with this profile would come back in another space.
struct CustomSpace {
    QColorSpace::NamedColorSpace named;
    const char* description;
};

// Spaces that have no NSColorSpace code are written with their ICC profile, after the
// platform's own archives of sRGB colours; the description names the space for our reader.
std::optional<CustomSpace> customSpaceFor(const QString& name)
{
    if (name == Color::sRGBSpace)
        return CustomSpace { QColorSpace::SRgb, "sRGB IEC61966-2.1" };
    // Same primaries and curve as plain sRGB; only the description tells the two profiles apart
    // when they are read.
    if (name == Color::extendedSRGBSpace)
        return CustomSpace { QColorSpace::SRgb, "Extended sRGB" };
    if (name == Color::linearSRGBSpace)
        return CustomSpace { QColorSpace::SRgbLinear, "Linear sRGB" };
    if (name == Color::displayP3Space)
        return CustomSpace { QColorSpace::DisplayP3, "Display P3" };
    return std::nullopt;
}

QByteArray makeIccProfile(const CustomSpace& space)
{
    QColorSpace colorSpace(space.named);
    // Set before the profile is made, since iccProfile() writes the description into the bytes.
    colorSpace.setDescription(QString::fromLatin1(space.description));
    return colorSpace.iccProfile();
}

// Made once per space: styles archive their colours on every save.
QByteArray iccProfile(const QString& spaceName, const CustomSpace& space)
{
    // Function-local statics are initialised once even when several threads arrive together. The
    // first call makes all four, whichever space it asks for.
    static const QByteArray sRGB = makeIccProfile(*customSpaceFor(Color::sRGBSpace));
    static const QByteArray extendedSRGB = makeIccProfile(*customSpaceFor(Color::extendedSRGBSpace));
    static const QByteArray linearSRGB = makeIccProfile(*customSpaceFor(Color::linearSRGBSpace));
    static const QByteArray displayP3 = makeIccProfile(*customSpaceFor(Color::displayP3Space));
    if (spaceName == Color::sRGBSpace)
        return sRGB;
    if (spaceName == Color::extendedSRGBSpace)
        return extendedSRGB;
    if (spaceName == Color::linearSRGBSpace)
        return linearSRGB;
    if (spaceName == Color::displayP3Space)
        return displayP3;
    return makeIccProfile(space);
}

// --- reading

class ArchiveReader {
public:
    // The checks run from the outside in, and a reader that was constructed has an object table
    // and a root reference that resolved. Nodes handed out by its methods belong to the tree in
    // m_root and must not be used after the reader is gone.
    explicit ArchiveReader(const QByteArray& data)
        : m_root(readPlistNode(data, archiveLimits()))
    {
        plist_t archive = m_root.get();
        if (plist_get_node_type(archive) != PLIST_DICT)
            notAnArchive(QStringLiteral("Its top level is no dictionary."));
        plist_t archiver = plist_dict_get_item(archive, "$archiver");
        // textOf gives an empty string for a node that is no string, so an $archiver of another
        // type fails here as well.
        if (!archiver || textOf(archiver) != "NSKeyedArchiver")
            notAnArchive(QStringLiteral("It names no keyed archiver."));
        m_objects = plist_dict_get_item(archive, "$objects");
        if (!m_objects || plist_get_node_type(m_objects) != PLIST_ARRAY)
            notAnArchive(QStringLiteral("It has no object table."));
        plist_t top = plist_dict_get_item(archive, "$top");
        if (!top || plist_get_node_type(top) != PLIST_DICT)
            notAnArchive(QStringLiteral("It has no top dictionary."));
        plist_t root = plist_dict_get_item(top, "root");
        if (!root || plist_get_node_type(root) != PLIST_UID)
            notAnArchive(QStringLiteral("It has no root object."));
        // Comes last because object() looks the UID up in m_objects.
        m_rootObject = object(root);
    }

    // The root object, checked to be a dictionary of the class; nullptr for a "$null" root.
    plist_t rootObject(const char* className) const
    {
        if (!m_rootObject)
            return nullptr;
        if (plist_get_node_type(m_rootObject) != PLIST_DICT)
            notAnArchive(QStringLiteral("Its root is no object."));
        requireClass(m_rootObject, className);
        return m_rootObject;
    }

    // The object a UID names, or the value itself; nullptr for the "$null" object.
    plist_t object(plist_t value) const
    {
        // Values that are no reference pass through, so callers treat a member written inline and
        // one stored in the table alike.
        if (!value || plist_get_node_type(value) != PLIST_UID)
            return value;
        uint64_t uid = 0;
        plist_get_uid_val(value, &uid);
        // Checked before the cast to 32 bits below: a UID under the array size, itself 32 bits
        // wide, loses nothing in it.
        if (uid >= plist_array_get_size(m_objects))
            notAnArchive(QStringLiteral("A reference is out of range."));
        // UID 0 means null whatever the first slot holds.
        if (uid == 0)
            return nullptr;
        plist_t target = plist_array_get_item(m_objects, uint32_t(uid));
        // Refusing chains means one step resolves any reference, and two that name each other
        // cannot loop.
        if (plist_get_node_type(target) == PLIST_UID)
            notAnArchive(QStringLiteral("A reference names a reference."));
        // A "$null" string in a later slot counts as null too.
        if (plist_get_node_type(target) == PLIST_STRING && textOf(target) == "$null")
            return nullptr;
        return target;
    }

    plist_t member(plist_t dict, const char* key) const
    {
        // Null or a non-dictionary gives nullptr instead of an error, so lookups can follow one
        // another and only the last result needs a check.
        if (!dict || plist_get_node_type(dict) != PLIST_DICT)
            return nullptr;
        return object(plist_dict_get_item(dict, key));
    }

    // Throws when the object is not of the expected class (or a subclass of it).
    void requireClass(plist_t obj, const char* className) const
    {
        // The class's own name is compared first, then the chain of its ancestors: an object whose
        // $classes are [NSMutableData, NSData, NSObject] passes for NSData.
        plist_t cls = member(obj, "$class");
        if (!cls || plist_get_node_type(cls) != PLIST_DICT)
            notAnArchive(QStringLiteral("An object has no class."));
        plist_t name = plist_dict_get_item(cls, "$classname");
        if (name && textOf(name) == className)
            return;
        plist_t chain = plist_dict_get_item(cls, "$classes");
        if (chain && plist_get_node_type(chain) == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(chain); ++i) {
                if (textOf(plist_array_get_item(chain, i)) == className)
                    return;
            }
        }
        // The text can name the key 'root' because rootObject is the only caller.
        throw DecodingError::dataCorrupted({},
            QStringLiteral("The value for key 'root' was of unexpected class '%1'. Allowed classes are '%2'.")
                .arg(name ? QString::fromStdString(textOf(name)) : QStringLiteral("?"), QLatin1String(className)));
    }

    static std::string textOf(plist_t node)
    {
        if (!node || plist_get_node_type(node) != PLIST_STRING)
            return {};
        uint64_t length = 0;
        // The pointer belongs to the node, so the text is copied, by length, and a NUL inside it
        // survives.
        const char* text = plist_get_string_ptr(node, &length);
        return text ? std::string(text, size_t(length)) : std::string();
    }

    // A string member, written inline, as an object, or as an NSString object.
    std::optional<QString> string(plist_t dict, const char* key) const
    {
        plist_t value = member(dict, key);
        if (value && plist_get_node_type(value) == PLIST_DICT)
            value = member(value, "NS.string");
        // Anything else counts as missing, not as an error; readFontArchive then gives nullopt.
        if (!value || plist_get_node_type(value) != PLIST_STRING)
            return std::nullopt;
        return textFromUtf8(textOf(value));
    }

    // A data member, written inline or as an NSData object.
    std::optional<QByteArray> data(plist_t dict, const char* key) const
    {
        plist_t value = member(dict, key);
        if (value && plist_get_node_type(value) == PLIST_DICT)
            value = member(value, "NS.data");
        if (!value || plist_get_node_type(value) != PLIST_DATA)
            return std::nullopt;
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(value, &length);
        // Copies the bytes, so the result may outlive the reader.
        return QByteArray(bytes, qsizetype(length));
    }

    std::optional<double> number(plist_t dict, const char* key) const
    {
        plist_t value = member(dict, key);
        if (!value)
            return std::nullopt;
        if (plist_get_node_type(value) == PLIST_REAL) {
            double v = 0;
            plist_get_real_val(value, &v);
            return v;
        }
        if (plist_get_node_type(value) == PLIST_UINT) {
            uint64_t v = 0;
            plist_get_uint_val(value, &v);
            // libplist hands a negative integer over as unsigned, so the bits are read as signed
            // again: 2^64 - 1 becomes -1.0.
            return double(static_cast<int64_t>(v));
        }
        return std::nullopt;
    }

private:
    // Owns the whole tree; the two pointers below only point into it.
    PlistNode m_root;
    plist_t m_objects = nullptr;
    plist_t m_rootObject = nullptr;
};

// Blank-separated finite decimals, as the platform writes them; a final NUL is allowed.
std::optional<QList<double>> parseComponents(const QByteArray& text)
{
    // An empty text gives an empty list, not nullopt; judging the count is left to colorFrom.
    QList<double> values;
    const char* p = text.constData();
    const char* end = p + text.size();
    while (end > p && end[-1] == '\0')
        --end;
    while (p < end) {
        // from_chars does not skip blanks itself, so they are passed over here, several in a row
        // included.
        if (*p == ' ' || *p == '\t' || *p == '\n') {
            ++p;
            continue;
        }
        double v = 0;
        auto result = std::from_chars(p, end, v);
        // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
        if (result.ec != std::errc() || !std::isfinite(v))
            return std::nullopt;
        values.append(v);
        p = result.ptr;
        // A number must end at a blank or at the end of the text: "1,0" is refused instead of
        // being read as its first part.
        if (p < end && *p != ' ' && *p != '\t' && *p != '\n')
            return std::nullopt;
        // Ends the work early on a long list; the seventeenth number already refuses the text.
        if (values.size() > 16)
            return std::nullopt;
    }
    return values;
}

// Channels and an optional alpha (1 when missing).
std::optional<Color> colorFrom(const QString& space, std::optional<QList<double>> values)
{
    // The space must be one channelCount knows, as its result is used unchecked; the callers here
    // pass the constants of Color.
    const int channels = *Color::channelCount(space);
    // For a space of three channels, "1 0 0" becomes 1, 0, 0 with alpha 1, "1 0 0 0.5" is taken as
    // it is, and two or five numbers are refused.
    if (!values || (values->size() != channels && values->size() != channels + 1))
        return std::nullopt;
    if (values->size() == channels)
        values->append(1.0);
    return Color { space, *values };
}

QByteArray bigEndianSlice(const QByteArray& bytes, qsizetype at, qsizetype count)
{
    // Offsets and lengths come from the profile. Comparing the count with what is left after the
    // start avoids a sum that could overflow. A range that does not fit whole gives empty bytes,
    // not a shortened slice.
    if (at < 0 || count < 0 || at > bytes.size() || count > bytes.size() - at)
        return {};
    return bytes.mid(at, count);
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    const QByteArray b = bigEndianSlice(bytes, at, 4);
    // Too few bytes read as 0, so callers cannot tell a missing field from a zero one;
    // iccDescription treats both as nothing there.
    if (b.size() != 4)
        return 0;
    return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8) | quint8(b[3]);
}

// The description text of an ICC profile ('desc' tag, in its version 2 or version 4 form).
QString iccDescription(const QByteArray& icc)
{
    // An ICC profile has a header of 128 bytes, the tag count, then entries of 12 bytes:
    // signature, offset, size. The second entry thus starts at 132 + 12 = 144. The cap on the
    // count bounds the search.
    const quint32 tagCount = bigEndian32(icc, 128);
    if (icc.size() < 132 || tagCount > 1000)
        return {};
    for (quint32 i = 0; i < tagCount; ++i) {
        const qsizetype entry = 132 + qsizetype(i) * 12;
        if (bigEndianSlice(icc, entry, 4) != "desc")
            continue;
        const qsizetype offset = bigEndian32(icc, entry + 4);
        const qsizetype size = bigEndian32(icc, entry + 8);
        const QByteArray tag = bigEndianSlice(icc, offset, size);
        // Version 2 form: the length stands at byte 8 and the ASCII text at 12. The length
        // includes the closing NUL, which is cut off.
        if (tag.startsWith("desc")) {
            const quint32 length = bigEndian32(tag, 8);
            QByteArray text = bigEndianSlice(tag, 12, qsizetype(length));
            while (text.endsWith('\0'))
                text.chop(1);
            return QString::fromLatin1(text);
        }
        // Version 4 form: a list of translations, of which only the first is read. Its record
        // starts at byte 16, with length and offset at 20 and 24, and the offset counts from the
        // start of the tag.
        if (tag.startsWith("mluc") && bigEndian32(tag, 8) > 0) {
            const qsizetype length = bigEndian32(tag, 20);
            const qsizetype at = bigEndian32(tag, 24);
            const QByteArray utf16 = bigEndianSlice(tag, at, length);
            QString text;
            // Big-endian UTF-16, two bytes a unit: 00 50 is "P". An odd last byte is left out.
            for (qsizetype k = 0; k + 1 < utf16.size(); k += 2)
                text.append(QChar(ushort((quint8(utf16[k]) << 8) | quint8(utf16[k + 1]))));
            return text;
        }
        return {};
    }
    return {};
}

std::optional<QString> spaceFromDescription(const QString& description)
{
    if (description.contains(QLatin1String("Display P3")))
        return Color::displayP3Space;
    if (description.contains(QLatin1String("sRGB"))) {
        // "Linear" and "Extended" are looked for before plain sRGB is assumed, since all three
        // descriptions contain "sRGB".
        if (description.contains(QLatin1String("Linear")))
            return Color::linearSRGBSpace;
        if (description.contains(QLatin1String("Extended")))
            return Color::extendedSRGBSpace;
        return Color::sRGBSpace;
    }
    if (description.contains(QLatin1String("Generic Gray")))
        return Color::genericGraySpace;
    if (description.contains(QLatin1String("Generic RGB")))
        return Color::genericRGBSpace;
    if (description.contains(QLatin1String("Generic CMYK")))
        return Color::genericCMYKSpace;
    return std::nullopt;
}

std::optional<Color> readCustomSpaceColor(const ArchiveReader& reader, plist_t color)
{
    plist_t space = reader.member(color, "NSCustomColorSpace");
    const auto components = reader.data(color, "NSComponents");
    if (!space || !components)
        return std::nullopt;
    // The profile's description decides first. The NSID is asked only when there is no profile or
    // its description is not recognised, which is how the sRGB colours written by
    // makeColorArchive, carrying an id and no profile, are read.
    std::optional<QString> name;
    if (auto icc = reader.data(space, "NSICC"))
        name = spaceFromDescription(iccDescription(*icc));
    if (!name) {
        const auto id = reader.number(space, "NSID");
        if (id && *id == sRGBSpaceID)
            name = Color::sRGBSpace;
    }
    if (!name)
        return std::nullopt;
    return colorFrom(*name, parseComponents(*components));
}

std::optional<Color> readColor(const ArchiveReader& reader, plist_t color, int nesting)
{
    // The root is read at nesting 0, so a catalogue colour that names itself is followed until
    // nesting 5 and then given up.
    if (!color || plist_get_node_type(color) != PLIST_DICT || nesting > maxColorNesting)
        return std::nullopt;
    // Tried before the legacy code: makeColorArchive also writes code 1 and NSRGB for these
    // colours, which alone would read as generic RGB. When the custom space cannot be read, the
    // legacy fields still serve.
    if (auto custom = readCustomSpaceColor(reader, color))
        return custom;
    const auto code = reader.number(color, "NSColorSpace");
    // The range is tested in this form so that NaN fails too, and it keeps the conversion to int
    // below defined.
    if (!code || !(*code >= 0.0 && *code <= 100.0))
        return std::nullopt;
    auto components = [&](const char* key) -> std::optional<QList<double>> {
        if (auto text = reader.data(color, key))
            return parseComponents(*text);
        return std::nullopt;
    };
    switch (int(*code)) {
    case calibratedRGBCode: return colorFrom(Color::genericRGBSpace, components("NSRGB"));
    case deviceRGBCode: return colorFrom(Color::deviceRGBSpace, components("NSRGB"));
    case calibratedWhiteCode: return colorFrom(Color::genericGraySpace, components("NSWhite"));
    case deviceWhiteCode: return colorFrom(Color::deviceGraySpace, components("NSWhite"));
    case deviceCMYKCode: return colorFrom(Color::genericCMYKSpace, components("NSCMYK"));
    case catalogCode: return readColor(reader, reader.member(color, "NSColor"), nesting + 1);
    default: break;
    }
    return std::nullopt;
}

QByteArray makeColorArchive(const Color& color)
{
    const auto channels = Color::channelCount(color.colorSpaceName);
    if (!channels)
        throw EncodingError({}, QStringLiteral("Colour space %1 has no archived form.").arg(color.colorSpaceName));
    // Components always carry an alpha after the channels, so a space of three channels needs four
    // numbers.
    if (color.components.size() != *channels + 1)
        throw EncodingError({}, QStringLiteral("Colour has %1 components, %2 expected.")
                                    .arg(color.components.size()).arg(*channels + 1));
    for (double v : color.components) {
        // parseComponents refuses infinities and NaN, so an archive holding one could not be read
        // back.
        if (!std::isfinite(v))
            throw EncodingError({}, QStringLiteral("Colour component is not finite."));
    }

    // The legacy fields leave out an alpha of 1, as the platform does.
    QList<double> legacy = color.components;
    // 1, 0, 0, 1 is written as "1 0 0" and 1, 0, 0, 0.5 as "1 0 0 0.5"; colorFrom accepts both
    // lengths. NSComponents below keeps the alpha in either case.
    if (legacy.last() == 1.0)
        legacy.removeLast();

    ArchiveBuilder builder;
    // The root gets UID 1 and the rest follow in the order they are added. For an sRGB colour
    // these are the NSColorSpace class (2), the space (3) and the NSColor class (4).
    const quint64 root = builder.reserve();
    JsonValue dict = JsonValue::object();
    const QString& space = color.colorSpaceName;
    auto legacyField = [&](int code, const char* key) {
        dict["NSColorSpace"] = code;
        dict[key] = dataValue(componentText(legacy, true));
    };
    if (space == Color::genericRGBSpace) {
        legacyField(calibratedRGBCode, "NSRGB");
    } else if (space == Color::deviceRGBSpace) {
        legacyField(deviceRGBCode, "NSRGB");
    } else if (space == Color::genericGraySpace) {
        legacyField(calibratedWhiteCode, "NSWhite");
    } else if (space == Color::deviceGraySpace) {
        legacyField(deviceWhiteCode, "NSWhite");
    } else if (space == Color::genericCMYKSpace) {
        legacyField(deviceCMYKCode, "NSCMYK");
    } else if (auto custom = customSpaceFor(space)) {
        // The components go in NSComponents with the space; NSRGB holds the same numbers for
        // readers that know only calibrated RGB.
        legacyField(calibratedRGBCode, "NSRGB");
        dict["NSComponents"] = dataValue(componentText(color.components, false));
        JsonValue spaceDict = JsonValue::object();
        // sRGB is named by its NSID alone: a profile in every archived colour would make each
        // stored node style several kilobytes, and readers know the space by that id.
        const QByteArray icc = space == Color::sRGBSpace ? QByteArray() : iccProfile(space, *custom);
        if (space == Color::sRGBSpace)
            spaceDict["NSID"] = sRGBSpaceID;
        if (!icc.isEmpty()) {
            JsonValue iccData = JsonValue::object();
            iccData["NS.data"] = binaryValue(icc);
            // An object is added after its class because it has to hold the class's UID; the space
            // below likewise waits for its profile.
            iccData["$class"] = plistUID(builder.addClass("NSMutableData"));
            spaceDict["NSICC"] = plistUID(builder.add(std::move(iccData)));
        }
        spaceDict["$class"] = plistUID(builder.addClass("NSColorSpace"));
        dict["NSCustomColorSpace"] = plistUID(builder.add(std::move(spaceDict)));
    } else {
        throw EncodingError({}, QStringLiteral("Colour space %1 has no archived form.").arg(space));
    }
    dict["$class"] = plistUID(builder.addClass("NSColor"));
    // Only now are all the root's references known, so the reserved slot is filled last.
    builder.fill(root, std::move(dict));
    return builder.finish(root);
}

std::optional<Color> readColorArchive(const QByteArray& data)
{
    ArchiveReader reader(data);
    plist_t root = reader.rootObject("NSColor");
    // A "$null" root is a valid archive of no colour, unlike a root of another class, for which
    // rootObject throws.
    if (!root)
        return std::nullopt;
    return readColor(reader, root, 0);
}

QByteArray makeFontArchive(const Font& font)
{
    if (!std::isfinite(font.pointSize))
        throw EncodingError({}, QStringLiteral("Font size is not finite."));
    // For the two system kinds the face name is replaced, so font.name counts only for named
    // fonts.
    QString name = font.name;
    if (font.kind == Font::Kind::system)
        name = systemFaceName;
    else if (font.kind == Font::Kind::monospacedSystem)
        name = monospacedSystemFaceName;
    const std::string nameText = name.toStdString();
    // Tested after the replacement, so a system font passes with whatever name it carries.
    if (nameText.empty() || nameText.find('\0') != std::string::npos)
        throw EncodingError({}, QStringLiteral("Font has no face name."));

    ArchiveBuilder builder;
    const quint64 root = builder.reserve();
    JsonValue dict = JsonValue::object();
    // The name becomes an object of its own, UID 2, while size and flags stand inline in the root.
    dict["NSName"] = plistUID(builder.add(nameText));
    dict["NSSize"] = font.pointSize;
    dict["NSfFlags"] = fontFlags;
    dict["$class"] = plistUID(builder.addClass("NSFont"));
    builder.fill(root, std::move(dict));
    return builder.finish(root);
}

std::optional<Font> readFontArchive(const QByteArray& data)
{
    ArchiveReader reader(data);
    plist_t root = reader.rootObject("NSFont");
    if (!root)
        return std::nullopt;
    const auto name = reader.string(root, "NSName");
    const auto size = reader.number(root, "NSSize");
    // A size of 0 is accepted, while a missing, negative or infinite one gives no font.
    if (!name || name->isEmpty() || !size || !std::isfinite(*size) || *size < 0.0)
        return std::nullopt;
    const QString& n = *name;
    // The monospaced names must be tested first: ".AppleSystemUIFontMonospaced-Regular" also
    // starts with ".AppleSystemUIFont", and ".SFNSMono" with ".SFNS". Matching by prefix drops
    // what follows, such as "-Regular".
    if (n.startsWith(QLatin1String(".AppleSystemUIFontMonospaced")) || n.startsWith(QLatin1String(".SFNSMono"))
        || n.startsWith(QLatin1String(".SFMono")) || n == Font::monospacedSystem(0).name)
        return Font::monospacedSystem(*size);
    if (n.startsWith(QLatin1String(".AppleSystemUIFont")) || n.startsWith(QLatin1String(".SFNS"))
        || n.startsWith(QLatin1String(".SFUI")) || n == Font::system(0).name)
        return Font::system(*size);
    return Font::named(n, *size);
}

// Archives and readings are pure functions of their input, and node styles share a handful of
// colours and fonts: a copy or paste of many nodes would otherwise build and parse the same few
// archives once a node. Kept per thread, so a save on a worker needs no lock; bounded, as read
// archives come from files.
template <typename Value>
class Memo
{
public:
    template <typename Make>
    Value value(const QByteArray& key, Make make)
    {
        if (const auto found = m_values.constFind(key); found != m_values.cend())
            return *found;
        // If make throws, nothing is stored and the same input is tried again next time. A nullopt
        // result is a value like any other and is kept.
        Value made = make();
        if (key.size() <= maximumKeySize) {
            // A full table is emptied at once instead of tracking which entry is oldest. Results
            // are returned by value, so clearing leaves no caller with a dangling reference.
            if (m_values.size() >= maximumEntries)
                m_values.clear();
            // A deep copy: the key may view bytes that its owner frees.
            m_values.insert(QByteArray(key.constData(), key.size()), made);
        }
        return made;
    }

private:
    static constexpr qsizetype maximumEntries = 256;
    // With 256 entries this bounds the keys of one memo to 4 MB; longer input is worked out afresh
    // on each call.
    static constexpr qsizetype maximumKeySize = 16 * 1024;
    QHash<QByteArray, Value> m_values;
};

void appendBits(QByteArray& key, double value)
{
    // Native byte order will do, as the keys do not leave the process.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Exact bits, so -0.0 and 0.0 (written apart) stay apart.
QByteArray colorKey(const Color& color)
{
    QByteArray key = color.colorSpaceName.toUtf8();
    // Separates the name from the raw bytes that follow it.
    key.append('\0');
    for (const double component : color.components)
        appendBits(key, component);
    return key;
}

QByteArray fontKey(const Font& font)
{
    // Kind (one byte) and size (eight) have fixed widths and the name comes last, so no separator
    // is needed.
    QByteArray key(1, char(font.kind));
    appendBits(key, font.pointSize);
    key.append(font.name.toUtf8());
    return key;
}

}

QByteArray archiveColor(const Color& color)
{
    // Declared inside the function, so colours and fonts have separate tables even though both
    // hold byte arrays, and their keys cannot be mistaken for one another.
    thread_local Memo<QByteArray> memo;
    return memo.value(colorKey(color), [&] { return makeColorArchive(color); });
}

std::optional<Color> unarchiveColor(const QByteArray& data)
{
    thread_local Memo<std::optional<Color>> memo;
    // The archive's own bytes are the key, so two archives of the same colour that differ in a
    // byte are parsed separately.
    return memo.value(data, [&] { return readColorArchive(data); });
}

QByteArray archiveFont(const Font& font)
{
    thread_local Memo<QByteArray> memo;
    return memo.value(fontKey(font), [&] { return makeFontArchive(font); });
}

std::optional<Font> unarchiveFont(const QByteArray& data)
{
    thread_local Memo<std::optional<Font>> memo;
    return memo.value(data, [&] { return readFontArchive(data); });
}

}
