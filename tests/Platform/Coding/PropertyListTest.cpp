/*
 * Checks the binary property list reader and writer by round trips, by lists assembled byte by
 * byte, and by comparison with libplist. rawList wraps encoded objects in a header, offset table
 * and trailer to make shapes the writer does not produce. For the comparison, readThroughLibplist
 * and readDirectly reduce the same bytes to a tree or a refusal, and expectReadAsLibplistDid
 * requires equal outcomes. Other tests cover the limits, reference cycles, damaged input, the
 * sharing of repeated values and the exact bytes written.
 */
#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Coding/Utf8.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

using namespace kiteline;

namespace {

// A bplist00 built by hand from encoded objects (one-byte references, two-byte offsets), for
// shapes no writer makes.
QByteArray rawList(const QList<QByteArray>& objects, quint8 top = 0)
{
    // Offsets count from the start of the file, so the first object lies at 8, right after this
    // header. A single two-byte object gives an offset table at 10 holding 00 08, and 8 + 2 + 2 +
    // 32 = 44 bytes in all.
    QByteArray bytes("bplist00");
    QList<int> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(int(bytes.size()));
        bytes += object;
    }
    const int table = int(bytes.size());
    for (int offset : offsets) {
        // Offsets are big-endian, so 300 is written as 01 2C. With two bytes for each, the objects
        // must end within the first 64 KiB.
        bytes += char(offset >> 8);
        bytes += char(offset & 0xFF);
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 2; // offset size
    trailer[7] = 1; // reference size
    // The count, the top object and the table's position are eight-byte big-endian fields starting
    // at 8, 16 and 24. Just their low bytes are filled in, which is enough for up to 255 objects.
    trailer[15] = char(objects.size());
    trailer[23] = char(top);
    trailer[30] = char(table >> 8);
    trailer[31] = char(table & 0xFF);
    return bytes + trailer;
}

// The low half of the marker byte holds the length, so "a" becomes 51 61. This works for up to 14
// characters, as 15 there means that a separate length follows.
QByteArray ascii(const char* text) { return char(0x50 | int(strlen(text))) + QByteArray(text); }

void expectCorrupt(const QByteArray& bytes, const PropertyListLimits& limits = {})
{
    try {
        decodePropertyList(bytes, limits);
        // Records the failure without leaving the function, so callers that loop go on to their
        // next input; the hex makes the accepted bytes reproducible.
        ADD_FAILURE() << "accepted " << bytes.toHex().toStdString();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
}

bool isUtf8(const std::string& text)
{
    QStringDecoder decoder = utf8Decoder();
    // decode returns a lazy result, and its conversion to QString is what runs the decoder. Asking
    // hasError without this line would report on no input at all.
    const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

// What reading a list gave when it went through libplist's nodes: the reader must give the same
// tree, and refuse the same lists.
JsonValue treeOfPlistNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return JsonValue(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Turns the unsigned value back into the signed one with the same bits, so
        // FFFFFFFFFFFFFFFE reads as -2.
        return JsonValue(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return JsonValue(v);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        const std::string value = text ? std::string(text, length) : std::string();
        // Null has no node type here and travels as this marker string. The test applies to values
        // alone: a dictionary key spelled "$null" stays text.
        if (value == "$null")
            return JsonValue(nullptr);
        if (!isUtf8(value))
            throw DecodingError::dataCorrupted({}, QStringLiteral("not Unicode"));
        return JsonValue(value);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // Empty data stays a binary value with no bytes and does not turn into null.
        JsonValue::binary_t::container_type data;
        if (bytes)
            data.assign(bytes, bytes + length);
        return JsonValue::binary(std::move(data));
    }
    case PLIST_ARRAY: {
        JsonValue array = JsonValue::array();
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            array.push_back(treeOfPlistNode(plist_array_get_item(node, i)));
        return array;
    }
    case PLIST_DICT: {
        JsonValue object = JsonValue::object();
        // The iterator is allocated by libplist and belongs to this function, so each way out of
        // the loop below has to free it.
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null value marks the end of the dictionary. The key is null as well then, which
            // free accepts.
            if (!value) {
                std::free(key);
                break;
            }
            // Copying the key and freeing it at once leaves the iterator as the one thing to
            // release on the later exits.
            const std::string name(key);
            std::free(key);
            if (!isUtf8(name)) {
                std::free(it);
                throw DecodingError::dataCorrupted({}, QStringLiteral("not Unicode"));
            }
            try {
                // The recursive call throws when a value deeper down has no place in the tree, so
                // the iterator is freed before the exception goes on.
                object[name] = treeOfPlistNode(value);
            } catch (...) {
                std::free(it);
                throw;
            }
        }
        std::free(it);
        return object;
    }
    // Dates and UIDs, among others, end up here, as the tree has no type for them.
    default:
        throw DecodingError::dataCorrupted({}, QStringLiteral("no place in the tree"));
    }
}

// The tree, or none when the list is refused (always as corrupt data).
std::optional<JsonValue> readThroughLibplist(const QByteArray& bytes)
{
    try {
        // root must stay alive during the walk, which reads the nodes through raw pointers.
        const PlistNode root = readPlistNode(bytes);
        return treeOfPlistNode(root.get());
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        return std::nullopt;
    }
}

// Gives the reader under test the same outcome form as readThroughLibplist, with default limits,
// so that the two compare directly.
std::optional<JsonValue> readDirectly(const QByteArray& bytes)
{
    try {
        return decodePropertyList(bytes);
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        return std::nullopt;
    }
}

void expectReadAsLibplistDid(const QByteArray& bytes)
{
    const std::optional<JsonValue> expected = readThroughLibplist(bytes);
    const std::optional<JsonValue> read = readDirectly(bytes);
    // On a difference this returns from the helper, not from the test. Past this line both hold a
    // tree or neither does, so testing expected is enough before read is dereferenced.
    ASSERT_EQ(read.has_value(), expected.has_value()) << bytes.toHex().toStdString();
    if (expected) {
        // Dumped, so that NaNs and the order of keys compare too.
        EXPECT_EQ(read->dump(-1, ' ', false, JsonValue::error_handler_t::replace),
            expected->dump(-1, ' ', false, JsonValue::error_handler_t::replace))
            << bytes.toHex().toStdString();
    }
}

}

TEST(PropertyListTest, KeyedValueTreesRoundTrip)
{
    // Includes both ends of the signed 64-bit range, the smallest positive double, a character
    // outside the basic plane, and empty and nested containers.
    const JsonValue node = decodeJson(QByteArray(R"({
        "UID": 12, "parentUID": null, "title": "Plan \u00e9t\u00e9 \ud83d\ude00", "url": "", "note": "a\nb",
        "center": [320, 240.5], "size": [-1e300, 5e-324], "children": [13, -9223372036854775808, 9223372036854775807],
        "autoSize": true, "isFolded": false, "layoutOptions": null,
        "shape": {"roundedRect": {}}, "list": [null, [], {}, [[1]]]
    })"));
    // Binary values are added afterwards because JSON text cannot express them. One starts with
    // NUL and holds bytes that are no UTF-8, and the other is empty.
    JsonValue withData = node;
    withData["image"] = binaryValue(QByteArray("\x00\x01\xfe\xff", 4));
    withData["empty"] = binaryValue(QByteArray());

    const QByteArray bytes = encodePropertyList(withData);
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    const JsonValue back = decodePropertyList(bytes);
    EXPECT_EQ(back, withData);
    // Equality treats an integer and a float of the same value as equal, so the types of some
    // members are checked separately.
    EXPECT_TRUE(back.at("parentUID").is_null());
    EXPECT_TRUE(back.at("image").is_binary());
    EXPECT_TRUE(back.at("center").at(1).is_number_float());
    EXPECT_TRUE(back.at("UID").is_number_integer());
}

TEST(PropertyListTest, NullIsWrittenAsTheNullMarkerString)
{
    const JsonValue list = JsonValue::array({ nullptr, "x" });
    const QByteArray bytes = encodePropertyList(list);
    // Since null shares this form with the text "$null", that text reads back as null and cannot
    // survive a round trip as a string.
    EXPECT_TRUE(bytes.contains("$null"));
    // What the platform's decoder writes as "$null" reads as null too.
    EXPECT_EQ(decodePropertyList(rawList({ QByteArray("\xa1\x01", 2), ascii("$null") })), JsonValue::array({ nullptr }));
}

TEST(PropertyListTest, ScalarsAtTheTopRoundTrip)
{
    // The root need not be a container. The last string starts with a byte order mark, which must
    // come back as part of the text rather than be dropped.
    for (const JsonValue& value : { JsonValue(true), JsonValue(std::int64_t(-5)), JsonValue(2.5), JsonValue("text"),
             binaryValue(QByteArray("ab")), JsonValue(nullptr), JsonValue("\xef\xbb\xbfmarked \xc3\xa9") })
        EXPECT_EQ(decodePropertyList(encodePropertyList(value)), value) << value.dump();
}

TEST(PropertyListTest, ValuesWithoutAPlistFormAreRefused)
{
    // Integers are stored as signed 64-bit values, so 2^64 - 1 has no form to be written in.
    EXPECT_THROW(encodePropertyList(JsonValue(std::numeric_limits<std::uint64_t>::max())), EncodingError);
    // A NUL inside a string is refused on writing, just as the reader refuses one on reading.
    EXPECT_THROW(encodePropertyList(JsonValue(std::string("a\0b", 3))), EncodingError);
}

TEST(PropertyListTest, ReadsTheShapesOfOtherWriters)
{
    // 16-byte integer within the signed range, UTF-16 text, a four-byte real.
    const QByteArray wideInt = QByteArray("\x14", 1) + QByteArray(15, '\0') + char(5);
    // Marker 14 announces an integer of 2^4 = 16 bytes, of which just the lowest is set, to 5.
    EXPECT_EQ(decodePropertyList(rawList({ wideInt })), JsonValue(5));
    // Marker 61 is one UTF-16 unit. 00E9 becomes the two UTF-8 bytes C3 A9 in the tree.
    EXPECT_EQ(decodePropertyList(rawList({ QByteArray("\x61\x00\xe9", 3) })), JsonValue("\xc3\xa9"));
    // Marker 22 is a real of 2^2 = 4 bytes, and 3FC00000 is 1.5 in single precision.
    EXPECT_EQ(decodePropertyList(rawList({ QByteArray("\x22\x3f\xc0\x00\x00", 5) })), JsonValue(1.5));
    // A dictionary whose two values share one object.
    EXPECT_EQ(decodePropertyList(rawList({ QByteArray("\xd2\x01\x02\x03\x03", 5), ascii("a"), ascii("b"), QByteArray("\x10\x07", 2) })),
        (JsonValue { { "a", 7 }, { "b", 7 } }));
    // A dictionary naming a key twice: the key keeps its first place and takes its last value.
    const JsonValue repeated = decodePropertyList(rawList({ QByteArray("\xd3\x01\x02\x01\x03\x04\x05", 7), ascii("a"),
        ascii("b"), QByteArray("\x10\x01", 2), QByteArray("\x10\x02", 2), QByteArray("\x10\x03", 2) }));
    // D3 lists the keys as objects 1, 2, 1 and the values as 3, 4, 5, so a is 1, then b is 2, then
    // a becomes 3. The dump is compared because it shows the order of the keys too.
    EXPECT_EQ(repeated.dump(), R"({"a":3,"b":2})");
}

TEST(PropertyListTest, MalformedListsAreDataCorrupted)
{
    // A list that decodes, from which the variants below each spoil one thing.
    const QByteArray valid = encodePropertyList(JsonValue { { "a", JsonValue::array({ 1, 2, 3 }) } });
    QByteArray badMagic = valid;
    badMagic[7] = '1';
    QByteArray badRefSize = valid;
    // The trailer is the last 32 bytes, so size - 25 is its byte 7, the reference size; zero would
    // leave references without any bytes.
    badRefSize[valid.size() - 25] = 0;
    QByteArray hugeCount = valid;
    // Byte 8 of the trailer is the highest byte of the object count. The count becomes so large
    // that multiplying it by the offset size could overflow, so the reader must refuse it before
    // using such a product.
    hugeCount[valid.size() - 24] = char(0x7F);
    // The overlong string claims 0x40 = 64 bytes, while 3 + 2 + 32 = 37 follow with the table and
    // trailer included. C3 28 fails because 28 cannot continue a UTF-8 sequence, and E5 starts a
    // three-byte sequence that the string's end cuts off.
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("bplist00"),
        valid.left(valid.size() - 1),
        valid.mid(1),
        badMagic,
        badRefSize,
        hugeCount,
        rawList({ QByteArray("\xa1\x05", 2) }),                        // reference out of range
        rawList({ QByteArray("\x5f\x10\x40", 3) + "abc" }),           // string longer than the bytes
        rawList({ QByteArray("\xd1\x01\x01", 3), QByteArray("\x10\x01", 2) }), // key that is no string
        rawList({ QByteArray("\x33", 1) + QByteArray(8, '\0') }),     // a date
        rawList({ QByteArray("\x14", 1) + QByteArray(8, '\0') + QByteArray(8, '\xff') }), // unsigned beyond Int64
        rawList({ QByteArray("\x14", 1) + QByteArray(16, '\xff') }),  // negative 16-byte integer
        rawList({ QByteArray("\x15", 1) + QByteArray(32, '\0') }),    // 32-byte integer
        rawList({ QByteArray("\xc1\x00", 2) }),                       // a set
        rawList({ QByteArray("\x00", 1) }),                           // a null object
        rawList({ QByteArray("\x52\xc3\x28", 3) }),                   // not text
        rawList({ QByteArray("\x52\x61\xe5", 3) }),                   // text cut inside a character
        rawList({ QByteArray("\x61\xd8\x00", 3) }),                   // an unpaired surrogate
        rawList({ QByteArray("\x52\x61\x00", 3) }),                   // a NUL in a string
        rawList({ QByteArray("\xd1\x01\x02", 3), QByteArray("\x62\x00\x61\x00\x00", 5), QByteArray("\x10\x01", 2) }), // a NUL in a UTF-16 key
        rawList({ ascii("a") }, 3),                                   // top object out of range
    };
    for (const QByteArray& input : inputs)
        expectCorrupt(input);
}

// Object 0 is the top object, so a reference to 00 leads back to the start. The reader must refuse
// such a list as corrupt instead of recursing until the stack runs out.
TEST(PropertyListTest, ReferenceCyclesAreRefused)
{
    expectCorrupt(rawList({ QByteArray("\xa1\x00", 2) }));                              // an array holding itself
    expectCorrupt(rawList({ QByteArray("\xa1\x01", 2), QByteArray("\xa1\x00", 2) }));  // two arrays in a ring
    expectCorrupt(rawList({ QByteArray("\xd1\x01\x00", 3), ascii("k") }));              // a dictionary holding itself
}

TEST(PropertyListTest, SharedReferencesCountAgainstTheObjectBound)
{
    // Each level refers to the next one twice: 2^levels objects from levels + 1 entries.
    auto doubling = [](int levels) {
        QList<QByteArray> objects;
        // Marker A2 is an array of two, and both of its references name the next object.
        // References are single bytes, so the number of levels has to stay below 256.
        for (int level = 0; level < levels; ++level)
            objects.append(QByteArray("\xa2", 1) + char(level + 1) + char(level + 1));
        objects.append(QByteArray("\x10\x01", 2));
        return rawList(objects);
    };
    PropertyListLimits limits;
    // Twenty levels expand to 2^20 = 1,048,576 leaves from 21 entries, far above this bound. Ten
    // levels give 1023 arrays and 1024 leaves, 2047 values in all, which fit.
    limits.maxObjects = 100'000;
    expectCorrupt(doubling(20), limits);
    const JsonValue small = decodePropertyList(doubling(10), limits);
    // Three steps down out of ten still lands on an array of two, which shows that shared objects
    // are expanded at each place that refers to them.
    EXPECT_EQ(small.at(1).at(0).at(1).size(), 2u);
}

TEST(PropertyListTest, LimitsBoundNestingObjectsAndBytes)
{
    JsonValue deep = 1;
    // Wraps the number in 40 arrays, so counting the number itself the tree is 41 levels deep.
    // That is the limit accepted below, while 30 is refused.
    for (int i = 0; i < 40; ++i)
        deep = JsonValue::array({ deep });
    const QByteArray deepBytes = encodePropertyList(deep);
    PropertyListLimits limits;
    limits.maxDepth = 30;
    expectCorrupt(deepBytes, limits);
    limits.maxDepth = 41;
    EXPECT_EQ(decodePropertyList(deepBytes, limits), deep);

    JsonValue wide = JsonValue::array();
    // A thousand different integers and the array make 1001 objects, about twice the bound of 500.
    for (int i = 0; i < 1000; ++i)
        wide.push_back(i);
    const QByteArray wideBytes = encodePropertyList(wide);
    limits = {};
    limits.maxObjects = 500;
    expectCorrupt(wideBytes, limits);
    // Back to the defaults, so that the refusal below comes from the byte bound and not from the
    // object bound set before.
    limits = {};
    // The byte bound is inclusive: one less than the size refuses the list, and exactly the size
    // accepts it.
    limits.maxBytes = wideBytes.size() - 1;
    expectCorrupt(wideBytes, limits);
    limits.maxBytes = wideBytes.size();
    EXPECT_EQ(decodePropertyList(wideBytes, limits), wide);
}

TEST(PropertyListTest, DamagedCopiesNeverCrash)
{
    const JsonValue value = decodeJson(QByteArray(R"({"UID":1,"title":"\u00e9","children":[2,3],"style":{"font":"x"}})"));
    const QByteArray bytes = encodePropertyList(value);
    // Flips one bit at a time through the whole list, header, offset table and trailer included.
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            // Starts from the intact list, so that flips do not add up. Some copies still decode,
            // for instance with a changed letter, so the result is dropped. A DecodingError is the
            // one exception let through; others fail the test.
            QByteArray damaged = bytes;
            damaged[at] = char(damaged[at] ^ (1 << bit));
            try {
                (void)decodePropertyList(damaged);
            } catch (const DecodingError&) {
            }
        }
    }
}

TEST(PropertyListTest, WriterCoversEveryWidthAndCount)
{
    // Integers of every width, counts past the one-nibble form, more than 255 objects (two-byte
    // references) and more than 64 KiB of bytes (four-byte offsets).
    JsonValue value = JsonValue::object();
    JsonValue numbers = JsonValue::array();
    // The values lie on both sides of the limits of the one-, two- and four-byte forms. Negative
    // numbers take eight bytes, however small they are.
    for (std::int64_t v : { std::int64_t(0), std::int64_t(255), std::int64_t(256), std::int64_t(65535), std::int64_t(65536),
             std::int64_t(4294967295), std::int64_t(4294967296), std::int64_t(-1), std::numeric_limits<std::int64_t>::min(),
             std::numeric_limits<std::int64_t>::max() })
        numbers.push_back(v);
    // The values 7, 1007, 2007 and so on all differ. Equal integers can share one object, so
    // repeats would not be sure to push the count past 255.
    for (int i = 0; i < 400; ++i)
        numbers.push_back(i * 1000 + 7);
    value["numbers"] = numbers;
    value["long text"] = "a text longer than fifteen characters";
    // Text outside ASCII is written as UTF-16, where the length counts units and the emoji takes
    // two of them.
    value["unicode"] = "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 with more than fifteen units";
    // 70,000 bytes are more than 65,536, so objects after the blob lie beyond the reach of a
    // two-byte offset.
    value["blob"] = binaryValue(QByteArray(70'000, '\x5a'));
    value["reals"] = JsonValue::array({ 0.1, -0.0, 1e308, std::numeric_limits<double>::denorm_min() });
    EXPECT_EQ(decodePropertyList(encodePropertyList(value)), value);
}

TEST(PropertyListTest, RepeatedValuesAreWrittenOnce)
{
    JsonValue list = JsonValue::array();
    for (int i = 0; i < 1000; ++i)
        list.push_back({ { "borderColor", binaryValue(QByteArray(200, 'c')) }, { "title", "same title" } });
    const QByteArray bytes = encodePropertyList(list);
    // Separate copies of the data alone would take 200,000 bytes. With keys, data and titles
    // shared, a dictionary takes 9 bytes, its place in the array 2 and its offset 2, so the list
    // comes to about 13,000 bytes.
    EXPECT_LT(bytes.size(), 20'000); // not 1000 copies of the 200 bytes
    EXPECT_EQ(decodePropertyList(bytes), list);
}

// The writer finds keys and data given again from one place without reading them anew; a place
// that holds other bytes the next time must still give those.
TEST(PropertyListTest, KeysAndDataFromAReusedBufferKeepTheirOwnBytes)
{
    std::string buffer(24, ' ');
    // Refilling with the same length keeps the storage, so the view has the same address and size
    // each time while its bytes differ. A lookup by address alone would give the bytes of the
    // previous fill.
    const auto fill = [&buffer](char c) {
        buffer.assign(24, c);
        return std::string_view(buffer);
    };
    // The third letter repeats the first, so the writer must notice the change to b and also find
    // a again after it.
    const char keys[] = { 'a', 'b', 'a' };
    const char data[] = { 'c', 'd', 'c' };
    PropertyListWriter writer;
    // Calls nest as the containers do: a key comes before its value, each begin is matched by an
    // end, and the outer array is closed before finish is called.
    writer.beginArray();
    for (const char c : keys) {
        writer.beginDictionary();
        writer.key(fill(c));
        writer.writeBool(true);
        writer.end();
    }
    for (const char c : data)
        writer.writeData(fill(c).data(), buffer.size());
    writer.end();

    JsonValue expected = JsonValue::array();
    for (const char c : keys)
        expected.push_back({ { std::string(24, c), true } });
    for (const char c : data)
        expected.push_back(binaryValue(QByteArray(24, c)));
    EXPECT_EQ(decodePropertyList(writer.finish()), expected);
}

TEST(PropertyListTest, ReadsEveryListAsLibplistsNodesGaveIt)
{
    const QByteArray wideInt = QByteArray("\x14", 1) + QByteArray(15, '\0') + char(5);
    // Refused lists belong here as much as readable ones, since both readers must refuse the same
    // input. In the row with "$null" as key and value, the key stays text while the value becomes
    // null. The four bytes FFFFFFFF read as 4294967295, whereas eight-byte integers carry a sign.
    // The row with a wide UID and a date holds two unreadable values in one array.
    const QList<QByteArray> lists = {
        encodePropertyList(decodeJson(QByteArray(R"({"UID":12,"parentUID":null,"title":"Plan \u00e9t\u00e9 \ud83d\ude00",
            "center":[320,240.5],"children":[13,-1,9223372036854775807],"autoSize":true,"isFolded":false,
            "shape":{"roundedRect":{}},"list":[null,[],{},[[1]]],"a text longer than fifteen":"and a value as long"})"))),
        rawList({ wideInt }),
        rawList({ QByteArray("\x61\x00\xe9", 3) }),                                 // UTF-16
        rawList({ QByteArray("\x62\xd8\x3d\xde\x00", 5) }),                         // a surrogate pair
        rawList({ QByteArray("\x65\x00$\x00n\x00u\x00l\x00l", 11) }),                // the null marker in UTF-16
        rawList({ QByteArray("\x60", 1) }),                                          // empty UTF-16: libplist refuses it
        rawList({ QByteArray("\xa1\x01", 2), QByteArray("\x60", 1) }),
        rawList({ QByteArray("\x22\x3f\xc0\x00\x00", 5) }),                         // a four-byte real
        rawList({ QByteArray("\x23\x7f\xf8\x00\x00\x00\x00\x00\x01", 9) }),         // NaN
        rawList({ QByteArray("\x13\xff\xff\xff\xff\xff\xff\xff\xfe", 9) }),         // -2
        rawList({ QByteArray("\x12\xff\xff\xff\xff", 5) }),                         // four-byte integers are unsigned
        rawList({ QByteArray("\x40", 1) }),
        rawList({ QByteArray("\x50", 1) }),
        rawList({ QByteArray("\x52\xc3\xa9", 3) }),                                 // UTF-8 in an ASCII string
        rawList({ QByteArray("\x52\xc3\x28", 3) }),
        rawList({ QByteArray("\x80\x05", 2) }),                                     // UIDs, small and too wide
        rawList({ QByteArray("\x84\x01\x00\x00\x00\x00", 6) }),
        rawList({ QByteArray("\xa2\x01\x02", 3), QByteArray("\x84\x01\x00\x00\x00\x00", 6), QByteArray("\x33", 1) + QByteArray(8, '\0') }),
        rawList({ QByteArray("\xd1\x01\x02", 3), QByteArray("\x60", 1), QByteArray("\x10\x01", 2) }),
        rawList({ QByteArray("\xd1\x01\x02", 3), QByteArray("\x61\x00\xe9", 3), QByteArray("\x10\x01", 2) }),
        rawList({ QByteArray("\xd1\x01\x02", 3), ascii("$null"), ascii("$null") }),
        rawList({ QByteArray("\xd2\x01\x02\x03\x03", 5), ascii("a"), ascii("b"), QByteArray("\x10\x07", 2) }),
        rawList({ QByteArray("\xd3\x01\x02\x01\x03\x04\x05", 7), ascii("a"), ascii("b"), QByteArray("\x10\x01", 2),
            QByteArray("\x10\x02", 2), QByteArray("\x10\x03", 2) }),
        rawList({ QByteArray("\xa2\x01\x02", 3), QByteArray("\x80\x01", 2), QByteArray("\x52\xc3\x28", 3) }),
    };
    for (const QByteArray& list : lists)
        expectReadAsLibplistDid(list);

    // Damaged copies of a node-like list, bytes changed at random: both readers refuse or both
    // give the same tree.
    const QByteArray node = lists.first();
    // The fixed seed gives the same damage on each run, so a failing list can be produced again.
    QRandomGenerator random(19);
    for (int round = 0; round < 4000; ++round) {
        QByteArray damaged = node;
        // One to three changes are made. Positions may coincide and a new byte may equal the old
        // one, so some copies are less damaged or intact, which the comparison allows for.
        const int changes = 1 + int(random.bounded(3));
        for (int c = 0; c < changes; ++c)
            damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
        expectReadAsLibplistDid(damaged);
    }
}

TEST(PropertyListTest, ListsKeepTheirByteLayout)
{
    // Other programs read the node list as it has always been laid out: objects numbered in the
    // order met, a dictionary's keys before its values, repeated scalars and containers written
    // apart, integers and references at their narrowest widths.
    JsonValue node = JsonValue::object();
    // The tree keeps the order of insertion and the bytes depend on it, so moving these
    // assignments changes the expected text.
    node["UID"] = 12;
    node["parentUID"] = nullptr;
    node["title"] = "Plan \xc3\xa9t\xc3\xa9";
    // 320.0 has to stay a real, written as 23 and eight bytes, and must not shrink to an integer
    // because it has no fraction.
    node["center"] = JsonValue::array({ 320.0, 240.5 });
    // One value for each of three widths and the sign: 13 is 10 0D, -1 is 13 with eight FF bytes,
    // 70000 is 12 00011170, and 4294967296 needs the eight-byte form again.
    node["children"] = JsonValue::array({ 13, -1, 70000, std::int64_t(4294967296) });
    node["style"] = JsonValue { { "fillColor", binaryValue(QByteArray("\x01\x02\x03", 3)) }, { "isUnderlined", false },
        { "userOverrides", std::uint64_t(5) } };
    node["shape"] = JsonValue { { "roundedRect", JsonValue::object() } };
    node["a key longer than fifteen"] = "a value longer than fifteen";
    // The copy shows what is shared. In the expected bytes its UID refers to object 0x11, the 13
    // already written for children, while its arrays and dictionaries appear again as new objects
    // with their own numbers, down to the empty one under roundedRect.
    JsonValue second = node;
    second["UID"] = 13;
    second["title"] = "Plan";
    // Compared as hex so that a difference can be read. The trailer gives 0x27 = 39 objects, which
    // one-byte references can number, and a table at 0x13E = 318, which makes the offsets two
    // bytes wide.
    EXPECT_EQ(encodePropertyList(JsonValue::array({ node, second })).toHex(),
        QByteArray("62706c6973743030a20120d802030405060708090a0b0c0d10151c1f5355494459706172656e74554944557469746c6556"
                   "63656e746572586368696c6472656e557374796c655573686170655f101961206b6579206c6f6e676572207468616e2066"
                   "69667465656e100c55246e756c6c680050006c0061006e002000e9007400e9a20e0f23407400000000000023406e100000"
                   "000000a411121314100d13ffffffffffffffff1200011170130000000100000000d3161718191a1b5966696c6c436f6c6f"
                   "725c6973556e6465726c696e65645d757365724f766572726964657343010203081005d11d1e5b726f756e64656452656374"
                   "d05f101b612076616c7565206c6f6e676572207468616e206669667465656ed80203040506070809110b21222324251f5450"
                   "6c616ea20e0fa411121314d3161718191a1bd11d26d00008000b001c0020002a0030003700400046004c0068006a00700081"
                   "0084008d0096009b009d00a600ab00b400bb00c500d200e000e400e500e700ea00f600f701150126012b012e0133013a01"
                   "3d000000000000020100000000000000270000000000000000000000000000013e"));
}
