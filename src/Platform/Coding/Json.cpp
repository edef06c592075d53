/*
 * Writes a JsonValue tree as JSON text and parses text back into one. Writer walks the tree
 * recursively and appends to a single string, while a JsonPathTrail follows the position so that
 * an EncodingError can name the value that failed. Parsing runs with a callback that watches
 * nesting and number range and records what it saw in flags, which are turned into a DecodingError
 * once the parser returns. The text overloads go through the byte versions.
 */
#include "Platform/Coding/Json.h"

#include "Platform/Coding/JsonPathTrail.h"
#include "Platform/Coding/Utf8.h"

#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <string>

namespace kiteline {

namespace {

// Beyond this, neighbouring integers share a double (2^53 + 1 has none of its own), so an integral
// value no longer stands for one exact integer.
constexpr double exactIntegerLimit = 9007199254740992.0; // 2^53

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid UTF-8.
size_t utf8SequenceLength(const std::string& s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t length = 0;
    unsigned minimum = 0;
    unsigned codePoint = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + length - 1]; a sequence cut off by the
    // end of the string is refused here.
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum refuses overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
    // must reach. Surrogates and values past 10FFFF have no UTF-8 form either.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Use one Writer for one document: out only grows, and after a throw it holds a partial text.
class Writer {
public:
    std::string out;

    void value(const JsonValue& v, JsonPathTrail& path)
    {
        switch (v.type()) {
        case JsonValue::value_t::null:
            out += "null";
            return;
        case JsonValue::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case JsonValue::value_t::number_integer:
            out += std::to_string(v.get<std::int64_t>());
            return;
        case JsonValue::value_t::number_unsigned:
            out += std::to_string(v.get<std::uint64_t>());
            return;
        case JsonValue::value_t::number_float:
            number(v.get<double>(), path);
            return;
        case JsonValue::value_t::string:
            string(v.get_ref<const JsonValue::string_t&>(), path);
            return;
        case JsonValue::value_t::binary: {
            const auto& bytes = v.get_binary();
            const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            // Written as the platform writes a byte string: base64 text, escaped like any string.
            string(base64Encoded(raw).toStdString(), path);
            return;
        }
        case JsonValue::value_t::array: {
            out += '[';
            qsizetype index = 0;
            for (const JsonValue& element : v) {
                if (index > 0)
                    out += ',';
                // Push and pop must stay paired around the recursive call. On a throw the pop is
                // skipped, which does no harm, since the error already holds its own copy of the
                // path.
                path.push(index);
                value(element, path);
                path.pop();
                ++index;
            }
            out += ']';
            return;
        }
        case JsonValue::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first)
                    out += ',';
                first = false;
                // Written before the key is pushed, so a key that is not valid UTF-8 is reported
                // at the path of its object, not under itself.
                string(it.key(), path);
                out += ':';
                path.push(it.key());
                value(it.value(), path);
                path.pop();
            }
            out += '}';
            return;
        }
        case JsonValue::value_t::discarded:
            break;
        }
        throw EncodingError(path.list(), QStringLiteral("Value has no JSON form."));
    }

    void number(double d, const JsonPathTrail& path)
    {
        if (!std::isfinite(d))
            throw EncodingError(path.list(), QStringLiteral("Unable to encode %1 directly in JSON.").arg(d));
        if (d == std::trunc(d) && std::fabs(d) <= exactIntegerLimit) {
            // The integer cast below would lose the sign of negative zero, so it is written by
            // hand.
            if (d == 0.0 && std::signbit(d))
                out += "-0";
            else
                out += std::to_string(static_cast<long long>(d));
            return;
        }
        char buffer[64];
        // Without a precision, to_chars gives the shortest text that reads back to the same
        // double, whatever the locale: 0.1 stays "0.1". That is far shorter than the buffer, so
        // the result needs no check.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out.append(buffer, result.ptr);
    }

    void string(const std::string& s, const JsonPathTrail& path)
    {
        out += '"';
        for (size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                const size_t length = utf8SequenceLength(s, i);
                if (length == 0)
                    throw EncodingError(path.list(), QStringLiteral("String is not valid UTF-8."));
                // The checked sequence is copied whole and skipped whole, so its continuation
                // bytes are not looked at as characters of their own.
                out.append(s, i, length);
                i += length;
                continue;
            }
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += char(c);
                }
            }
            ++i;
        }
        out += '"';
    }
};

}

QByteArray encodeJson(const JsonValue& value)
{
    Writer writer;
    JsonPathTrail path;
    writer.value(value, path);
    return QByteArray::fromStdString(writer.out);
}

QString encodeJsonText(const JsonValue& value) { return QString::fromUtf8(encodeJson(value)); }

JsonValue decodeJson(const QByteArray& data, int maxDepth)
{
    bool tooDeep = false;
    bool notFinite = false;
    JsonValue::parser_callback_t guard = [&](int depth, JsonValue::parse_event_t event, JsonValue& parsed) {
        if (event == JsonValue::parse_event_t::object_start || event == JsonValue::parse_event_t::array_start) {
            // The outermost container starts at depth 0, so maxDepth counts the containers allowed
            // inside one another: with 2, "[[]]" passes and "[[[]]]" does not.
            if (depth >= maxDepth)
                tooDeep = true;
        } else if (event == JsonValue::parse_event_t::value && parsed.is_number_float()
            && !std::isfinite(parsed.get<double>())) {
            notFinite = true; // "1e400" overflows to infinity
        }
        // Returning false makes the parser drop the value, not stop. The flags stay set, so what
        // follows is dropped too, and the result must not be used before they are checked.
        return !tooDeep && !notFinite;
    };
    try {
        // The last two arguments make malformed text throw and comments count as malformed.
        JsonValue value = JsonValue::parse(data.cbegin(), data.cend(), guard, true, false);
        if (tooDeep)
            throw DecodingError::dataCorrupted({},
                QStringLiteral("The given data was not valid JSON. Nesting is deeper than %1.").arg(maxDepth));
        if (notFinite)
            throw DecodingError::dataCorrupted({},
                QStringLiteral("The given data was not valid JSON. A number is out of range."));
        return value;
    } catch (const JsonValue::exception& error) {
        throw DecodingError::dataCorrupted({},
            QStringLiteral("The given data was not valid JSON. %1").arg(QString::fromUtf8(error.what())));
    }
}

JsonValue decodeJson(const QString& text, int maxDepth) { return decodeJson(text.toUtf8(), maxDepth); }

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder = utf8Decoder();
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QByteArray> utf8Data(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray bytes = encoder.encode(text);
    // Both checks are needed: the encoder keeps state between calls, so a high surrogate at the
    // very end is held back for a next chunk without being an error yet.
    if (encoder.hasError() || !text.isValidUtf16())
        return std::nullopt;
    return bytes;
}

}
