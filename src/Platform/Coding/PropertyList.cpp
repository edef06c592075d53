/*
 * Checks, reads and writes binary property lists, in which objects refer to one another by number
 * and an offset table turns a number into a position. A structural check walks the objects
 * reachable from the top one and throws on the first fault; the tree builder, the in-place view
 * and the libplist path run it before they touch an object, and then rely on what it proved.
 * Writing gathers numbered objects in a shared state, where scalars with equal bytes are stored
 * once. The bytes are laid out only at the end, when the object count and sizes that fix the
 * reference and offset widths are known.
 */
#include "Platform/Coding/PropertyList.h"

#include "Platform/Coding/JsonPathTrail.h"
#include "Platform/Coding/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiteline {

namespace {

// Null is stored as an ordinary string with this text. Both the tree builder and the view turn
// such a value back into null, so a string value of exactly this text reads as null too;
// dictionary keys are left as they are.
const char* const nullMarker = "$null";

// Being noreturn, it can end a function that has a result, as in the last case of build. The
// coding path is empty because faults here concern the bytes and not a place in a decoded value.
[[noreturn]] void corrupt(const QString& detail)
{
    throw DecodingError::dataCorrupted({},
        QStringLiteral("The given data was not a valid property list. %1").arg(detail));
}

// Structural check of bplist00 bytes, done before libplist sees them: every offset, count and
// reference in range, no reference cycles, nesting and the object count of the expanded tree
// (shared references counted each time) within the limits.
class BinaryListCheck {
public:
    BinaryListCheck(const QByteArray& data, const PropertyListLimits& limits)
        : m_data(reinterpret_cast<const unsigned char*>(data.constData()))
        , m_size(quint64(data.size()))
        , m_limits(limits)
    {
    }

    // Returns the top object.
    quint64 run()
    {
        // The 32-bit bound holds whatever the limits say, because readPlistNode hands the size to
        // libplist as a uint32_t.
        if (qint64(m_size) > qint64(m_limits.maxBytes) || m_size > std::numeric_limits<uint32_t>::max())
            corrupt(QStringLiteral("It is larger than %1 bytes.").arg(m_limits.maxBytes));
        // Eight bytes of header, at least one byte of object and 32 of trailer make 41. This test
        // comes first so that the trailer pointer below cannot fall before the data.
        if (m_size < 8 + 1 + 32 || std::memcmp(m_data, "bplist00", 8) != 0)
            corrupt(QStringLiteral("It is no binary property list."));
        // The last 32 bytes hold the offset width at 6, the reference width at 7, and then three
        // eight-byte big-endian numbers: the object count, the top object and the place of the
        // offset table.
        const unsigned char* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        const quint64 top = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        // Widths of 1 to 8 fit the 64-bit result of readBigEndian, and a zero would later be a
        // divisor.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            corrupt(QStringLiteral("The trailer is damaged."));
        if (m_objectCount < 1 || m_objectCount > quint64(m_limits.maxObjects) || top >= m_objectCount)
            corrupt(QStringLiteral("The object count is out of range."));
        const quint64 tableEnd = m_size - 32;
        // Divides instead of multiplying, so a huge count cannot wrap around. With the table at
        // 90, its end at 100 and two-byte offsets, at most 5 objects pass. The lowest table place
        // is 9: the header and one byte of object.
        if (m_tableOffset < 9 || m_tableOffset > tableEnd
            || m_objectCount > (tableEnd - m_tableOffset) / m_offsetSize)
            corrupt(QStringLiteral("The offset table is out of range."));
        // Only objects reachable from the top one are examined, so what the check proves holds for
        // those numbers alone.
        walk(top);
        // Reported after every other fault, where libplist's own parse used to fail.
        if (m_refusedByParser)
            corrupt(QStringLiteral("It could not be parsed."));
        return top;
    }

protected:
    // One object on the current path of the walk. Its children are visited in order by next, while
    // expanded counts the object itself plus what has been finished below it.
    struct Frame {
        quint64 object = 0;
        std::vector<quint64> children;
        size_t next = 0;
        quint64 expanded = 1;
    };

    // Reads from the highest byte down, so 01 02 gives 258. It tests no range: the caller must
    // know that width bytes are there, and that width is at most 8.
    quint64 readBigEndian(const unsigned char* p, unsigned width) const
    {
        quint64 v = 0;
        for (unsigned i = 0; i < width; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    quint64 offsetOf(quint64 object) const
    {
        // The table read itself is not tested, so the object must be below m_objectCount. Run
        // tests that for the top object and readRefs for each reference.
        const quint64 offset = readBigEndian(m_data + m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset)
            corrupt(QStringLiteral("An object offset is out of range."));
        return offset;
    }

    // Bytes [from, from + count) must lie before the offset table.
    void need(quint64 from, quint64 count) const
    {
        // The first test keeps the subtraction in the second from wrapping. With the table at 100,
        // two bytes from 98 pass and three do not.
        if (from > m_tableOffset || count > m_tableOffset - from)
            corrupt(QStringLiteral("An object runs past its end."));
    }

    // The count of a data, string or container object; moves pos past it.
    quint64 countOf(unsigned info, quint64& pos) const
    {
        // Counts up to 14 sit in the marker's low half; 0xF says that an integer object with the
        // count follows. For 5F 10 14 the marker is 5F, 10 announces a one-byte integer and 14 is
        // the count 20, so pos moves on by two.
        if (info != 0xF)
            return info;
        need(pos, 1);
        const unsigned char marker = m_data[pos];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
            corrupt(QStringLiteral("An object count is damaged."));
        const unsigned width = 1u << (marker & 0xF);
        need(pos + 1, width);
        const quint64 count = readBigEndian(m_data + pos + 1, width);
        pos += 1 + width;
        // An element takes at least one byte, so a larger count cannot be true. The bound also
        // keeps the callers' doubled counts far from overflow.
        if (count > m_size)
            corrupt(QStringLiteral("An object count is out of range."));
        return count;
    }

    void readRefs(quint64 pos, quint64 count, std::vector<quint64>& out) const
    {
        // Here pos is at most m_tableOffset, so the difference cannot wrap. The test stands before
        // the reserve, so a false count cannot ask for a huge amount of memory.
        if (count > (m_tableOffset - pos) / m_refSize)
            corrupt(QStringLiteral("An object runs past its end."));
        out.reserve(out.size() + count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 ref = readBigEndian(m_data + pos + i * m_refSize, m_refSize);
            if (ref >= m_objectCount)
                corrupt(QStringLiteral("An object reference is out of range."));
            out.push_back(ref);
        }
    }

    // libplist converts UTF-16 text without checking it; a NUL or an unpaired surrogate would
    // leave it with a cut or broken string (and, in a dictionary key, an assertion).
    void checkUtf16(quint64 pos, quint64 count) const
    {
        for (quint64 i = 0; i < count; ++i) {
            const unsigned unit = unsigned(readBigEndian(m_data + pos + 2 * i, 2));
            if (unit == 0)
                corrupt(QStringLiteral("A string holds a NUL character."));
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate in the last place gets 0 as its partner, which fails the range
                // test below instead of reading past the string.
                const unsigned next = i + 1 < count ? unsigned(readBigEndian(m_data + pos + 2 * (i + 1), 2)) : 0;
                if (next < 0xDC00 || next > 0xDFFF)
                    corrupt(QStringLiteral("A string is not valid UTF-16."));
                // Skips the low half, which would otherwise be taken for an unpaired one on the
                // next round. D83D DE00 passes as one pair.
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                corrupt(QStringLiteral("A string is not valid UTF-16."));
            }
        }
    }

    bool isStringObject(quint64 object) const
    {
        const unsigned type = m_data[offsetOf(object)] >> 4;
        return type == 0x5 || type == 0x6;
    }

    // Checks one object's own bytes; the objects it refers to go to `children`.
    void examine(quint64 object, std::vector<quint64>& children)
    {
        // The list is a reused one from the walk's stack: clearing drops the last object's
        // references but keeps the room.
        children.clear();
        quint64 pos = offsetOf(object);
        const unsigned char marker = m_data[pos];
        const unsigned type = marker >> 4;
        const unsigned info = marker & 0xF;
        ++pos;
        switch (type) {
        case 0x0:
            // Of this group only false (8) and true (9) are accepted.
            if (info != 0x8 && info != 0x9)
                corrupt(QStringLiteral("An object has an unknown kind."));
            break;
        case 0x1: {
            if (info > 4)
                corrupt(QStringLiteral("An integer is too wide."));
            // The low half is a power of two: 0 to 4 stand for 1, 2, 4, 8 and 16 bytes.
            const unsigned width = 1u << info;
            need(pos, width);
            // libplist keeps 16-byte integers as unsigned 64-bit values, which the tree cannot
            // tell from negative 8-byte ones: accept them only where both readings agree.
            if (width == 16
                && (readBigEndian(m_data + pos, 8) != 0 || readBigEndian(m_data + pos + 8, 8) > quint64(std::numeric_limits<qint64>::max())))
                corrupt(QStringLiteral("An integer is out of the signed 64-bit range."));
            break;
        }
        case 0x2:
            if (info != 2 && info != 3)
                corrupt(QStringLiteral("A real has an unknown width."));
            need(pos, 1u << info);
            break;
        case 0x4: {
            const quint64 count = countOf(info, pos);
            need(pos, count);
            break;
        }
        case 0x5: {
            const quint64 count = countOf(info, pos);
            need(pos, count);
            if (std::memchr(m_data + pos, 0, count))
                corrupt(QStringLiteral("A string holds a NUL character."));
            // High bytes in a one-byte string are no fault here. They are only noted, as the tree
            // builder reads them as UTF-8 while the view's text takes them for Latin-1. Once
            // noted, later strings are not scanned.
            if (!m_hasWideBytes
                && !std::all_of(m_data + pos, m_data + pos + count, [](unsigned char c) { return c < 0x80; }))
                m_hasWideBytes = true;
            break;
        }
        case 0x6: {
            const quint64 count = countOf(info, pos);
            if (count > m_size / 2)
                corrupt(QStringLiteral("A string runs past its end."));
            need(pos, count * 2);
            checkUtf16(pos, count);
            // libplist refuses an empty UTF-16 string.
            if (count == 0)
                m_refusedByParser = true;
            break;
        }
        case 0x8:
            if (info > 7)
                corrupt(QStringLiteral("A UID is too wide."));
            // A UID's width is the low half plus one, not a power of two as for integers: marker
            // 81 has two bytes.
            need(pos, info + 1);
            m_hasUID = true;
            // libplist refuses UIDs beyond 32 bits.
            if (readBigEndian(m_data + pos, info + 1) > 0xFFFFFFFFu)
                m_refusedByParser = true;
            break;
        case 0xA: {
            const quint64 count = countOf(info, pos);
            readRefs(pos, count, children);
            break;
        }
        case 0xD: {
            const quint64 count = countOf(info, pos);
            if (count > m_size / 2)
                corrupt(QStringLiteral("A dictionary runs past its end."));
            // The keys' references come first and then the values', in the same order: two entries
            // give k0 k1 v0 v1. The first count children are therefore the keys tested below.
            readRefs(pos, count * 2, children);
            for (quint64 i = 0; i < count; ++i) {
                if (!isStringObject(children[i]))
                    corrupt(QStringLiteral("A dictionary key is not a string."));
            }
            break;
        }
        default:
            // Dates, sets and the rarer kinds have no place in keyed forms.
            corrupt(QStringLiteral("An object has an unsupported kind."));
        }
    }

    // Goes depth first with its own stack, so hostile nesting cannot exhaust the call stack before
    // the depth test. Each reachable object is examined once and its total kept, yet counted at
    // each reference: an array that holds the same ten-object subtree three times counts 1 + 3 *
    // 10 = 31.
    void walk(quint64 top)
    {
        // Unseen objects have not been met, active ones lie on the path from the top to the
        // current frame, and done ones have their total in expanded.
        enum : unsigned char { unseen, active, done };
        std::vector<unsigned char> state(m_objectCount, unseen);
        std::vector<quint64> expanded(m_objectCount, 0);
        const quint64 cap = quint64(m_limits.maxObjects);
        // Frames past `depth` keep the room of their lists for the next object: a node list holds
        // thousands of small containers.
        std::vector<Frame> stack;
        size_t depth = 0;
        auto enter = [&](quint64 object) {
            // Scalars are entered like containers, so they use up a level too: a number inside one
            // array needs a maxDepth of at least 2.
            if (int(depth) >= m_limits.maxDepth)
                corrupt(QStringLiteral("It is nested deeper than %1 levels.").arg(m_limits.maxDepth));
            state[object] = active;
            if (stack.size() == depth)
                stack.emplace_back();
            Frame& frame = stack[depth++];
            frame.object = object;
            frame.next = 0;
            frame.expanded = 1;
            examine(object, frame.children);
        };
        enter(top);
        while (depth > 0) {
            // This reference is good only until enter is called, which may grow the stack and move
            // the frames. The loop therefore starts over right after it.
            Frame& frame = stack[depth - 1];
            if (frame.next < frame.children.size()) {
                const quint64 child = frame.children[frame.next++];
                // An active child is an ancestor of this object or the object itself. Meeting a
                // done one is mere sharing and is allowed.
                if (state[child] == active)
                    corrupt(QStringLiteral("It refers to itself in a cycle."));
                if (state[child] == done) {
                    // Both numbers are at most the cap, except for the 1 a frame starts with, so
                    // the sum is tested long before it could wrap.
                    frame.expanded += expanded[child];
                    if (frame.expanded > cap)
                        corrupt(QStringLiteral("It holds more than %1 objects.").arg(cap));
                    continue;
                }
                enter(child);
                continue;
            }
            const quint64 object = frame.object;
            const quint64 total = frame.expanded;
            state[object] = done;
            expanded[object] = total;
            --depth;
            if (depth > 0) {
                // The total goes to the parent only when the object is finished. This is the
                // first-visit counterpart of the addition for done children above.
                stack[depth - 1].expanded += total;
                if (stack[depth - 1].expanded > cap)
                    corrupt(QStringLiteral("It holds more than %1 objects.").arg(cap));
            }
        }
    }

    // Points into the QByteArray given to the constructor. Nothing here keeps that array alive, so
    // it must outlast this object and the views taken from it, and stay unchanged.
    const unsigned char* m_data;
    quint64 m_size;
    PropertyListLimits m_limits;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
    // Noted during the walk and thrown only after it, so that a structural fault found later still
    // decides the message.
    bool m_refusedByParser = false;
    // What keeps a list from being read in place (PropertyListView::isPlain).
    bool m_hasUID = false;
    bool m_hasWideBytes = false;
};

std::string validUtf8(const char* text, uint64_t length)
{
    // Keys and most values are ASCII, which is valid as it stands.
    if (std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text, size_t(length));
    // Decoding serves only as a test: the result is dropped and the original bytes are returned,
    // or the error is thrown.
    QStringDecoder decoder = utf8Decoder();
    const QByteArrayView bytes(text, qsizetype(length));
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        corrupt(QStringLiteral("A string is not valid Unicode."));
    return std::string(text, size_t(length));
}

// libplist's conversion of text the check found valid.
std::string utf8FromUtf16(const unsigned char* units, quint64 count)
{
    std::string text;
    // A lower bound: a unit gives at least one byte, and a surrogate pair gives four for its two
    // units.
    text.reserve(size_t(count));
    for (quint64 i = 0; i < count; ++i) {
        char32_t c = char32_t(units[2 * i] << 8 | units[2 * i + 1]);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The low half is read without a test, because checkUtf16 has made sure that one
            // follows each high half.
            ++i;
            const char32_t low = char32_t(units[2 * i] << 8 | units[2 * i + 1]);
            // Each half gives ten bits. For D83D DE00 these are 3D and 200, and 10000 + F400 + 200
            // is 1F600.
            c = 0x10000 + ((c & 0x3FF) << 10) + (low & 0x3FF);
        }
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            // The lead byte takes the bits above the lowest six: E9 becomes C3 A9.
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xF0 | (c >> 18));
            text += char(0x80 | ((c >> 12) & 0x3F));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// Builds the keyed value tree straight from the bytes once the check has passed them, as
// libplist's parse and a walk of its nodes did, without that second tree in between. Shared
// objects are built again at each reference, as libplist did; the check has bounded the total.
class BinaryListReader : private BinaryListCheck {
public:
    using BinaryListCheck::BinaryListCheck;

    // The check must run first. It fills in the widths and the table's place that build reads
    // with, and its depth limit bounds the recursion.
    JsonValue read() { return build(run()); }

private:
    std::string text(quint64 object) const
    {
        // Leaves the null marker alone. That test is made in build, so a dictionary key with this
        // text stays a key.
        quint64 pos = offsetOf(object);
        const unsigned char marker = m_data[pos++];
        const quint64 count = countOf(marker & 0xF, pos);
        if ((marker >> 4) == 0x6)
            return utf8FromUtf16(m_data + pos, count);
        return validUtf8(reinterpret_cast<const char*>(m_data + pos), count);
    }

    // Tests nothing: i must be below the container's number of references, which for a dictionary
    // is twice its count.
    quint64 refAt(quint64 pos, quint64 i) const { return readBigEndian(m_data + pos + i * m_refSize, m_refSize); }

    JsonValue build(quint64 object) const
    {
        quint64 pos = offsetOf(object);
        const unsigned char marker = m_data[pos++];
        const unsigned info = marker & 0xF;
        switch (marker >> 4) {
        case 0x0:
            return JsonValue(info == 0x9);
        case 0x1: {
            // A 16-byte integer is its low half; the check ruled out a high one.
            const unsigned width = 1u << info;
            const quint64 v = width == 16 ? readBigEndian(m_data + pos + 8, 8) : readBigEndian(m_data + pos, width);
            // Shorter integers are not sign-extended, so the single byte FF is 255. Only an
            // eight-byte one can come out negative: seven FF and an FE give -2.
            return JsonValue(static_cast<std::int64_t>(v));
        }
        case 0x2: {
            if (info == 2) {
                const auto bits = std::uint32_t(readBigEndian(m_data + pos, 4));
                float f = 0;
                // The bits are already in the machine's order after readBigEndian; memcpy
                // reinterprets them without breaking the aliasing rules.
                std::memcpy(&f, &bits, sizeof f);
                return JsonValue(double(f));
            }
            const quint64 bits = readBigEndian(m_data + pos, 8);
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return JsonValue(d);
        }
        case 0x4: {
            const quint64 count = countOf(info, pos);
            return JsonValue::binary(JsonValue::binary_t::container_type(m_data + pos, m_data + pos + count));
        }
        case 0x5:
        case 0x6: {
            std::string value = text(object);
            if (value == nullMarker)
                return JsonValue(nullptr);
            return JsonValue(std::move(value));
        }
        case 0xA: {
            const quint64 count = countOf(info, pos);
            JsonValue array = JsonValue::array();
            // Works on the underlying container directly, so that room for the known count can be
            // reserved once.
            auto& items = array.get_ref<JsonValue::array_t&>();
            items.reserve(size_t(count));
            for (quint64 i = 0; i < count; ++i)
                items.push_back(build(refAt(pos, i)));
            return array;
        }
        case 0xD: {
            const quint64 count = countOf(info, pos);
            JsonValue dictionary = JsonValue::object();
            auto& entries = dictionary.get_ref<JsonValue::object_t&>();
            entries.reserve(size_t(count));
            for (quint64 i = 0; i < count; ++i) {
                std::string name = text(refAt(pos, i));
                // The value's reference lies count places behind its key's: with three entries,
                // the key at 1 goes with the value at 4.
                JsonValue child = build(refAt(pos, count + i));
                // Keys come once each from a well-formed list; a repeated one keeps its first
                // place and its last value, as an assignment by key would.
                const auto existing = std::find_if(
                    entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == name; });
                if (existing != entries.end())
                    existing->second = std::move(child);
                else
                    entries.emplace_back(std::move(name), std::move(child));
            }
            return dictionary;
        }
        default:
            // UIDs; the check refused every other kind.
            corrupt(QStringLiteral("It holds a value that keyed forms do not use."));
        }
    }
};

// Gives only the widths an integer marker can express, so 70000 takes four bytes though three
// would hold it. Zero takes one.
unsigned bytesFor(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFu)
        return 4;
    return 8;
}

template <typename Out>
void appendBigEndian(Out& out, quint64 value, unsigned width)
{
    // The decrement happens inside the test, so the unsigned index runs from width - 1 down to 0
    // and then stops. The value 258 in two bytes gives 01 02.
    for (unsigned i = width; i-- > 0;)
        out += char((value >> (8 * i)) & 0xFF);
}

// Writes into room the caller has already set aside and returns the place behind the last byte, so
// calls can be chained.
char* putBigEndian(char* out, quint64 value, unsigned width)
{
    for (unsigned i = width; i-- > 0;)
        *out++ = char((value >> (8 * i)) & 0xFF);
    return out;
}

template <typename Out>
void appendInteger(Out& out, quint64 bits, bool negative)
{
    // One-, two- and four-byte integers are unsigned; eight-byte ones signed.
    const unsigned width = negative ? 8 : bytesFor(bits);
    // The marker holds the power of two and not the width: 300 becomes 11 01 2C, while -1 becomes
    // 13 and eight bytes FF. Negative numbers take the full width because the readers do not
    // extend the sign of shorter ones.
    const unsigned char log2 = width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
    out += char(0x10 | log2);
    appendBigEndian(out, bits, width);
}

template <typename Out>
void appendCount(Out& out, unsigned char marker, quint64 count)
{
    // Fifteen cannot be stored in the marker, since 0xF there announces a separate count. A string
    // of 14 starts with 5E, one of 15 with 5F 10 0F.
    if (count < 15) {
        out += char(marker | count);
        return;
    }
    out += char(marker | 0xF);
    appendInteger(out, count, false);
}

// The bytes appendCount writes.
unsigned countSize(quint64 count) { return count < 15 ? 1 : 2 + bytesFor(count); }

}

namespace {

// The objects of the scalars written so far, by their bytes: open addressing over one array,
// as a node list looks up several scalars per node.
class ScalarTable {
public:
    static quint64 hash(std::string_view bytes)
    {
        // The length goes in at the start because zero bytes in the tail leave the hash as it is:
        // "a" and "a" followed by a NUL would otherwise collide.
        quint64 h = 0x9E3779B97F4A7C15ull ^ bytes.size();
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            quint64 chunk = 0;
            // Chunks are taken in the machine's byte order, so a hash means something only within
            // this process and is not written out.
            std::memcpy(&chunk, bytes.data() + i, 8);
            h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        // Gathered byte by byte: a copy of a few bytes into a word read back at once stalls.
        quint64 tail = 0;
        for (size_t shift = 0; i < bytes.size(); ++i, shift += 8)
            tail |= quint64(static_cast<unsigned char>(bytes[i])) << shift;
        h ^= tail;
        // The finish of splitmix64, so that the low bits the slots are picked by mix them all.
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }

    // The hash's low half, which also picks the slot, and an index: a large copy holds tens of
    // thousands of scalars, and the smaller the table the fewer of its probes miss the cache.
    struct Slot {
        quint32 hash = 0;
        // The object's index + 1; 0 for an empty slot.
        quint32 object = 0;
    };

    // The slot of the bytes: theirs, or the empty one where they go.
    template <typename Objects>
    Slot& find(quint64 hash, std::string_view bytes, const Objects& objects)
    {
        if (m_slots.empty())
            m_slots.resize(1024);
        // The size starts at 1024 and only doubles, so it stays a power of two and the mask does
        // the work of a remainder.
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            // The search ends at the matching entry or the first empty slot; there is always an
            // empty one, as insert keeps the table at most half full. The kept hash half is
            // compared first, so bytes are rarely read for a different scalar.
            if (slot.object == 0 || (slot.hash == quint32(hash) && objects[slot.object - 1].bytes == bytes))
                return slot;
        }
    }

    // Fills the empty slot find gave, before any other insert.
    void insert(Slot& slot, quint64 hash, quint64 index)
    {
        // More objects than an index holds would not fit in memory.
        Q_ASSERT(index < std::numeric_limits<quint32>::max());
        // The caller's slot reference must not be used after this call, as growing replaces the
        // array it points into.
        slot.hash = quint32(hash);
        slot.object = quint32(index + 1);
        // Kept at most half full, so probes stay short.
        if (++m_used * 2 > m_slots.size())
            grow();
    }

private:
    // With 1024 slots, the 513th entry leads here. Entries are placed anew by their kept hash half
    // alone; their bytes need no comparison because they are known to differ.
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        // After the swap the members are the larger, empty array, and old holds the entries to
        // move.
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.object == 0)
                continue;
            size_t i = size_t(slot.hash) & mask;
            while (m_slots[i].object != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

}

// libplist's own writer slows down with the square of the object count (a copy of a large map
// would take minutes), so lists are written here; libplist still reads them. Scalars are
// written once and shared, as the platform's encoder does. Objects are numbered in the order
// they are met, a dictionary's keys before its values.
struct PropertyListWriter::State {
    // One numbered object: either a scalar with its finished bytes, marker included, or a
    // container whose range of references is filled in by end().
    struct Object {
        bool isContainer = false;
        bool isDictionary = false;
        // A scalar's bytes, held by scalarBytes.
        std::string_view bytes;
        // A container's references in refs; a dictionary's keys first.
        size_t refsBegin = 0;
        // For a dictionary this is twice the number of entries.
        size_t refsCount = 0;
    };
    struct Frame {
        quint64 object = 0;
        bool isDictionary = false;
        std::vector<quint64> refs;
        // Views of the caller's text, kept for the error path alone. A key's characters must
        // therefore stay alive until its dictionary is ended.
        std::vector<std::string_view> keys;
        // The number of values begun, including the one being written, so the current position is
        // one less.
        qsizetype values = 0;
    };

    std::vector<Object> objects;
    // A single flat list for the containers. Each adds its references when it ends, so an inner
    // container's range lies before that of the one around it.
    std::vector<quint64> refs;
    // Open containers; frames past `depth` keep their room for the next container.
    std::vector<Frame> frames;
    size_t depth = 0;
    // A deque never moves what it holds, so the views into it stay valid.
    std::deque<std::string> scalarBytes;
    ScalarTable scalars;
    // The buffer in which a scalar is encoded before it is looked up. Whoever calls scalar() must
    // have filled it with one complete object.
    std::string scratch;
    // Keys and data given again from the same place (key literals, the archives kept per colour
    // and font) are found by their address first, their bytes compared, before any hashing.
    struct Memo {
        const char* address = nullptr;
        // The object's kind and the bytes it holds, the end of its own bytes.
        unsigned char kind = 0;
        // Points into scalarBytes and not at the caller's memory, so the comparison still works
        // after the caller has changed or freed what lay at the address.
        std::string_view content;
        quint64 object = 0;
    };
    std::array<Memo, 64> memos;

    Memo& memoFor(const char* address)
    {
        // The multiplication spreads the address over the high bits and the shift keeps the top
        // six, an index from 0 to 63. Two addresses with the same index displace each other, which
        // costs only a hash lookup.
        return memos[(quint64(reinterpret_cast<std::uintptr_t>(address)) * 0x9E3779B97F4A7C15ull) >> 58];
    }

    static bool remembers(const Memo& memo, unsigned char kind, std::string_view content)
    {
        // The address alone proves nothing, as a buffer may be filled anew with other bytes. The
        // content is compared as well, and the kind keeps a key apart from data at the same place.
        return memo.address == content.data() && memo.kind == kind && memo.content == content;
    }

    void remember(Memo& memo, unsigned char kind, std::string_view content, quint64 object)
    {
        const std::string_view bytes = objects[object].bytes;
        // A key with characters beyond ASCII becomes a UTF-16 object, whose bytes cannot be
        // compared with the caller's UTF-8. Its kind differs, so it is not remembered.
        if (bytes.empty() || (static_cast<unsigned char>(bytes.front()) >> 4) != kind || bytes.size() < content.size())
            return;
        // The content is the tail behind marker and count: for the key "abc" the bytes are 53 61
        // 62 63 and the last three are kept.
        memo = { content.data(), kind, bytes.substr(bytes.size() - content.size()), object };
    }

    // The coding path of the value being written: the open containers and their current entries.
    QStringList path() const
    {
        QStringList list;
        for (size_t i = 0; i < depth; ++i) {
            const Frame& frame = frames[i];
            // The value at fault has already been counted by enterValue, so a failure in an
            // array's second item finds 2 and reports "Index 1".
            const qsizetype position = frame.values - 1;
            if (frame.isDictionary && position >= 0 && position < qsizetype(frame.keys.size()))
                list.append(QString::fromUtf8(frame.keys[size_t(position)].data(), qsizetype(frame.keys[size_t(position)].size())));
            else
                list.append(QStringLiteral("Index %1").arg(position));
        }
        return list;
    }

    // The object of the scalar whose bytes scratch holds; the keys and values every node
    // repeats are found without a copy.
    quint64 scalar()
    {
        const std::string_view wanted(scratch);
        const quint64 hash = ScalarTable::hash(wanted);
        ScalarTable::Slot& slot = scalars.find(hash, wanted, objects);
        if (slot.object != 0)
            return slot.object - 1;
        // Only a new scalar is copied out of scratch. The object's view must refer to this copy,
        // because scratch is overwritten by the next scalar.
        const std::string_view bytes = scalarBytes.emplace_back(scratch);
        const quint64 index = objects.size();
        Object object;
        object.bytes = bytes;
        objects.push_back(object);
        // The slot is still valid here: storing the bytes and the object above does not touch the
        // table.
        scalars.insert(slot, hash, index);
        return index;
    }

    quint64 stringObject(std::string_view text)
    {
        bool ascii = true;
        for (char c : text) {
            // libplist's reader cuts strings at a NUL; refuse rather than lose the rest.
            if (c == '\0')
                throw EncodingError(path(), QStringLiteral("String holds a NUL character."));
            if (static_cast<unsigned char>(c) >= 0x80)
                ascii = false;
        }
        std::string& bytes = scratch;
        bytes.clear();
        if (ascii) {
            appendCount(bytes, 0x50, text.size());
            bytes.append(text);
            return scalar();
        }
        QStringDecoder decoder = utf8Decoder();
        const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
        if (decoder.hasError())
            throw EncodingError(path(), QStringLiteral("String is not valid UTF-8."));
        // The count is in UTF-16 units, neither bytes nor characters: U+00E9 counts as one and
        // U+1F600 as two.
        appendCount(bytes, 0x60, quint64(decoded.size()));
        for (QChar unit : decoded)
            appendBigEndian(bytes, unit.unicode(), 2);
        return scalar();
    }

    // Counts the value in the innermost container.
    void add(quint64 object)
    {
        // The top value has no container that could refer to it.
        if (depth == 0)
            return;
        frames[depth - 1].refs.push_back(object);
    }

    void enterValue()
    {
        // Comes before anything that can throw for the value, because path() takes the entry's
        // position from this number.
        if (depth > 0)
            ++frames[depth - 1].values;
    }

    void begin(bool isDictionary)
    {
        enterValue();
        const quint64 index = objects.size();
        Object object;
        object.isContainer = true;
        object.isDictionary = isDictionary;
        objects.push_back(object);
        // Must happen before the new frame is opened, or the container would be listed as its own
        // first element. The number is taken before its contents are written, which gives the top
        // container the number 0.
        add(index);
        if (frames.size() == depth)
            frames.emplace_back();
        // Taken only after emplace_back, which may move the frames. The lists of a reused frame
        // are cleared but keep their room.
        Frame& frame = frames[depth++];
        frame.object = index;
        frame.isDictionary = isDictionary;
        frame.refs.clear();
        frame.keys.clear();
        frame.values = 0;
    }

    quint64 keyObject(std::string_view name)
    {
        // ASCII keys alone, whose text ends their bytes.
        constexpr unsigned char asciiString = 0x5;
        Memo& memo = memoFor(name.data());
        if (remembers(memo, asciiString, name))
            return memo.object;
        const quint64 object = stringObject(name);
        remember(memo, asciiString, name, object);
        return object;
    }

    quint64 dataObject(std::string_view data)
    {
        constexpr unsigned char dataKind = 0x4;
        Memo& memo = memoFor(data.data());
        if (remembers(memo, dataKind, data))
            return memo.object;
        scratch.clear();
        appendCount(scratch, 0x40, data.size());
        scratch.append(data);
        const quint64 object = scalar();
        remember(memo, dataKind, data, object);
        return object;
    }

    void key(std::string_view name)
    {
        Frame& frame = frames[depth - 1];
        // All keys must come before the first value: refs holds both in one list, and the format
        // wants the keys in front.
        Q_ASSERT(frame.isDictionary && frame.values == 0);
        // A key's error names the dictionary, not the entry.
        --depth;
        const quint64 object = keyObject(name);
        ++depth;
        frame.refs.push_back(object);
        frame.keys.push_back(name);
    }

    void end()
    {
        Frame& frame = frames[--depth];
        // Each key needs its value. The format stores only one count for both halves, so an odd
        // one out would shift the pairs.
        Q_ASSERT(!frame.isDictionary || qsizetype(frame.keys.size()) == frame.values);
        Object& object = objects[frame.object];
        object.refsBegin = refs.size();
        object.refsCount = frame.refs.size();
        // The order within the frame is kept, so a dictionary's keys still come first. The frame
        // itself stays for reuse.
        refs.insert(refs.end(), frame.refs.begin(), frame.refs.end());
    }

    void writeScalar()
    {
        add(scalar());
    }

    QByteArray finish()
    {
        // One value must have been written and each container ended. A container still open would
        // have no references in the flat list yet.
        Q_ASSERT(depth == 0 && !objects.empty());
        const quint64 count = objects.size();
        // The highest number is count - 1, so 256 objects still manage with one-byte references.
        const unsigned refSize = bytesFor(count - 1);
        std::vector<quint64> offsets;
        offsets.reserve(count);
        // The first pass only adds up sizes to learn the offsets, starting behind the eight-byte
        // header. The second writes the same objects in the same order, so the two must agree on
        // each size.
        quint64 size = 8;
        for (const Object& object : objects) {
            offsets.push_back(size);
            if (object.isContainer) {
                const quint64 entries = object.isDictionary ? object.refsCount / 2 : object.refsCount;
                size += countSize(entries) + object.refsCount * refSize;
            } else {
                size += object.bytes.size();
            }
        }
        const quint64 tableOffset = size;
        // The table lies behind the objects, so a width that fits its place fits each object's
        // offset too.
        const unsigned offsetSize = bytesFor(tableOffset);
        // For a single true this gives 8 + 1 = 9 as the table's place, one byte of table and 32 of
        // trailer: 42 bytes in all.
        size += count * offsetSize + 32;

        // Left uninitialized because the steps below fill it completely; the assertion at the end
        // compares the place reached with the computed size.
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        char* p = out.data();
        std::memcpy(p, "bplist00", 8);
        p += 8;
        std::string header;
        for (const Object& object : objects) {
            if (object.isContainer) {
                header.clear();
                appendCount(header, object.isDictionary ? 0xD0 : 0xA0,
                    object.isDictionary ? object.refsCount / 2 : object.refsCount);
                std::memcpy(p, header.data(), header.size());
                p += header.size();
                for (size_t i = 0; i < object.refsCount; ++i)
                    p = putBigEndian(p, refs[object.refsBegin + i], refSize);
            } else {
                std::memcpy(p, object.bytes.data(), object.bytes.size());
                p += object.bytes.size();
            }
        }
        for (quint64 offset : offsets)
            p = putBigEndian(p, offset, offsetSize);
        // From here on the trailer follows the layout that BinaryListCheck::run reads: six unused
        // bytes, the two widths, and three eight-byte numbers.
        std::memset(p, 0, 6);
        p += 6;
        *p++ = char(offsetSize);
        *p++ = char(refSize);
        p = putBigEndian(p, count, 8);
        // The top object is number 0, as the first value written gets the first number, whether it
        // is a scalar or a container.
        p = putBigEndian(p, 0, 8);
        p = putBigEndian(p, tableOffset, 8);
        Q_ASSERT(p == out.data() + out.size());
        return out;
    }
};

PropertyListWriter::PropertyListWriter()
    : m_state(std::make_unique<State>())
{
}

PropertyListWriter::~PropertyListWriter() = default;

void PropertyListWriter::beginArray() { m_state->begin(false); }

void PropertyListWriter::beginDictionary() { m_state->begin(true); }

void PropertyListWriter::beginDictionary(std::initializer_list<std::string_view> keys)
{
    // The values must then be written in the order of these keys; they are matched by position
    // alone.
    m_state->begin(true);
    for (std::string_view key : keys)
        m_state->key(key);
}

void PropertyListWriter::key(std::string_view name) { m_state->key(name); }

void PropertyListWriter::end() { m_state->end(); }

void PropertyListWriter::writeNull() { writeString(nullMarker); }

void PropertyListWriter::writeBool(bool value)
{
    m_state->enterValue();
    // One byte, marker and value together, so a list holds at most one true and one false object.
    m_state->scratch.assign(1, char(value ? 0x09 : 0x08));
    m_state->writeScalar();
}

void PropertyListWriter::writeInt64(qint64 value)
{
    m_state->enterValue();
    m_state->scratch.clear();
    appendInteger(m_state->scratch, static_cast<quint64>(value), value < 0);
    m_state->writeScalar();
}

void PropertyListWriter::writeUInt64(quint64 value)
{
    m_state->enterValue();
    // Eight-byte integers are read back as signed, so 2^63 would return as a negative number.
    if (value > quint64(std::numeric_limits<qint64>::max()))
        throw EncodingError(m_state->path(), QStringLiteral("Unsigned integer %1 is beyond the signed 64-bit range.").arg(value));
    m_state->scratch.clear();
    appendInteger(m_state->scratch, value, false);
    m_state->writeScalar();
}

void PropertyListWriter::writeDouble(double value)
{
    m_state->enterValue();
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    m_state->scratch.assign(1, char(0x23));
    // Reals are written with eight bytes whatever their value. Sharing goes by these bits, so 0.0
    // and -0.0 remain two objects.
    appendBigEndian(m_state->scratch, bits, 8);
    m_state->writeScalar();
}

void PropertyListWriter::writeString(std::string_view utf8)
{
    m_state->enterValue();
    // The string is made first and then referred to: if it is refused, the container gains no
    // reference.
    m_state->add(m_state->stringObject(utf8));
}

void PropertyListWriter::writeData(const void* bytes, std::size_t size)
{
    m_state->enterValue();
    m_state->add(m_state->dataObject(std::string_view(static_cast<const char*>(bytes), size)));
}

void PropertyListWriter::writeUID(quint64 uid)
{
    m_state->enterValue();
    std::string& out = m_state->scratch;
    out.clear();
    const unsigned width = bytesFor(uid);
    // The marker holds the width less one: 5 becomes 80 05 and 300 becomes 81 01 2C. The marker
    // also keeps a UID from being shared with an integer of the same value.
    out += char(0x80 | (width - 1));
    appendBigEndian(out, uid, width);
    m_state->writeScalar();
}

void PropertyListWriter::writeValue(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::value_t::object:
        beginDictionary();
        // The object is gone through twice, first for its keys and then for its values, since
        // key() accepts no key after a value. Both rounds run in the same order, which pairs them
        // up.
        for (auto it = value.begin(); it != value.end(); ++it)
            key(it.key());
        for (const JsonValue& item : value)
            writeValue(item);
        end();
        return;
    case JsonValue::value_t::array:
        beginArray();
        for (const JsonValue& item : value)
            writeValue(item);
        end();
        return;
    case JsonValue::value_t::null:
        writeNull();
        return;
    case JsonValue::value_t::boolean:
        writeBool(value.get<bool>());
        return;
    case JsonValue::value_t::number_integer:
        writeInt64(value.get<std::int64_t>());
        return;
    case JsonValue::value_t::number_unsigned:
        writeUInt64(value.get<std::uint64_t>());
        return;
    case JsonValue::value_t::number_float:
        writeDouble(value.get<double>());
        return;
    case JsonValue::value_t::string:
        writeString(value.get_ref<const JsonValue::string_t&>());
        return;
    case JsonValue::value_t::binary: {
        const auto& data = value.get_binary();
        // Only the form that plistUID builds becomes a UID. Other binary values are written as
        // data, and a subtype they may have is lost.
        if (data.has_subtype() && data.subtype() == plistUIDSubtype && data.size() == 8) {
            quint64 uid = 0;
            for (unsigned char byte : data)
                uid = (uid << 8) | byte;
            writeUID(uid);
            return;
        }
        writeData(data.data(), data.size());
        return;
    }
    default:
        // Counted although nothing is written, so that the error's path names this entry.
        m_state->enterValue();
        throw EncodingError(m_state->path(), QStringLiteral("Value has no property-list form."));
    }
}

QByteArray PropertyListWriter::finish() { return m_state->finish(); }

// Opens up the check's protected helpers to the view, which reads the same bytes later with the
// widths and table place that run() left here.
struct PropertyListView::Impl : BinaryListCheck {
    using BinaryListCheck::BinaryListCheck;
    using BinaryListCheck::countOf;
    using BinaryListCheck::offsetOf;
    using BinaryListCheck::readBigEndian;

    quint64 top = 0;

    bool plain() const { return !m_hasUID && !m_hasWideBytes; }
    const unsigned char* data() const { return m_data; }
    unsigned refSize() const { return m_refSize; }
};

PropertyListView::PropertyListView(const QByteArray& data, const PropertyListLimits& limits)
    : m_impl(std::make_unique<Impl>(data, limits))
{
    // Throws on a damaged list, so no view of one comes to exist. The accessors below rely on this
    // and test neither indexes nor kinds.
    m_impl->top = m_impl->run();
}

PropertyListView::~PropertyListView() = default;

bool PropertyListView::isPlain() const { return m_impl->plain(); }

quint64 PropertyListView::top() const { return m_impl->top; }

PropertyListView::Kind PropertyListView::kind(quint64 object) const
{
    switch (m_impl->data()[m_impl->offsetOf(object)] >> 4) {
    case 0x0:
        return Kind::boolean;
    case 0x1:
        return Kind::integer;
    case 0x2:
        return Kind::real;
    case 0x4:
        return Kind::data;
    case 0x5:
        return Kind::asciiString;
    case 0x6:
        return Kind::utf16String;
    case 0xA:
        return Kind::array;
    case 0xD:
        return Kind::dictionary;
    // After the check only UIDs end up here.
    default:
        return Kind::other;
    }
}

// Gives the place behind the marker and any separate count, together with the count. That is bytes
// for data and one-byte strings, units for UTF-16, elements for an array and entries for a
// dictionary. Other kinds carry no count and must not be asked.
std::pair<quint64, quint64> PropertyListView::contents(quint64 object) const
{
    quint64 pos = m_impl->offsetOf(object);
    const unsigned char marker = m_impl->data()[pos++];
    const quint64 count = m_impl->countOf(marker & 0xF, pos);
    return { pos, count };
}

quint64 PropertyListView::count(quint64 object) const { return contents(object).second; }

quint64 PropertyListView::element(quint64 container, quint64 index) const
{
    const quint64 pos = contents(container).first;
    // The index is not tested. In a dictionary of n entries, 0 to n - 1 give the keys and n to 2n
    // - 1 the values.
    return m_impl->readBigEndian(m_impl->data() + pos + index * m_impl->refSize(), m_impl->refSize());
}

bool PropertyListView::boolean(quint64 object) const
{
    return (m_impl->data()[m_impl->offsetOf(object)] & 0xF) == 0x9;
}

qint64 PropertyListView::integer(quint64 object) const
{
    const quint64 pos = m_impl->offsetOf(object);
    const unsigned width = 1u << (m_impl->data()[pos] & 0xF);
    const unsigned char* p = m_impl->data() + pos + 1;
    // Follows the same rule as BinaryListReader::build: the low half of a 16-byte integer, and no
    // sign extension for the short ones.
    return static_cast<qint64>(width == 16 ? m_impl->readBigEndian(p + 8, 8) : m_impl->readBigEndian(p, width));
}

double PropertyListView::real(quint64 object) const
{
    const quint64 pos = m_impl->offsetOf(object);
    const unsigned char* p = m_impl->data() + pos + 1;
    if ((m_impl->data()[pos] & 0xF) == 2) {
        const auto bits = std::uint32_t(m_impl->readBigEndian(p, 4));
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return double(f);
    }
    const quint64 bits = m_impl->readBigEndian(p, 8);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string_view PropertyListView::bytes(quint64 object) const
{
    const auto [pos, count] = contents(object);
    // No copy is made, so the view lives no longer than the list's data. The length is the plain
    // count, which fits data and one-byte strings; for UTF-16 it would cover only half the bytes.
    return std::string_view(reinterpret_cast<const char*>(m_impl->data() + pos), size_t(count));
}

QString PropertyListView::text(quint64 object) const
{
    const auto [pos, count] = contents(object);
    const unsigned char* p = m_impl->data() + pos;
    // Right for ASCII. Bytes from 0x80 up become Latin-1 characters here, unlike in the decoded
    // tree; isPlain() is false for a list that holds such bytes.
    if (kind(object) == Kind::asciiString)
        return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(count));
    QString text(qsizetype(count), Qt::Uninitialized);
    QChar* out = text.data();
    // Units are taken over one by one, surrogates included, as QString is UTF-16 itself. Only the
    // byte order is changed.
    for (quint64 i = 0; i < count; ++i)
        out[i] = QChar(char16_t(p[2 * i] << 8 | p[2 * i + 1]));
    return text;
}

bool PropertyListView::isNull(quint64 object) const
{
    const Kind k = kind(object);
    if (k == Kind::asciiString)
        return bytes(object) == nullMarker;
    // The marker has five units. Comparing the count first avoids building a QString for strings
    // of another length.
    return k == Kind::utf16String && count(object) == 5 && text(object) == QLatin1String(nullMarker);
}

bool PropertyListView::entries(quint64 object, Entries& out) const
{
    out.clear();
    if (kind(object) != Kind::dictionary)
        return false;
    const auto [pos, count] = contents(object);
    const unsigned char* refs = m_impl->data() + pos;
    const unsigned width = m_impl->refSize();
    for (quint64 i = 0; i < count; ++i) {
        const quint64 key = m_impl->readBigEndian(refs + i * width, width);
        // A key in UTF-16 has no bytes that could be compared with the caller's text. The list
        // then keeps the entries read before it, so its content means nothing after a false.
        if (kind(key) != Kind::asciiString)
            return false;
        out.emplace_back(bytes(key), m_impl->readBigEndian(refs + (count + i) * width, width));
    }
    return true;
}

std::optional<quint64> PropertyListView::find(const Entries& entries, std::string_view key)
{
    // Searches from the end so that the last of several equal keys wins, as it does in the decoded
    // tree.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return std::nullopt;
}

JsonValue plistUID(quint64 uid)
{
    JsonValue::binary_t::container_type bytes(8);
    // Fills from the last byte to the first, which puts the highest byte in front: 258 ends in 01
    // 02. The writer puts the number together again in that order, and takes only exactly eight
    // bytes for a UID.
    for (int i = 7; i >= 0; --i, uid >>= 8)
        bytes[size_t(i)] = static_cast<std::uint8_t>(uid & 0xFF);
    return JsonValue::binary(std::move(bytes), plistUIDSubtype);
}

PlistNode readPlistNode(const QByteArray& data, const PropertyListLimits& limits)
{
    // Must precede the parse: libplist is given only bytes that passed the check, and the size
    // limit tested there makes the cast to uint32_t below lossless.
    BinaryListCheck(data, limits).run();
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        corrupt(QStringLiteral("It could not be parsed."));
    return PlistNode(root);
}

QByteArray writePlistNode(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    if (!bytes || length == 0) {
        // The buffer comes from libplist and has to go back to it on both ways out; on success it
        // is copied into the result first.
        plist_to_bin_free(bytes);
        throw EncodingError({}, QStringLiteral("The property list could not be written."));
    }
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

QByteArray encodePropertyList(const JsonValue& value)
{
    PropertyListWriter writer;
    writer.writeValue(value);
    return writer.finish();
}

JsonValue decodePropertyList(const QByteArray& data, const PropertyListLimits& limits)
{
    // The reader points into data only during this call; the returned tree holds copies and does
    // not depend on it.
    return BinaryListReader(data, limits).read();
}

}
