#pragma once

#include "Model/Project/NodeStyle/NodeStyle.h"
#include "Platform/Coding/KeyedCoding.h"

#include <QByteArray>

#include <optional>

namespace kiteline {

class PropertyListView;
class PropertyListWriter;

// NodeStyle.encode(to:): the style container; colours and the font as keyed archives (byte
// strings), strokes, steps, overrides and the alignment as bare numbers, the image position in its
// one-key form. Throws the archiver's EncodingError.
JsonValue encodeNodeStyle(const NodeStyle& style);
// The same container written straight into a property list, for node lists: the bytes of
// encodeNodeStyle's tree. Keep the two in step.
void writeNodeStyle(PropertyListWriter& writer, const NodeStyle& style);
// The style read in place from a plain list (PropertyListView), when it is exactly as a copy
// writes it; none for anything else, which decodeNodeStyle then reads with its own result or
// error. Keep in step with decodeNodeStyle.
std::optional<NodeStyle> readPlainNodeStyle(const PropertyListView& list, quint64 object);
// The case of a one-key form read in place: exactly one key, a case name, over a dictionary.
std::optional<qsizetype> readPlainCaseIndex(const PropertyListView& list, quint64 object, const QStringList& caseNames);
// A one-key form ({"roundedRect":{}}) written straight into a property list.
void writeCase(PropertyListWriter& writer, const QString& caseName);
// NodeStyle.init(from:): throws DecodingError for a missing or mistyped key (the first in reading
// order), a step or stroke raw value outside its table, a colour archive the unarchiver refuses,
// and MessageError "... color() - cant unarchive color" for an archive that holds no colour.
// A missing or unreadable font falls back to the system font at 12 points and logs one line.
NodeStyle decodeNodeStyle(const JsonValue& value, const QStringList& codingPath = {});

// NodeStyle.jsonValue: compact JSON text of the style container.
QString jsonValue(const NodeStyle& style);
// NodeStyle.init(jsonString:): throws MessageError "... init(jsonString:) - cannot make data" for
// a text that is not valid Unicode, otherwise the decoder's error.
NodeStyle nodeStyleFromJsonString(const QString& jsonString);

// The one-key forms ({"roundedRect":{}}, {"trailing":{}}); exact for every case.
JsonValue encodeNodeShape(NodeShape shape);
NodeShape decodeNodeShape(const JsonValue& value, const QStringList& codingPath = {});
JsonValue encodeImagePosition(ImagePosition position);
ImagePosition decodeImagePosition(const JsonValue& value, const QStringList& codingPath = {});

// The pasteboard's renditions: a binary property list of the style container, and of a lone
// shape's one-key form.
QByteArray nodeStylePropertyList(const NodeStyle& style);
NodeStyle nodeStyleFromPropertyList(const QByteArray& data);
QByteArray nodeShapePropertyList(NodeShape shape);
NodeShape nodeShapeFromPropertyList(const QByteArray& data);

}
