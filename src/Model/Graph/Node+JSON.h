#pragma once

#include "Model/Graph/Node.h"
#include "Platform/Coding/KeyedCoding.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace kiteline {

class ImageDecodingBudget;

// The keyed form of one node, as the node pasteboard carries it. Keys: "UID", "parentUID" (null
// for a root), "title", "url", "note", "center" [x, y], "size" [w, h], "style", "image" (TIFF with
// LZW, only when there is one), "children", "shape", "autoSize", "isFolded", "layoutOptions" (null
// when none), "createdTimestamp", "modifiedTimestamp", "childrenShouldInheritShape",
// "verticalAffinity", "horizontalAffinity". Throws the style's EncodingError.
JsonValue encodeNode(const Node& node);
// Builds the node without touching the id counter. Throws DecodingError (or the style's
// MessageError) for the first missing or mistyped key in reading order and for non-finite
// geometry; unreadable picture bytes only leave the node without a picture, and a picture the
// budget (when given) does not cover is kept pending, decoded when first needed.
Node decodeNode(const JsonValue& value, const QStringList& codingPath = {}, ImageDecodingBudget* pictureBudget = nullptr);

JsonValue encodeNodes(const QList<Node>& nodes);
// One failing node fails the whole list. The pictures of the list share one decoding budget, so a
// list of small, hugely unpacking pictures cannot hold the program up.
QList<Node> decodeNodes(const JsonValue& value, const QStringList& codingPath = {});

// The node pasteboard's rendition: a binary property list of the list of node containers.
QByteArray nodesPropertyList(const QList<Node>& nodes);
QList<Node> nodesFromPropertyList(const QByteArray& data);

JsonValue encodeHorizontalAffinity(HorizontalAffinity affinity);
JsonValue encodeVerticalAffinity(VerticalAffinity affinity);
HorizontalAffinity decodeHorizontalAffinity(const JsonValue& value, const QStringList& codingPath = {});
VerticalAffinity decodeVerticalAffinity(const JsonValue& value, const QStringList& codingPath = {});

// TIFF data with LZW compression; none when no TIFF writer is available or writing fails.
std::optional<QByteArray> tiffRepresentation(const QImage& image);

}
