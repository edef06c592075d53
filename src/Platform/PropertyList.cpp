/*
 * Converts between JsonValue trees and binary property lists, with libplist's nodes as the step
 * between. Encoding runs fromTree and then writePlistNode; decoding runs readPlistNode, which puts
 * the raw bytes through BinaryListCheck before libplist parses them, and then toTree. Both
 * directions share a few conventions: null travels as a marker string, integers are signed 64-bit
 * and text holds no NUL. Failures are thrown, as a DecodingError on reading and an EncodingError
 * on writing, where fromTree adds the path to the offending value.
 */
#include "Platform/PropertyList.h"

#include <QStringDecoder>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace kiteline {

namespace {

// Stands for null: fromTree writes it and toTree turns it back, so a string with exactly this text
// reads as null. The format's own null object (marker 0x00) is refused by inspect.
const char* const nullMarker = "$null";

// Being noreturn, it lets the code after a failed check rely on the condition, and lets toTree end
// in it without returning a value.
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

    void run()
    {
        if (qint64(m_size) > qint64(m_limits.maxBytes))
            corrupt(QStringLiteral("It is larger than %1 bytes.").arg(m_limits.maxBytes));
        // Header, at least one object byte and the trailer make 41 bytes. This must come first,
        // since the trailer is addressed back from the end of the data.
        if (m_size < 8 + 1 + 32 || std::memcmp(m_data, "bplist00", 8) != 0)
            corrupt(QStringLiteral("It is no binary property list."));
        const unsigned char* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        const quint64 top = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        // The upper bound keeps each number within 64 bits; the lower one prevents a division by
        // zero here and in readRefs.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            corrupt(QStringLiteral("The trailer is damaged."));
        if (m_objectCount < 1 || m_objectCount > quint64(m_limits.maxObjects) || top >= m_objectCount)
            corrupt(QStringLiteral("The object count is out of range."));
        const quint64 tableEnd = m_size - 32;
        // Dividing the room by the entry size avoids a product that could overflow. With 42 bytes,
        // a table at 9 and one-byte offsets, the table ends at 10 and has room for (10 - 9) / 1 =
        // 1 object; with 41 bytes there is room for none.
        if (m_tableOffset < 9 || m_tableOffset > tableEnd
            || m_objectCount > (tableEnd - m_tableOffset) / m_offsetSize)
            corrupt(QStringLiteral("The offset table is out of range."));
        walk(top);
    }

private:
    // One object whose children are being visited. `next` indexes the child to take up next;
    // `expanded` starts at 1 for the object itself and grows by the total of each finished child.
    struct Frame {
        quint64 object;
        std::vector<quint64> children;
        size_t next = 0;
        quint64 expanded = 1;
    };

    // Bytes 0x01 0x02 give 258. It does no range check, so the caller must have shown that `width`
    // bytes, at most 8, are there.
    quint64 readBigEndian(const unsigned char* p, unsigned width) const
    {
        quint64 v = 0;
        for (unsigned i = 0; i < width; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    quint64 offsetOf(quint64 object) const
    {
        const quint64 offset = readBigEndian(m_data + m_tableOffset + object * m_offsetSize, m_offsetSize);
        // An object starts after the 8-byte header and before the table, so its marker byte can be
        // read without a further check.
        if (offset < 8 || offset >= m_tableOffset)
            corrupt(QStringLiteral("An object offset is out of range."));
        return offset;
    }

    // Bytes [from, from + count) must lie before the offset table.
    void need(quint64 from, quint64 count) const
    {
        // The first test keeps the subtraction from wrapping; adding `from` and `count` instead
        // could overflow with a huge count.
        if (from > m_tableOffset || count > m_tableOffset - from)
            corrupt(QStringLiteral("An object runs past its end."));
    }

    // The count of a data, string or container object; moves pos past it.
    quint64 countOf(unsigned info, quint64& pos) const
    {
        // Counts up to 14 sit in the marker itself; 0xF says that an integer object with the count
        // follows. For bytes 0x11 0x01 0x00 the width is 1 << 1 = 2, the count 256, and pos moves
        // on by 3.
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
        // No object can have more elements than the file has bytes; this also keeps the callers'
        // doubling of the count from overflowing.
        if (count > m_size)
            corrupt(QStringLiteral("An object count is out of range."));
        return count;
    }

    void readRefs(quint64 pos, quint64 count, std::vector<quint64>& out) const
    {
        // pos is never past the table here, because the marker lies before it and countOf checks
        // the bytes it passes. Testing before the reserve ties the memory asked for to the size of
        // the file.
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
                // A high surrogate needs a low one right after it: D83D DE00 passes and the loop
                // skips the second half, while D83D as the last unit gets 0 for `next` and is
                // refused.
                const unsigned next = i + 1 < count ? unsigned(readBigEndian(m_data + pos + 2 * (i + 1), 2)) : 0;
                if (next < 0xDC00 || next > 0xDFFF)
                    corrupt(QStringLiteral("A string is not valid UTF-16."));
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                corrupt(QStringLiteral("A string is not valid UTF-16."));
            }
        }
    }

    bool isStringObject(quint64 object) const
    {
        // Looks at the marker only, 0x5 for ASCII and 0x6 for UTF-16 text; the key's own bytes are
        // checked when walk enters it as a child.
        const unsigned type = m_data[offsetOf(object)] >> 4;
        return type == 0x5 || type == 0x6;
    }

    // Checks one object's own bytes; returns the objects it refers to.
    std::vector<quint64> inspect(quint64 object) const
    {
        std::vector<quint64> children;
        quint64 pos = offsetOf(object);
        const unsigned char marker = m_data[pos];
        const unsigned type = marker >> 4;
        const unsigned info = marker & 0xF;
        ++pos;
        switch (type) {
        case 0x0:
            // Only false (0x8) and true (0x9) are accepted from this group.
            if (info != 0x8 && info != 0x9)
                corrupt(QStringLiteral("An object has an unknown kind."));
            break;
        case 0x1: {
            // The width is a power of two, so info 4 means 1 << 4 = 16 bytes, the widest integer
            // accepted.
            if (info > 4)
                corrupt(QStringLiteral("An integer is too wide."));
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
            break;
        }
        case 0x6: {
            const quint64 count = countOf(info, pos);
            // The count is in two-byte units, so it is limited before it is doubled for need().
            if (count > m_size / 2)
                corrupt(QStringLiteral("A string runs past its end."));
            need(pos, count * 2);
            checkUtf16(pos, count);
            break;
        }
        // UIDs store their width less one. They pass this check, so readPlistNode can return them,
        // but toTree refuses them.
        case 0x8:
            if (info > 7)
                corrupt(QStringLiteral("A UID is too wide."));
            need(pos, info + 1);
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
            // All key references come first and the values after them: for two entries the
            // children are key 0, key 1, value 0, value 1. The loop below therefore tests only the
            // first half.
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
        return children;
    }

    // Visits the objects depth first with its own stack instead of recursion, so nested input does
    // not use up the call stack. An object is inspected once, and its total is kept in `expanded`
    // for further references to it.
    void walk(quint64 top)
    {
        enum : unsigned char { unseen, active, done };
        std::vector<unsigned char> state(m_objectCount, unseen);
        std::vector<quint64> expanded(m_objectCount, 0);
        const quint64 cap = quint64(m_limits.maxObjects);
        std::vector<Frame> stack;
        auto enter = [&](quint64 object) {
            if (int(stack.size()) >= m_limits.maxDepth)
                corrupt(QStringLiteral("It is nested deeper than %1 levels.").arg(m_limits.maxDepth));
            state[object] = active;
            stack.push_back(Frame { object, inspect(object) });
        };
        enter(top);
        while (!stack.empty()) {
            // This reference dies when enter() pushes and the vector moves its frames, so nothing
            // may use `frame` after that call; the loop starts over instead.
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                const quint64 child = frame.children[frame.next++];
                // An active object is still open further up the stack, so reaching it again closes
                // a loop. An array that holds itself fails here on its first child.
                if (state[child] == active)
                    corrupt(QStringLiteral("It refers to itself in a cycle."));
                // A finished object that turns up again is shared, not a cycle. Two references to
                // a subtree of 3 objects give their array 1 + 3 + 3 = 7.
                if (state[child] == done) {
                    frame.expanded += expanded[child];
                    if (frame.expanded > cap)
                        corrupt(QStringLiteral("It holds more than %1 objects.").arg(cap));
                    continue;
                }
                enter(child);
                continue;
            }
            // Copied out first, since pop_back destroys the frame they are read from.
            const quint64 object = frame.object;
            const quint64 total = frame.expanded;
            state[object] = done;
            expanded[object] = total;
            stack.pop_back();
            if (!stack.empty()) {
                stack.back().expanded += total;
                // Testing after each addition keeps both sides of the next sum within the cap, so
                // the total cannot wrap around however often objects are shared.
                if (stack.back().expanded > cap)
                    corrupt(QStringLiteral("It holds more than %1 objects.").arg(cap));
            }
        }
    }

    const unsigned char* m_data;
    quint64 m_size;
    PropertyListLimits m_limits;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
};

std::string validUtf8(const char* text, uint64_t length)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QByteArrayView bytes(text, qsizetype(length));
    // decode() does its work only when the result is converted to a QString, so hasError() means
    // nothing before this line. The text itself is dropped and the original bytes are returned.
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        corrupt(QStringLiteral("A string is not valid Unicode."));
    return std::string(text, size_t(length));
}

// Copies a node and everything below it, recursively, so the result holds no pointer into
// libplist's memory and the node can be freed afterwards.
JsonValue toTree(plist_t node)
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
        // Binary lists store integers signed; the check above rules out wider unsigned ones.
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
        if (!text)
            return JsonValue(std::string());
        if (length == 5 && std::memcmp(text, nullMarker, 5) == 0)
            return JsonValue(nullptr);
        return JsonValue(validUtf8(text, length));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        JsonValue::binary_t::container_type data;
        if (bytes)
            data.assign(reinterpret_cast<const unsigned char*>(bytes), reinterpret_cast<const unsigned char*>(bytes) + length);
        return JsonValue::binary(std::move(data));
    }
    case PLIST_ARRAY: {
        JsonValue array = JsonValue::array();
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            array.push_back(toTree(plist_array_get_item(node, i)));
        return array;
    }
    case PLIST_DICT: {
        JsonValue object = JsonValue::object();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // The iterator signals its end with a null value. The key is a copy that this loop has
            // to free, as it does the iterator.
            if (!value) {
                std::free(key);
                break;
            }
            std::string name;
            // Both the key and the iterator are plain C memory, so a throw from validUtf8 or the
            // nested toTree must free them by hand on its way out.
            try {
                name = validUtf8(key, std::strlen(key));
            } catch (...) {
                std::free(key);
                std::free(it);
                throw;
            }
            std::free(key);
            try {
                object[name] = toTree(value);
            } catch (...) {
                std::free(it);
                throw;
            }
        }
        std::free(it);
        return object;
    }
    case PLIST_DATE:
    case PLIST_KEY:
    case PLIST_UID:
    case PLIST_NONE:
        break;
    }
    corrupt(QStringLiteral("It holds a value that keyed forms do not use."));
}

// Builds a new node that the caller owns until it is added to a parent. `path` grows on the way
// down and shrinks on the way back, so a NUL in the second element under key "a" is reported at
// "a", "Index 1".
plist_t fromTree(const JsonValue& value, QStringList& path)
{
    switch (value.type()) {
    case JsonValue::value_t::null:
        return plist_new_string(nullMarker);
    case JsonValue::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case JsonValue::value_t::number_integer:
        // Passes the same 64 bits as unsigned: -1 becomes 0xFFFFFFFFFFFFFFFF, which the cast to
        // signed in toTree reverses.
        return plist_new_uint(static_cast<uint64_t>(value.get<std::int64_t>()));
    case JsonValue::value_t::number_unsigned: {
        const auto v = value.get<std::uint64_t>();
        // 9223372036854775807 is the last value accepted; one more would read back as a negative
        // number.
        if (v > quint64(std::numeric_limits<qint64>::max()))
            throw EncodingError(path, QStringLiteral("Unsigned integer %1 is beyond the signed 64-bit range.").arg(v));
        return plist_new_uint(v);
    }
    case JsonValue::value_t::number_float:
        return plist_new_real(value.get<double>());
    case JsonValue::value_t::string: {
        const auto& text = value.get_ref<const JsonValue::string_t&>();
        // libplist copies strings up to the first NUL; refuse rather than cut the text short.
        if (text.find('\0') != std::string::npos)
            throw EncodingError(path, QStringLiteral("String holds a NUL character."));
        return plist_new_string(text.c_str());
    }
    case JsonValue::value_t::binary: {
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case JsonValue::value_t::array: {
        // The holder owns the unfinished array while elements are converted, which may throw;
        // release() then hands it to the caller.
        PlistNode array(plist_new_array());
        qsizetype index = 0;
        for (const JsonValue& element : value) {
            path.append(QStringLiteral("Index %1").arg(index++));
            plist_array_append_item(array.get(), fromTree(element, path));
            path.removeLast();
        }
        return array.release();
    }
    case JsonValue::value_t::object: {
        PlistNode dict(plist_new_dict());
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Keys are passed as C strings as well, so a NUL would cut them and could make two
            // different keys equal.
            if (it.key().find('\0') != std::string::npos)
                throw EncodingError(path, QStringLiteral("Key holds a NUL character."));
            path.append(QString::fromStdString(it.key()));
            plist_dict_set_item(dict.get(), it.key().c_str(), fromTree(it.value(), path));
            path.removeLast();
        }
        return dict.release();
    }
    case JsonValue::value_t::discarded:
        break;
    }
    throw EncodingError(path, QStringLiteral("Value has no property-list form."));
}

}

PlistNode readPlistNode(const QByteArray& data, const PropertyListLimits& limits)
{
    // Must stay ahead of plist_from_bin, which is given the same bytes.
    BinaryListCheck(data, limits).run();
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        corrupt(QStringLiteral("It could not be parsed."));
    return PlistNode(root);
}

// The node stays with the caller. libplist allocates the output buffer, which is copied into the
// result and given back with libplist's own function on both ways out.
QByteArray writePlistNode(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    if (!bytes || length == 0) {
        plist_to_bin_free(bytes);
        throw EncodingError({}, QStringLiteral("The property list could not be written."));
    }
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

QByteArray encodePropertyList(const JsonValue& value)
{
    QStringList path;
    PlistNode root(fromTree(value, path));
    return writePlistNode(root.get());
}

JsonValue decodePropertyList(const QByteArray& data, const PropertyListLimits& limits)
{
    PlistNode root = readPlistNode(data, limits);
    // `root` has to live until toTree returns, since strings and data are copied straight from its
    // memory.
    return toTree(root.get());
}

}
