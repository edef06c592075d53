/*
 * Turns nodes into keyed containers and binary property lists and reads them back, by two routes.
 * The tree route goes through JsonValue with encodeNode and decodeNode; the direct route writes
 * with writeNode and reads with readPlainNode, without a tree for the whole list.
 * nodesPropertyList and nodesFromPropertyList try the direct route first and start again on the
 * tree route when it throws or turns the data down, so errors are reported by the tree. A change
 * to a key, its type or its fallback therefore belongs in both routes, with the keys written in
 * the same order.
 */
#include "Model/Graph/Node+JSON.h"

#include "Model/Layout/LayoutOptions+JSON.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Platform/Coding/ImageDecoding.h"
#include "Platform/Coding/PropertyList.h"

#include <QBuffer>
#include <QImageWriter>
#include <cmath>

namespace kiteline {

namespace {

// Works on a copy, so the caller's path stays usable for the next element: "center" with index 1
// becomes "center", "Index 1".
QStringList withIndex(const QStringList& path, qsizetype index)
{
    QStringList result = path;
    result.append(QStringLiteral("Index %1").arg(index));
    return result;
}

// [x, y] or [width, height]: two finite numbers. A point or size reads its two numbers and no
// more, so whatever follows them is not looked at.
std::pair<double, double> readPair(const KeyedReader& reader, std::string_view key)
{
    const JsonValue& array = reader.decodeValue(key);
    const QStringList path = reader.pathFor(key);
    if (!array.is_array()) {
        decodeDoubleArray(array, path); // throws the reader's own error for this kind of value
        throw DecodingError::typeMismatch(path, QStringLiteral("Expected to decode Array<Double>."));
    }
    // Comes before the indexing below, which needs both elements to exist. [5] fails here, while
    // [5, 6, 7] passes and gives 5 and 6.
    if (array.size() < 2)
        throw DecodingError::valueNotFound(path, QStringLiteral("Unkeyed container is at end."));
    const double first = decodeDouble(array[0], withIndex(path, 0));
    const double second = decodeDouble(array[1], withIndex(path, 1));
    // Checked once both numbers are decoded, so a value of the wrong kind is reported under its
    // own index and a non-finite one under the path of the pair.
    if (!std::isfinite(first) || !std::isfinite(second))
        throw DecodingError::dataCorrupted(path, QStringLiteral("Number is not finite."));
    return { first, second };
}

// Without a stored value the node gets the time of reading, so decoding the same data twice can
// give different timestamps. A stored value that is not finite is an error and is not replaced by
// the current time.
double readTimestamp(const KeyedReader& reader, std::string_view key)
{
    const std::optional<double> value = reader.decodeDoubleIfPresent(key);
    if (!value)
        return currentTimestamp();
    if (!std::isfinite(*value))
        throw DecodingError::dataCorrupted(reader.pathFor(key), QStringLiteral("Number is not finite."));
    return *value;
}

}

JsonValue encodeHorizontalAffinity(HorizontalAffinity affinity)
{
    // The case name itself is what gets stored, so changing what name() returns changes the format
    // and stops older data from being read.
    return encodeCase(name(affinity));
}

JsonValue encodeVerticalAffinity(VerticalAffinity affinity)
{
    return encodeCase(name(affinity));
}

HorizontalAffinity decodeHorizontalAffinity(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allHorizontalAffinities, codingPath);
}

VerticalAffinity decodeVerticalAffinity(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allVerticalAffinities, codingPath);
}

std::optional<QByteArray> tiffRepresentation(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    // The buffer writes into bytes and is declared after it, so it is destroyed first and does not
    // outlive its storage.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1); // LZW in the TIFF handler
    // An empty result counts as a failure even when the writer reports success, so callers do not
    // store a picture without data.
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

JsonValue encodeNode(const Node& node)
{
    KeyedWriter writer(21);
    writer.encodeInt64("UID", node.uid);
    // A root still gets the key, with null as its value. Only "image" is left out of the container
    // when there is nothing to store.
    if (node.parentUID)
        writer.encodeInt64("parentUID", *node.parentUID);
    else
        writer.encodeNil("parentUID");
    writer.encodeString("title", node.title);
    writer.encodeString("url", node.url);
    writer.encodeString("note", node.note);
    writer.encodeDoubleArray("center", { node.center.x(), node.center.y() });
    writer.encodeDoubleArray("size", { node.size.width(), node.size.height() });
    writer.encodeValue("style", encodeNodeStyle(node.style));
    // The key is written only after the conversion has succeeded. A picture that cannot be turned
    // into TIFF is dropped without an error and the rest of the node is still encoded.
    if (const std::optional<QImage> picture = node.image()) {
        if (auto tiff = tiffRepresentation(*picture))
            writer.encodeData("image", *tiff);
    }
    writer.encodeInt64Array("children", node.childrenUIDs);
    writer.encodeValue("shape", encodeNodeShape(node.shape));
    writer.encodeBool("autoSize", node.autoSize);
    writer.encodeBool("isFolded", node.isFolded);
    if (node.layoutOptions)
        writer.encodeValue("layoutOptions", encodeLayoutOptions(*node.layoutOptions));
    else
        writer.encodeNil("layoutOptions");
    writer.encodeDouble("createdTimestamp", node.createdTimestamp);
    writer.encodeDouble("modifiedTimestamp", node.modifiedTimestamp);
    // Written so that copy, paste and duplicate keep the shape-inheritance switch.
    writer.encodeBool("childrenShouldInheritShape", node.childrenShouldInheritShape);
    writer.encodeValue("verticalAffinity", encodeVerticalAffinity(node.verticalAffinity));
    writer.encodeValue("horizontalAffinity", encodeHorizontalAffinity(node.horizontalAffinity));
    return writer.take();
}

Node decodeNode(const JsonValue& value, const QStringList& codingPath, ImageDecodingBudget* pictureBudget)
{
    const KeyedReader reader(value, codingPath);
    // The placeholder constructor leaves the id counter alone; the paste renumbers afterwards.
    Node node;
    // The reads throw at the first fault, so their order decides which error a container with
    // several faults reports. Moving one changes the error that callers see.
    node.uid = reader.decodeInt64("UID");
    node.parentUID = reader.decodeInt64IfPresent("parentUID");
    node.title = reader.decodeString("title");
    node.url = reader.decodeString("url");
    node.note = reader.decodeString("note");
    const auto [x, y] = readPair(reader, "center");
    node.center = QPointF(x, y);
    const auto [width, height] = readPair(reader, "size");
    node.size = QSizeF(width, height);
    node.style = decodeNodeStyle(reader.decodeValue("style"), reader.pathFor("style"));
    if (auto bytes = reader.decodeDataIfPresent("image")) {
        // The budget is shared by the nodes of a list and its refusal count runs on, so only a
        // rise during this call concerns this picture. With 2 refusals before and 3 after, this
        // one was refused; 2 and 2 means it was decoded or was unreadable.
        const int refusalsBefore = pictureBudget ? pictureBudget->refusals() : 0;
        // This has to run before setPendingImage. Both replace the node's picture, so the other
        // order would overwrite the pending bytes with the empty result of the refused decoding.
        node.setImage(
            decodeImage(*bytes, QSize(int(Node::maximumImageSide), int(Node::maximumImageSide)), {}, pictureBudget));
        // Beyond the budget the picture is kept as it came, decoded when it is first needed.
        if (pictureBudget && pictureBudget->refusals() > refusalsBefore)
            node.setPendingImage(*bytes);
    }
    node.childrenUIDs = reader.decodeInt64Array("children");
    node.shape = decodeNodeShape(reader.decodeValue("shape"), reader.pathFor("shape"));
    node.autoSize = reader.decodeBool("autoSize");
    // Optional on reading, so a container without the key gives an unfolded node. "autoSize" just
    // above has no such fallback and must be there.
    node.isFolded = reader.decodeBoolIfPresent("isFolded").value_or(false);
    if (!reader.isNullOrAbsent("layoutOptions"))
        node.layoutOptions = decodeLayoutOptions(reader.decodeValue("layoutOptions"), reader.pathFor("layoutOptions"));
    // The two fallbacks are taken separately, so a node that lacks both timestamps can end up with
    // values a tiny bit apart.
    node.createdTimestamp = readTimestamp(reader, "createdTimestamp");
    node.modifiedTimestamp = readTimestamp(reader, "modifiedTimestamp");
    node.childrenShouldInheritShape = reader.decodeBoolIfPresent("childrenShouldInheritShape").value_or(false);
    node.horizontalAffinity
        = decodeHorizontalAffinity(reader.decodeValue("horizontalAffinity"), reader.pathFor("horizontalAffinity"));
    node.verticalAffinity
        = decodeVerticalAffinity(reader.decodeValue("verticalAffinity"), reader.pathFor("verticalAffinity"));
    return node;
}

JsonValue encodeNodes(const QList<Node>& nodes)
{
    JsonValue list = JsonValue::array();
    for (const Node& node : nodes)
        list.push_back(encodeNode(node));
    return list;
}

QList<Node> decodeNodes(const JsonValue& value, const QStringList& codingPath)
{
    if (!value.is_array())
        throw DecodingError::typeMismatch(
            codingPath, QStringLiteral("Expected to decode Array<Any> but found a different kind of value instead."));
    QList<Node> nodes;
    nodes.reserve(qsizetype(value.size()));
    // Declared outside the loop so that all pictures of the list draw on the same budget. One
    // budget per node would let the total grow with the number of nodes.
    ImageDecodingBudget pictureBudget;
    qsizetype index = 0;
    // The running index goes into the coding path, so a fault in the centre of the second node is
    // reported under "Index 1", "center".
    for (const JsonValue& element : value)
        nodes.append(decodeNode(element, withIndex(codingPath, index++), &pictureBudget));
    return nodes;
}

namespace {

// encodeNode's container written straight into the list. Keep the two in step: a test holds
// their bytes equal.
void writeNode(PropertyListWriter& writer, const Node& node)
{
    // Converted before anything is written, because the keys go out ahead of the values and the
    // "image" key may appear only if its data exists. A failed conversion then leaves out both key
    // and value, as in encodeNode.
    std::optional<QByteArray> image;
    if (const std::optional<QImage> picture = node.image())
        image = tiffRepresentation(*picture);
    writer.beginDictionary();
    // All keys are written first and the values follow in the same order, with no name beside
    // them. A value that is moved, added or dropped below without the same change here would land
    // under the wrong key.
    for (std::string_view key : { "UID", "parentUID", "title", "url", "note", "center", "size", "style" })
        writer.key(key);
    if (image)
        writer.key("image");
    for (std::string_view key : { "children", "shape", "autoSize", "isFolded", "layoutOptions", "createdTimestamp",
             "modifiedTimestamp", "childrenShouldInheritShape", "verticalAffinity", "horizontalAffinity" })
        writer.key(key);

    writer.writeInt64(node.uid);
    // The parentUID key is already out, so a root has to write null here. Skipping the value would
    // shift all the later ones by one key.
    if (node.parentUID)
        writer.writeInt64(*node.parentUID);
    else
        writer.writeNull();
    writer.writeString(node.title.toStdString());
    writer.writeString(node.url.toStdString());
    writer.writeString(node.note.toStdString());
    writer.beginArray();
    writer.writeDouble(node.center.x());
    writer.writeDouble(node.center.y());
    writer.end();
    writer.beginArray();
    writer.writeDouble(node.size.width());
    writer.writeDouble(node.size.height());
    writer.end();
    writeNodeStyle(writer, node.style);
    // Must test the same optional as the key did, and must stay between the style and the children
    // to match the key order.
    if (image)
        writer.writeData(image->constData(), size_t(image->size()));
    writer.beginArray();
    for (NodeID child : node.childrenUIDs)
        writer.writeInt64(child);
    writer.end();
    writeCase(writer, name(node.shape));
    writer.writeBool(node.autoSize);
    writer.writeBool(node.isFolded);
    // Layout options still go through a small tree of their own, which is then written as one
    // value.
    if (node.layoutOptions)
        writer.writeValue(encodeLayoutOptions(*node.layoutOptions));
    else
        writer.writeNull();
    writer.writeDouble(node.createdTimestamp);
    writer.writeDouble(node.modifiedTimestamp);
    writer.writeBool(node.childrenShouldInheritShape);
    writeCase(writer, name(node.verticalAffinity));
    writeCase(writer, name(node.horizontalAffinity));
    writer.end();
}

}

QByteArray nodesPropertyList(const QList<Node>& nodes)
{
    // Straight into the list: a tree of a large copy costs more to build and free than to write.
    try {
        // Lives inside the try block, so a half-written list is thrown away with it when a node
        // fails, and the fallback starts from nothing.
        PropertyListWriter writer;
        writer.beginArray();
        for (const Node& node : nodes)
            writeNode(writer, node);
        writer.end();
        return writer.finish();
    } catch (const std::exception&) {
        // The tree's way fails with the very error it always gave, whichever fault comes first.
    }
    // Runs only after the direct writer has thrown. It encodes the whole list again from the first
    // node, and normally throws in its turn.
    return encodePropertyList(encodeNodes(nodes));
}

namespace {

// decodeNode's reading of a node in place, for nodes exactly as a copy writes them; none for
// anything else (a missing or mistyped key, a picture, layout options, a missing timestamp),
// which decodeNode then reads with its own result or error. Keep the two in step.
std::optional<Node> readPlainNode(const PropertyListView& list, quint64 object, PropertyListView::Entries& entries)
{
    using Kind = PropertyListView::Kind;
    // Refills the caller's entries with this object's keys and values. The lambdas below search
    // them by reference, so their answers hold for this node only.
    if (!list.entries(object, entries))
        return std::nullopt;
    auto find = [&](std::string_view key) { return PropertyListView::find(entries, key); };
    auto absentOrNull = [&](std::string_view key) {
        const auto found = find(key);
        return !found || list.isNull(*found);
    };
    // Whole numbers are accepted as well as reals, so a side stored as the integer 16 is read as
    // 16.0. Any other kind gives none and sends the list to the tree.
    auto number = [&](quint64 value) -> std::optional<double> {
        switch (list.kind(value)) {
        case Kind::real:
            return list.real(value);
        case Kind::integer:
            return double(list.integer(value));
        default:
            return std::nullopt;
        }
    };
    // The null test comes on top of the kind test: a value of a string kind that the list reports
    // as null is turned down here and left for decodeNode to judge.
    auto text = [&](std::string_view key) -> std::optional<QString> {
        const auto found = find(key);
        if (!found || (list.kind(*found) != Kind::asciiString && list.kind(*found) != Kind::utf16String)
            || list.isNull(*found))
            return std::nullopt;
        return list.text(*found);
    };
    // Keeps readPair's rule of at least two elements, both finite, with later ones ignored. What
    // readPair throws for becomes none here, so that the tree can raise the error.
    auto pair = [&](std::string_view key) -> std::optional<std::pair<double, double>> {
        const auto found = find(key);
        if (!found || list.kind(*found) != Kind::array || list.count(*found) < 2)
            return std::nullopt;
        const auto first = number(list.element(*found, 0));
        const auto second = number(list.element(*found, 1));
        if (!first || !second || !std::isfinite(*first) || !std::isfinite(*second))
            return std::nullopt;
        return std::pair(*first, *second);
    };
    auto flag = [&](std::string_view key) -> std::optional<bool> {
        const auto found = find(key);
        if (!found || list.kind(*found) != Kind::boolean)
            return std::nullopt;
        return list.boolean(*found);
    };
    // Two results must not be confused: a missing or null key gives an optional holding false,
    // which is a valid answer, while a value of the wrong kind gives an empty optional and ends
    // the plain reading.
    auto optionalFlag = [&](std::string_view key) -> std::optional<bool> {
        return absentOrNull(key) ? std::optional<bool>(false) : flag(key);
    };
    // A missing timestamp is turned down here rather than filled in, so the fallback to the
    // current time stays in readTimestamp alone.
    auto timestamp = [&](std::string_view key) -> std::optional<double> {
        const auto found = find(key);
        if (!found || list.isNull(*found))
            return std::nullopt;
        const auto value = number(*found);
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        return value;
    };
    // Gives the position of the stored name within names, not the case itself. The caller has to
    // index the same array that the names were made from.
    auto oneCase = [&](std::string_view key, const QStringList& names) -> std::optional<qsizetype> {
        const auto found = find(key);
        return found ? readPlainCaseIndex(list, *found, names) : std::nullopt;
    };

    const auto uid = find("UID");
    if (!uid || list.kind(*uid) != Kind::integer)
        return std::nullopt;
    std::optional<NodeID> parentUID;
    // A missing or null parent is a plain root and reading goes on. Only a parent of another kind
    // ends it. Inside the branch the key is known to exist, so find's result can be dereferenced.
    if (!absentOrNull("parentUID")) {
        const auto parent = find("parentUID");
        if (list.kind(*parent) != Kind::integer)
            return std::nullopt;
        parentUID = list.integer(*parent);
    }
    auto title = text("title");
    auto url = text("url");
    auto note = text("note");
    const auto center = pair("center");
    const auto size = pair("size");
    const auto style = find("style");
    // A node with a picture or layout options is turned down as a whole, since only decodeNode
    // handles those two. Without this test they would be lost silently.
    if (!title || !url || !note || !center || !size || !style || !absentOrNull("image")
        || !absentOrNull("layoutOptions"))
        return std::nullopt;
    std::optional<NodeStyle> nodeStyle = readPlainNodeStyle(list, *style);
    const auto children = find("children");
    if (!nodeStyle || !children || list.kind(*children) != Kind::array)
        return std::nullopt;
    const quint64 childCount = list.count(*children);
    QList<NodeID> childrenUIDs;
    childrenUIDs.reserve(qsizetype(childCount));
    for (quint64 i = 0; i < childCount; ++i) {
        const quint64 child = list.element(*children, i);
        // One child id of another kind turns down the whole node. Skipping it instead would
        // quietly change the tree of nodes.
        if (list.kind(child) != Kind::integer)
            return std::nullopt;
        childrenUIDs.append(list.integer(child));
    }
    // Built once, on the first call, and kept for later nodes. Each list must follow the order of
    // the array it comes from, because the index found in it selects the case from that array
    // further down.
    static const QStringList shapeNames = caseNames(allNodeShapes);
    static const QStringList horizontalNames = caseNames(allHorizontalAffinities);
    static const QStringList verticalNames = caseNames(allVerticalAffinities);
    const auto shape = oneCase("shape", shapeNames);
    const auto autoSize = flag("autoSize");
    const auto isFolded = optionalFlag("isFolded");
    const auto created = timestamp("createdTimestamp");
    const auto modified = timestamp("modifiedTimestamp");
    const auto inheritShape = optionalFlag("childrenShouldInheritShape");
    const auto horizontal = oneCase("horizontalAffinity", horizontalNames);
    const auto vertical = oneCase("verticalAffinity", verticalNames);
    if (!shape || !autoSize || !isFolded || !created || !modified || !inheritShape || !horizontal || !vertical)
        return std::nullopt;

    // Created only after every field has passed, so no half-filled node can be returned. The
    // constructor's timestamp is overwritten below, and the id counter is not touched.
    Node node;
    node.uid = list.integer(*uid);
    node.parentUID = parentUID;
    node.title = std::move(*title);
    node.url = std::move(*url);
    node.note = std::move(*note);
    node.center = QPointF(center->first, center->second);
    node.size = QSizeF(size->first, size->second);
    node.style = std::move(*nodeStyle);
    node.childrenUIDs = std::move(childrenUIDs);
    node.shape = allNodeShapes[*shape];
    node.autoSize = *autoSize;
    node.isFolded = *isFolded;
    node.createdTimestamp = *created;
    node.modifiedTimestamp = *modified;
    node.childrenShouldInheritShape = *inheritShape;
    node.horizontalAffinity = allHorizontalAffinities[*horizontal];
    node.verticalAffinity = allVerticalAffinities[*vertical];
    return node;
}

// The list read in place when it and every node in it are plain; none otherwise.
std::optional<QList<Node>> readPlainNodeList(const QByteArray& data)
{
    try {
        const PropertyListView list(data);
        if (!list.isPlain() || list.kind(list.top()) != PropertyListView::Kind::array)
            return std::nullopt;
        const quint64 count = list.count(list.top());
        QList<Node> nodes;
        nodes.reserve(qsizetype(count));
        // Kept outside the loop so that its storage can be reused from node to node; readPlainNode
        // refills it each time.
        PropertyListView::Entries entries;
        for (quint64 i = 0; i < count; ++i) {
            std::optional<Node> node = readPlainNode(list, list.element(list.top(), i), entries);
            // A single node that is not plain discards those already read, and the tree then
            // decodes the list from the start. An empty list, by contrast, is a valid result and
            // needs no second reading.
            if (!node)
                return std::nullopt;
            nodes.append(std::move(*node));
        }
        return nodes;
    } catch (const std::exception&) {
        // The exception is dropped on purpose: none makes the caller read the data again through
        // the tree, which reports the fault itself.
        return std::nullopt;
    }
}

}

QList<Node> nodesFromPropertyList(const QByteArray& data)
{
    // Lists as a copy writes them are read in place; the tree reads everything else, and gives
    // every error.
    if (std::optional<QList<Node>> nodes = readPlainNodeList(data))
        return std::move(*nodes);
    return decodeNodes(decodePropertyList(data));
}

}
