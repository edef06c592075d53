#pragma once

#include "Platform/Coding/KeyedCoding.h"

#include <QByteArray>

#include <plist/plist.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <optional>
#include <utility>
#include <vector>

namespace kiteline {

// Bounds on property-list bytes from outside (documents, the clipboard). They are checked on
// the bytes before libplist builds anything, so a hostile list can neither exhaust memory
// through shared references nor recurse without end through reference cycles.
struct PropertyListLimits {
    qsizetype maxBytes = 256 * 1024 * 1024;
    // Objects as they appear in the tree (dictionary keys included), each shared reference
    // counted again. A copied node with its style is about ninety, so this holds some 170,000.
    qint64 maxObjects = 16'000'000;
    int maxDepth = 256;
};

// Binary property list (bplist00) of a keyed value tree, as the platform's property-list encoder
// writes it: objects as dictionaries, arrays, integers, reals, booleans, strings (ASCII or
// UTF-16), binary values as data, and null as the marker string "$null"; equal scalars are
// written once. Throws EncodingError for what the reader could not give back: an unsigned
// integer above the signed 64-bit range, a text with a NUL character or not valid UTF-8.
QByteArray encodePropertyList(const JsonValue& value);

// Writes a binary property list value by value, giving the bytes encodePropertyList gives for
// the tree of the same values, without building that tree: for forms written in bulk. A
// dictionary names all its keys before its first value, and its values follow in that order;
// every container is closed with end() before finish(). Throws as encodePropertyList, with the
// coding path of the value written.
class PropertyListWriter {
public:
    PropertyListWriter();
    ~PropertyListWriter();
    PropertyListWriter(const PropertyListWriter&) = delete;
    PropertyListWriter& operator=(const PropertyListWriter&) = delete;

    void beginArray();
    void beginDictionary();
    void beginDictionary(std::initializer_list<std::string_view> keys);
    // Keys are held by address until the dictionary ends.
    void key(std::string_view name);
    void end();

    void writeNull();
    void writeBool(bool value);
    void writeInt64(qint64 value);
    void writeUInt64(quint64 value);
    void writeDouble(double value);
    // UTF-8 text.
    void writeString(std::string_view utf8);
    void writeData(const void* bytes, std::size_t size);
    void writeUID(quint64 uid);
    // A whole value of the tree.
    void writeValue(const JsonValue& value);

    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A UID value for encodePropertyList (keyed archives refer to their objects by UID). It is a
// binary value with its own subtype; decodePropertyList never gives one back.
constexpr std::uint64_t plistUIDSubtype = 0x55;
JsonValue plistUID(quint64 uid);

// Reads a binary property list into the keyed value tree; the string "$null" reads as null.
// Anything that is not a well-formed binary property list within the limits, or that holds a
// value with no place in the tree (a date, a UID), throws DecodingError dataCorrupted
// "The given data was not a valid property list.".
JsonValue decodePropertyList(const QByteArray& data, const PropertyListLimits& limits = {});

// A binary property list read in place, objects by number, for forms read in bulk without the
// tree. Only a plain list (no UID, no byte beyond ASCII in a string of the ASCII kind) reads as
// its tree would; read others with decodePropertyList. Refers to the data, which must outlive it.
class PropertyListView {
public:
    enum class Kind { boolean, integer, real, data, asciiString, utf16String, array, dictionary, other };

    // Checks the bytes as decodePropertyList does, with its errors.
    explicit PropertyListView(const QByteArray& data, const PropertyListLimits& limits = {});
    explicit PropertyListView(QByteArray&& data, const PropertyListLimits& limits = {}) = delete;
    ~PropertyListView();

    bool isPlain() const;
    quint64 top() const;
    Kind kind(quint64 object) const;
    // Entries of an array or dictionary, units of a string, bytes of a data object.
    quint64 count(quint64 object) const;
    // An array's entry; a dictionary's keys come first, its values after them.
    quint64 element(quint64 container, quint64 index) const;
    bool boolean(quint64 object) const;
    qint64 integer(quint64 object) const;
    double real(quint64 object) const;
    // The bytes of a data object or an ASCII string.
    std::string_view bytes(quint64 object) const;
    QString text(quint64 object) const;
    // The marker string "$null", which the tree reads as null.
    bool isNull(quint64 object) const;

    using Entries = std::vector<std::pair<std::string_view, quint64>>;
    // A dictionary's keys and values in order; false for an object that is no dictionary or has
    // a key that is not of the ASCII kind.
    bool entries(quint64 object, Entries& out) const;
    // The value of the last entry with the key, the one the tree keeps.
    static std::optional<quint64> find(const Entries& entries, std::string_view key);

private:
    std::pair<quint64, quint64> contents(quint64 object) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The libplist nodes beneath, for forms that need UID values (keyed archives).
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// Checks the bytes against the limits, then parses them; throws as decodePropertyList.
PlistNode readPlistNode(const QByteArray& data, const PropertyListLimits& limits = {});
// Throws EncodingError when libplist writes nothing.
QByteArray writePlistNode(plist_t node);

}
