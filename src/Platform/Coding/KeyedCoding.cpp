/*
 * Reads and writes keyed containers of a JSON-like value tree, turning each failed read into a
 * DecodingError that says where in the tree it happened. The free decode functions check and
 * convert one value at a path given by the caller. KeyedReader looks a key up, hands the value to
 * the matching free function with an empty path, and puts its own path in front of an error only
 * when one is thrown. KeyedWriter builds the tree in the opposite direction, with each write
 * storing one value under its key. A reader holds a pointer into the tree and copies nothing up
 * front, so the tree must stay alive and unchanged while readers of it are in use.
 */
#include "Platform/Coding/KeyedCoding.h"

#include "Platform/Coding/Utf8.h"
#include "Platform/Runtime/MessageError.h"

#include <cmath>
#include <limits>

namespace kiteline {

namespace {

// Builds the text behind what(): the path joined with dots, then the description. A path of
// "sizes" and "Index 2" gives "sizes.Index 2: ...". At the top level the path is empty and the
// description stands alone, without a leading colon.
QByteArray whatText(const QStringList& codingPath, const QString& debugDescription)
{
    if (codingPath.isEmpty())
        return debugDescription.toUtf8();
    return (codingPath.join(QLatin1Char('.')) + QStringLiteral(": ") + debugDescription).toUtf8();
}

QString kindName(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::value_t::null: return QStringLiteral("null");
    case JsonValue::value_t::object: return QStringLiteral("a dictionary");
    case JsonValue::value_t::array: return QStringLiteral("an array");
    case JsonValue::value_t::string: return QStringLiteral("a string");
    case JsonValue::value_t::boolean: return QStringLiteral("a bool");
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float: return QStringLiteral("a number");
    case JsonValue::value_t::binary: return QStringLiteral("data");
    case JsonValue::value_t::discarded: break;
    }
    return QStringLiteral("nothing");
}

// Null is split off first, so a null of the wrong type is reported as valueNotFound and every
// other kind as typeMismatch. Callers rely on this never returning: several of them have no return
// statement after the call.
[[noreturn]] void throwMismatch(const JsonValue& value, const QStringList& path, const char* typeName)
{
    if (value.is_null())
        throw DecodingError::valueNotFound(path,
            QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1String(typeName)));
    throw DecodingError::typeMismatch(path,
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(QLatin1String(typeName), kindName(value)));
}

// The library writes a non-finite double as "null", so the message for an infinity reads "Parsed
// number <null> ...".
QString numberText(const JsonValue& value)
{
    return QString::fromStdString(value.dump());
}

// Works on a copy, so the caller's path stays the same for the next element.
QStringList withIndex(const QStringList& path, qsizetype index)
{
    QStringList result = path;
    result.append(QStringLiteral("Index %1").arg(index));
    return result;
}

// Powers of two are exact as doubles, while the largest Int64, 2^63 - 1, is not and would round up
// to 2^63. Range checks therefore compare with "less than" against these limits, not with "at
// most" against the integer maximum.
constexpr double twoTo63 = 9223372036854775808.0;
constexpr double twoTo64 = 18446744073709551616.0;

}

// The last initializer reads the members, because the parameters have been moved from by then.
// This depends on m_what being declared after the path and the description in the class; moving it
// up would build the text from members not yet constructed.
DecodingError::DecodingError(Kind kind, QStringList codingPath, QString debugDescription)
    : m_kind(kind)
    , m_codingPath(std::move(codingPath))
    , m_debugDescription(std::move(debugDescription))
    , m_what(whatText(m_codingPath, m_debugDescription))
{
}

DecodingError DecodingError::typeMismatch(QStringList codingPath, QString debugDescription)
{
    return DecodingError(Kind::typeMismatch, std::move(codingPath), std::move(debugDescription));
}

DecodingError DecodingError::valueNotFound(QStringList codingPath, QString debugDescription)
{
    return DecodingError(Kind::valueNotFound, std::move(codingPath), std::move(debugDescription));
}

DecodingError DecodingError::keyNotFound(QStringList codingPath, QString debugDescription)
{
    return DecodingError(Kind::keyNotFound, std::move(codingPath), std::move(debugDescription));
}

DecodingError DecodingError::dataCorrupted(QStringList codingPath, QString debugDescription)
{
    return DecodingError(Kind::dataCorrupted, std::move(codingPath), std::move(debugDescription));
}

QString DecodingError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::keyNotFound:
    case Kind::valueNotFound:
        return QStringLiteral("The data couldn\u2019t be read because it is missing.");
    case Kind::typeMismatch:
    case Kind::dataCorrupted:
        break;
    }
    return QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
}

EncodingError::EncodingError(QStringList codingPath, QString debugDescription)
    : m_codingPath(std::move(codingPath))
    , m_debugDescription(std::move(debugDescription))
    , m_what(whatText(m_codingPath, m_debugDescription))
{
}

QString EncodingError::localizedDescription() const
{
    return QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format.");
}

// The known error classes are tried by dynamic_cast, so classes derived from them match too. Any
// other exception falls through to what(), read as UTF-8.
QString localizedDescription(const std::exception& error)
{
    if (auto* message = dynamic_cast<const MessageError*>(&error))
        return message->errorDescription();
    if (auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    if (auto* encoding = dynamic_cast<const EncodingError*>(&error))
        return encoding->localizedDescription();
    return QString::fromUtf8(error.what());
}

// --- single values

qint64 decodeInt64(const JsonValue& value, const QStringList& codingPath)
{
    // The stored number kind depends on how the tree was made, so all three are accepted if the
    // value is a whole number in range. A break means "a number, but it does not fit" and leads to
    // the dataCorrupted error at the end; other kinds leave through throwMismatch.
    switch (value.type()) {
    case JsonValue::value_t::number_integer:
        return value.get<qint64>();
    // The JSON parser stores non-negative integers as unsigned, so a plain 5 arrives here.
    // 9223372036854775807 is still accepted, and 9223372036854775808 is refused.
    case JsonValue::value_t::number_unsigned: {
        const auto v = value.get<quint64>();
        if (v <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(v);
        break;
    }
    case JsonValue::value_t::number_float: {
        // 3.0 reads as 3, while 3.5 differs from its truncation and is refused. The range must be
        // tested before the cast, since converting a double outside the target range is undefined
        // behaviour.
        const double d = value.get<double>();
        // -2^63 is exact; +2^63 is already out of range.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -twoTo63 && d < twoTo63)
            return qint64(d);
        break;
    }
    default:
        throwMismatch(value, codingPath, "Int64");
    }
    throw DecodingError::dataCorrupted(codingPath,
        QStringLiteral("Parsed number <%1> does not fit in Int64.").arg(numberText(value)));
}

quint64 decodeUInt64(const JsonValue& value, const QStringList& codingPath)
{
    switch (value.type()) {
    case JsonValue::value_t::number_unsigned:
        return value.get<quint64>();
    case JsonValue::value_t::number_integer: {
        const auto v = value.get<qint64>();
        // Without this test -1 would wrap round to 18446744073709551615.
        if (v >= 0)
            return quint64(v);
        break;
    }
    case JsonValue::value_t::number_float: {
        const double d = value.get<double>();
        // Same tests as for Int64, with zero as the lower limit: 7.0 reads as 7, -1.0 and 2^64 are
        // refused.
        if (std::isfinite(d) && d == std::trunc(d) && d >= 0.0 && d < twoTo64)
            return quint64(d);
        break;
    }
    default:
        throwMismatch(value, codingPath, "UInt64");
    }
    throw DecodingError::dataCorrupted(codingPath,
        QStringLiteral("Parsed number <%1> does not fit in UInt64.").arg(numberText(value)));
}

double decodeDouble(const JsonValue& value, const QStringList& codingPath)
{
    // Integers count as numbers here, so a stored 2 reads as 2.0. Those beyond 2^53 may be
    // rounded: 9007199254740993 becomes 9007199254740992.
    if (!value.is_number())
        throwMismatch(value, codingPath, "Double");
    return value.get<double>();
}

bool decodeBool(const JsonValue& value, const QStringList& codingPath)
{
    // Only a real boolean passes; the numbers 0 and 1 are type mismatches.
    if (!value.is_boolean())
        throwMismatch(value, codingPath, "Bool");
    return value.get<bool>();
}

QString decodeString(const JsonValue& value, const QStringList& codingPath)
{
    if (!value.is_string())
        throwMismatch(value, codingPath, "String");
    return textFromUtf8(value.get_ref<const JsonValue::string_t&>());
}

// Accepts both stored forms of a byte string: a binary value, or base64 text as found in JSON.
// Text that fails to decode is dataCorrupted and not a type mismatch, because a string is a
// permitted kind here.
QByteArray decodeData(const JsonValue& value, const QStringList& codingPath)
{
    if (value.is_binary()) {
        const auto& bytes = value.get_binary();
        // Copies the bytes, so the result does not depend on the tree. The explicit size keeps
        // zero bytes inside the data.
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    if (value.is_string()) {
        if (auto decoded = base64Decoded(value.get_ref<const JsonValue::string_t&>()))
            return *decoded;
        throw DecodingError::dataCorrupted(codingPath, QStringLiteral("Encountered Data is not valid Base64."));
    }
    throwMismatch(value, codingPath, "Data");
}

// Stops at the first element that cannot be read and returns no partial list. Indexes count from
// zero, so [1, 2, "x"] fails at "Index 2"; a null element fails as valueNotFound.
QList<double> decodeDoubleArray(const JsonValue& value, const QStringList& codingPath)
{
    if (!value.is_array())
        throwMismatch(value, codingPath, "Array<Double>");
    QList<double> result;
    result.reserve(qsizetype(value.size()));
    qsizetype index = 0;
    for (const JsonValue& element : value)
        result.append(decodeDouble(element, withIndex(codingPath, index++)));
    return result;
}

// Elements follow the rules of decodeInt64: [1, 2.0] reads as 1 and 2, while [1, 2.5] throws
// dataCorrupted at "Index 1".
QList<qint64> decodeInt64Array(const JsonValue& value, const QStringList& codingPath)
{
    if (!value.is_array())
        throwMismatch(value, codingPath, "Array<Int64>");
    QList<qint64> result;
    result.reserve(qsizetype(value.size()));
    qsizetype index = 0;
    for (const JsonValue& element : value)
        result.append(decodeInt64(element, withIndex(codingPath, index++)));
    return result;
}

// --- one-key enumeration form

JsonValue encodeCase(const QString& caseName)
{
    JsonValue value = JsonValue::object();
    // The inner value must be an object even though it is empty, since decodeCaseIndex rejects
    // anything else. A case "circle" becomes {"circle":{}}.
    value[caseName.toStdString()] = JsonValue::object();
    return value;
}

// Matches the container's keys against caseNames and ignores unknown keys: with names "a" and "b",
// {"b":{},"x":1} gives 1. An empty object, or one holding both "a" and "b", is refused. The names
// must be distinct, because a name listed twice would be counted twice.
qsizetype decodeCaseIndex(const JsonValue& value, const QStringList& caseNames, const QStringList& codingPath)
{
    if (!value.is_object())
        throwMismatch(value, codingPath, "Dictionary<String, Any>");
    // The container's keys are read once (a case form has one) rather than every name converted.
    QStringList keys;
    keys.reserve(qsizetype(value.size()));
    for (auto it = value.begin(); it != value.end(); ++it)
        keys.append(QString::fromUtf8(it.key().data(), qsizetype(it.key().size())));
    qsizetype found = -1;
    int count = 0;
    for (qsizetype i = 0; i < caseNames.size(); ++i) {
        if (keys.contains(caseNames[i])) {
            // Holds the last match, so it can be used only once the count is known to be exactly
            // one.
            found = i;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError::typeMismatch(codingPath, QStringLiteral("Invalid number of keys found, expected one."));
    const JsonValue& inner = value.at(caseNames[found].toStdString());
    // The case name joins the path here because the fault lies below the container. A null under
    // the case key is reported as valueNotFound.
    if (!inner.is_object()) {
        QStringList path = codingPath;
        path.append(caseNames[found]);
        throwMismatch(inner, path, "Dictionary<String, Any>");
    }
    return found;
}

// --- keyed reader

KeyedReader::KeyedReader(const JsonValue& value, QStringList codingPath)
    : m_value(&value)
    , m_codingPath(std::move(codingPath))
{
    // The parameter has already been moved from, so the error takes its path from the member.
    if (!value.is_object())
        throwMismatch(value, m_codingPath, "Dictionary<String, Any>");
}

// A string_view need not end in a zero byte, so the size is passed along with the pointer.
QStringList KeyedReader::pathFor(std::string_view key) const
{
    QStringList path = m_codingPath;
    path.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return path;
}

// Returns nullptr only for an absent key; a key holding null gives a pointer to that null value.
// The pointer leads into the tree and is valid only as long as the tree is unchanged.
const JsonValue* KeyedReader::present(std::string_view key) const
{
    // Objects keep their keys in a vector; a scan avoids a key copy per read.
    for (auto it = m_value->begin(); it != m_value->end(); ++it) {
        if (it.key() == key)
            return &it.value();
    }
    return nullptr;
}

// Reads with an empty path and adds this container's path only when a read fails, so the
// common path builds no path lists.
template <typename F>
auto KeyedReader::atKey(std::string_view key, F&& read) const -> decltype(read())
{
    try {
        return read();
    } catch (const DecodingError& error) {
        // This container's path and the key go in front of whatever path the read reported. At
        // container "doc", key "sizes", an error at "Index 2" becomes doc.sizes.Index 2. Kind and
        // description are carried over, and the new error rebuilds its what() text from the full
        // path.
        QStringList path = pathFor(key);
        path += error.codingPath();
        throw DecodingError(error.kind(), path, error.debugDescription());
    }
}

bool KeyedReader::contains(std::string_view key) const { return present(key) != nullptr; }

bool KeyedReader::isNullOrAbsent(std::string_view key) const
{
    const JsonValue* v = present(key);
    return !v || v->is_null();
}

// Keys come out in stored order, not sorted.
QStringList KeyedReader::allKeys() const
{
    QStringList keys;
    for (auto it = m_value->begin(); it != m_value->end(); ++it)
        keys.append(textFromUtf8(it.key()));
    return keys;
}

// Finds the value or throws with the full path, including the missing key itself. A null typeName
// means that a stored null is acceptable; otherwise the name goes into the error message.
const JsonValue& KeyedReader::required(std::string_view key, const char* typeName) const
{
    const JsonValue* v = present(key);
    if (!v) {
        const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
        throw DecodingError::keyNotFound(pathFor(key),
            QStringLiteral("No value associated with key \"%1\".").arg(name));
    }
    if (v->is_null() && typeName)
        throwMismatch(*v, pathFor(key), typeName);
    return *v;
}

const JsonValue& KeyedReader::decodeValue(std::string_view key) const { return required(key, nullptr); }

// The other typed reads follow this pattern. The lookup stays outside atKey because its errors
// already carry the full path, which atKey would add a second time. The free function needs its
// namespace, since the member of the same name hides it.
qint64 KeyedReader::decodeInt64(std::string_view key) const
{
    const JsonValue& value = required(key, "Int64");
    return atKey(key, [&] { return kiteline::decodeInt64(value, {}); });
}

quint64 KeyedReader::decodeUInt64(std::string_view key) const
{
    const JsonValue& value = required(key, "UInt64");
    return atKey(key, [&] { return kiteline::decodeUInt64(value, {}); });
}

double KeyedReader::decodeDouble(std::string_view key) const
{
    const JsonValue& value = required(key, "Double");
    return atKey(key, [&] { return kiteline::decodeDouble(value, {}); });
}

bool KeyedReader::decodeBool(std::string_view key) const
{
    const JsonValue& value = required(key, "Bool");
    return atKey(key, [&] { return kiteline::decodeBool(value, {}); });
}

QString KeyedReader::decodeString(std::string_view key) const
{
    const JsonValue& value = required(key, "String");
    return atKey(key, [&] { return kiteline::decodeString(value, {}); });
}

QByteArray KeyedReader::decodeData(std::string_view key) const
{
    const JsonValue& value = required(key, "Data");
    return atKey(key, [&] { return kiteline::decodeData(value, {}); });
}

QList<double> KeyedReader::decodeDoubleArray(std::string_view key) const
{
    const JsonValue& value = required(key, "Array<Double>");
    return atKey(key, [&] { return kiteline::decodeDoubleArray(value, {}); });
}

QList<qint64> KeyedReader::decodeInt64Array(std::string_view key) const
{
    const JsonValue& value = required(key, "Array<Int64>");
    return atKey(key, [&] { return kiteline::decodeInt64Array(value, {}); });
}

KeyedReader KeyedReader::nestedContainer(std::string_view key) const
{
    // The nested reader keeps its own path, so the full path is built now even if no read fails.
    // It points into the same tree as this one and may outlive this reader, but not the tree.
    return KeyedReader(required(key, "Dictionary<String, Any>"), pathFor(key));
}

// Only absence and null give nothing, here and in the other IfPresent reads. A value of the wrong
// kind or out of range still throws.
std::optional<qint64> KeyedReader::decodeInt64IfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return decodeInt64(key);
}

std::optional<quint64> KeyedReader::decodeUInt64IfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return decodeUInt64(key);
}

std::optional<double> KeyedReader::decodeDoubleIfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return decodeDouble(key);
}

std::optional<bool> KeyedReader::decodeBoolIfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return decodeBool(key);
}

std::optional<QString> KeyedReader::decodeStringIfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return decodeString(key);
}

std::optional<QByteArray> KeyedReader::decodeDataIfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return decodeData(key);
}

std::optional<KeyedReader> KeyedReader::nestedContainerIfPresent(std::string_view key) const
{
    if (isNullOrAbsent(key))
        return std::nullopt;
    return nestedContainer(key);
}

qsizetype KeyedReader::decodeCaseIndex(std::string_view key, const QStringList& caseNames) const
{
    const JsonValue& value = required(key, "Dictionary<String, Any>");
    // The path from the free function is empty or holds the case name, so a bad case value under
    // "shape" is reported at shape.roundedRect, for example.
    return atKey(key, [&] { return kiteline::decodeCaseIndex(value, caseNames, {}); });
}

// --- writer

KeyedWriter::KeyedWriter(std::size_t expectedKeys)
{
    // The member initializer has already made this an object; get_ref would throw on a value of
    // another type. Reserving works because ordered_json keeps its objects in a vector.
    m_value.get_ref<JsonValue::object_t&>().reserve(expectedKeys);
}

// Writing a key again replaces its value and keeps its first position. Signed and unsigned numbers
// are stored as different kinds, which the integer reads both accept.
void KeyedWriter::encodeInt64(std::string_view key, qint64 value) { m_value[std::string(key)] = value; }
void KeyedWriter::encodeUInt64(std::string_view key, quint64 value) { m_value[std::string(key)] = value; }
void KeyedWriter::encodeDouble(std::string_view key, double value) { m_value[std::string(key)] = value; }
void KeyedWriter::encodeBool(std::string_view key, bool value) { m_value[std::string(key)] = value; }

void KeyedWriter::encodeString(std::string_view key, const QString& value)
{
    m_value[std::string(key)] = stringValue(value);
}

void KeyedWriter::encodeData(std::string_view key, const QByteArray& value)
{
    m_value[std::string(key)] = binaryValue(value);
}

void KeyedWriter::encodeDoubleArray(std::string_view key, const QList<double>& values)
{
    // Starts as an explicit array so that an empty list is stored as [] and not as null.
    JsonValue array = JsonValue::array();
    for (double v : values)
        array.push_back(v);
    m_value[std::string(key)] = std::move(array);
}

void KeyedWriter::encodeInt64Array(std::string_view key, const QList<qint64>& values)
{
    JsonValue array = JsonValue::array();
    for (qint64 v : values)
        array.push_back(v);
    m_value[std::string(key)] = std::move(array);
}

// The key itself is stored: afterwards contains() is true for it and the IfPresent reads give
// nothing.
void KeyedWriter::encodeNil(std::string_view key) { m_value[std::string(key)] = nullptr; }

void KeyedWriter::encodeCase(std::string_view key, const QString& caseName)
{
    m_value[std::string(key)] = kiteline::encodeCase(caseName);
}

void KeyedWriter::encodeValue(std::string_view key, JsonValue value) { m_value[std::string(key)] = std::move(value); }

JsonValue binaryValue(const QByteArray& bytes)
{
    JsonValue::binary_t::container_type data(bytes.begin(), bytes.end());
    // The bytes must be marked as binary; a plain byte vector would become an array of numbers,
    // which decodeData rejects.
    return JsonValue::binary(std::move(data));
}

// Parentheses matter here, because braces could make the library build a one-element array.
JsonValue stringValue(const QString& text) { return JsonValue(text.toStdString()); }

// --- base64

QByteArray base64Encoded(const QByteArray& bytes) { return bytes.toBase64(); }

std::optional<QByteArray> base64Decoded(std::string_view text)
{
    // Wraps the text without copying it, which is enough because the wrapper is used only within
    // this call.
    const QByteArray raw = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    // Strict: the standard alphabet with padding, as the platform's decoder accepts it.
    if (raw.size() % 4 != 0)
        return std::nullopt;
    // The abort option makes Qt fail on characters outside the alphabet, which it otherwise skips.
    // Qt also accepts missing padding, so the length test above is needed as well: "QQ==" decodes
    // to one byte, while "QQ" is refused for its length of 2.
    auto result = QByteArray::fromBase64Encoding(raw, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(result.decoded);
}

}
