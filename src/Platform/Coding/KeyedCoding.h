#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace kiteline {

// The keyed value tree that keyed forms are written to and read from, whether it is rendered
// as JSON text (Json.h) or as a binary property list (PropertyList.h). Objects keep their keys
// in insertion order; byte strings are binary values (written as base64 in JSON, data in plists).
using JsonValue = nlohmann::ordered_json;

// The error a keyed-form reader throws: what failed, and where in the form.
class DecodingError : public std::exception {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, QStringList codingPath, QString debugDescription);

    static DecodingError typeMismatch(QStringList codingPath, QString debugDescription);
    static DecodingError valueNotFound(QStringList codingPath, QString debugDescription);
    static DecodingError keyNotFound(QStringList codingPath, QString debugDescription);
    static DecodingError dataCorrupted(QStringList codingPath, QString debugDescription);

    Kind kind() const { return m_kind; }
    // The keys (and "Index N" for array elements) from the top of the form down to the failure.
    const QStringList& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }
    // The platform's generic text: "The data couldn’t be read because it isn’t in the correct
    // format." for type mismatches and corrupt data, "...because it is missing." for missing
    // keys and values. Loading problems append it after " => ".
    QString localizedDescription() const;
    // Path and debug text, for logs.
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_debugDescription;
    QByteArray m_what;
};

// The error a writer throws when a value has no stored form (a NaN or infinite number in JSON,
// a text that is not UTF-8, a colour without components).
class EncodingError : public std::exception {
public:
    enum class Kind { invalidValue };

    EncodingError(QStringList codingPath, QString debugDescription);

    Kind kind() const { return Kind::invalidValue; }
    const QStringList& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }
    // "The data couldn’t be written because it isn’t in the correct format."
    QString localizedDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QStringList m_codingPath;
    QString m_debugDescription;
    QByteArray m_what;
};

// The description a user sees for any error the system throws: the text of a MessageError,
// the generic text of a decoding or encoding error, otherwise what().
QString localizedDescription(const std::exception& error);

// Reads one keyed container (a JSON object or plist dictionary) of the keyed value tree.
// Every failure throws a DecodingError at this container's coding path plus the key:
// - a missing key: keyNotFound; a null where a value is required: valueNotFound;
// - a value of the wrong kind: typeMismatch;
// - a number that does not fit (a fraction for an integer, a negative for an unsigned) and a
//   byte string that is not valid base64: dataCorrupted.
// The "IfPresent" reads give nothing when the key is absent or holds null.
// The reader refers to the value it was made from, which must outlive it.
class KeyedReader {
public:
    // Throws typeMismatch when the value is not a keyed container.
    explicit KeyedReader(const JsonValue& value, QStringList codingPath = {});
    // A reader refers to its value; a temporary would be gone before the first read.
    explicit KeyedReader(JsonValue&& value, QStringList codingPath = {}) = delete;

    const QStringList& codingPath() const { return m_codingPath; }
    const JsonValue& value() const { return *m_value; }
    bool contains(std::string_view key) const;
    bool isNullOrAbsent(std::string_view key) const;
    QStringList allKeys() const;

    qint64 decodeInt64(std::string_view key) const;
    quint64 decodeUInt64(std::string_view key) const;
    double decodeDouble(std::string_view key) const;
    bool decodeBool(std::string_view key) const;
    QString decodeString(std::string_view key) const;
    QByteArray decodeData(std::string_view key) const;
    QList<double> decodeDoubleArray(std::string_view key) const;
    QList<qint64> decodeInt64Array(std::string_view key) const;
    KeyedReader nestedContainer(std::string_view key) const;
    // The raw value under the key (required, null allowed), for nested forms read elsewhere.
    const JsonValue& decodeValue(std::string_view key) const;

    std::optional<qint64> decodeInt64IfPresent(std::string_view key) const;
    std::optional<quint64> decodeUInt64IfPresent(std::string_view key) const;
    std::optional<double> decodeDoubleIfPresent(std::string_view key) const;
    std::optional<bool> decodeBoolIfPresent(std::string_view key) const;
    std::optional<QString> decodeStringIfPresent(std::string_view key) const;
    std::optional<QByteArray> decodeDataIfPresent(std::string_view key) const;
    std::optional<KeyedReader> nestedContainerIfPresent(std::string_view key) const;

    // The one-key form of an enumeration stored under the key ({"shape":{"roundedRect":{}}}):
    // the index of its case in caseNames (see decodeCaseIndex below).
    qsizetype decodeCaseIndex(std::string_view key, const QStringList& caseNames) const;

    template <typename E>
    E decodeCase(std::string_view key, std::initializer_list<std::pair<const char*, E>> cases) const;

    QStringList pathFor(std::string_view key) const;

private:
    template <typename F>
    auto atKey(std::string_view key, F&& read) const -> decltype(read());
    const JsonValue& required(std::string_view key, const char* typeName) const;
    const JsonValue* present(std::string_view key) const;

    const JsonValue* m_value;
    QStringList m_codingPath;
};

// Free reads of single values, for array elements and top-level values; the same errors as
// KeyedReader at the given coding path.
qint64 decodeInt64(const JsonValue& value, const QStringList& codingPath);
quint64 decodeUInt64(const JsonValue& value, const QStringList& codingPath);
double decodeDouble(const JsonValue& value, const QStringList& codingPath);
bool decodeBool(const JsonValue& value, const QStringList& codingPath);
QString decodeString(const JsonValue& value, const QStringList& codingPath);
QByteArray decodeData(const JsonValue& value, const QStringList& codingPath);
QList<double> decodeDoubleArray(const JsonValue& value, const QStringList& codingPath);
QList<qint64> decodeInt64Array(const JsonValue& value, const QStringList& codingPath);

// The one-key form of an enumeration without stored values: an object whose one key is the
// case name and whose value is an empty object.
JsonValue encodeCase(const QString& caseName);
// Counts only keys that are case names; unless exactly one is present, throws typeMismatch
// "Invalid number of keys found, expected one." at codingPath. A value that is not a keyed
// container, or a case key whose value is not one, throws typeMismatch. The case's contents are
// not read. Returns the index of the case in caseNames.
qsizetype decodeCaseIndex(const JsonValue& value, const QStringList& caseNames, const QStringList& codingPath);

template <typename E>
E decodeCase(const JsonValue& value, std::initializer_list<std::pair<const char*, E>> cases,
    const QStringList& codingPath)
{
    QStringList names;
    for (const auto& c : cases)
        names.append(QString::fromUtf8(c.first));
    return (cases.begin() + decodeCaseIndex(value, names, codingPath))->second;
}

// The names of the cases listed in `cases`, each given by the name(E) found next to E.
template <typename E, std::size_t N>
QStringList caseNames(const E (&cases)[N])
{
    QStringList names;
    names.reserve(qsizetype(N));
    for (const E c : cases)
        names.append(name(c));
    return names;
}

// An enumeration whose cases are listed in `cases`, each named by the name(E) found next to E.
template <typename E, std::size_t N>
E decodeNamedCase(const JsonValue& value, const E (&cases)[N], const QStringList& codingPath)
{
    return cases[decodeCaseIndex(value, caseNames(cases), codingPath)];
}

template <typename E>
E KeyedReader::decodeCase(std::string_view key, std::initializer_list<std::pair<const char*, E>> cases) const
{
    return kiteline::decodeCase(decodeValue(key), cases, pathFor(key));
}

// Builds one keyed container, keys in the order written. Byte strings become binary values,
// absent optionals explicit nulls (encodeNil), as the platform's encoders write them.
class KeyedWriter {
public:
    KeyedWriter() = default;
    // Room for that many keys up front, for containers written often (a node list's nodes).
    explicit KeyedWriter(std::size_t expectedKeys);

    void encodeInt64(std::string_view key, qint64 value);
    void encodeUInt64(std::string_view key, quint64 value);
    void encodeDouble(std::string_view key, double value);
    void encodeBool(std::string_view key, bool value);
    void encodeString(std::string_view key, const QString& value);
    void encodeData(std::string_view key, const QByteArray& value);
    void encodeDoubleArray(std::string_view key, const QList<double>& values);
    void encodeInt64Array(std::string_view key, const QList<qint64>& values);
    void encodeNil(std::string_view key);
    void encodeCase(std::string_view key, const QString& caseName);
    void encodeValue(std::string_view key, JsonValue value);

    const JsonValue& value() const { return m_value; }
    JsonValue take() { return std::move(m_value); }

private:
    JsonValue m_value = JsonValue::object();
};

// A byte string as a binary value of the tree.
JsonValue binaryValue(const QByteArray& bytes);
// A text as a string value of the tree (UTF-8).
JsonValue stringValue(const QString& text);

// Standard base64 (RFC 4648 alphabet, padding, no line breaks) and its strict reverse: nothing
// for text that is not valid base64.
QByteArray base64Encoded(const QByteArray& bytes);
std::optional<QByteArray> base64Decoded(std::string_view text);

}
