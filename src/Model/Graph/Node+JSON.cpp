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
    if (array.size() < 2)
        throw DecodingError::valueNotFound(path, QStringLiteral("Unkeyed container is at end."));
    const double first = decodeDouble(array[0], withIndex(path, 0));
    const double second = decodeDouble(array[1], withIndex(path, 1));
    if (!std::isfinite(first) || !std::isfinite(second))
        throw DecodingError::dataCorrupted(path, QStringLiteral("Number is not finite."));
    return { first, second };
}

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
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1); // LZW in the TIFF handler
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

JsonValue encodeNode(const Node& node)
{
    KeyedWriter writer(21);
    writer.encodeInt64("UID", node.uid);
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
    if (node.image()) {
        if (auto tiff = tiffRepresentation(*node.image()))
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
    if (auto bytes = reader.decodeDataIfPresent("image"))
        node.setImage(
            decodeImage(*bytes, QSize(int(Node::maximumImageSide), int(Node::maximumImageSide)), {}, pictureBudget));
    node.childrenUIDs = reader.decodeInt64Array("children");
    node.shape = decodeNodeShape(reader.decodeValue("shape"), reader.pathFor("shape"));
    node.autoSize = reader.decodeBool("autoSize");
    node.isFolded = reader.decodeBoolIfPresent("isFolded").value_or(false);
    if (!reader.isNullOrAbsent("layoutOptions"))
        node.layoutOptions = decodeLayoutOptions(reader.decodeValue("layoutOptions"), reader.pathFor("layoutOptions"));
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
    ImageDecodingBudget pictureBudget;
    qsizetype index = 0;
    for (const JsonValue& element : value)
        nodes.append(decodeNode(element, withIndex(codingPath, index++), &pictureBudget));
    return nodes;
}

namespace {

// encodeNode's container written straight into the list. Keep the two in step: a test holds
// their bytes equal.
void writeNode(PropertyListWriter& writer, const Node& node)
{
    std::optional<QByteArray> image;
    if (node.image())
        image = tiffRepresentation(*node.image());
    writer.beginDictionary();
    for (std::string_view key : { "UID", "parentUID", "title", "url", "note", "center", "size", "style" })
        writer.key(key);
    if (image)
        writer.key("image");
    for (std::string_view key : { "children", "shape", "autoSize", "isFolded", "layoutOptions", "createdTimestamp",
             "modifiedTimestamp", "childrenShouldInheritShape", "verticalAffinity", "horizontalAffinity" })
        writer.key(key);

    writer.writeInt64(node.uid);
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
    if (image)
        writer.writeData(image->constData(), size_t(image->size()));
    writer.beginArray();
    for (NodeID child : node.childrenUIDs)
        writer.writeInt64(child);
    writer.end();
    writeCase(writer, name(node.shape));
    writer.writeBool(node.autoSize);
    writer.writeBool(node.isFolded);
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
        PropertyListWriter writer;
        writer.beginArray();
        for (const Node& node : nodes)
            writeNode(writer, node);
        writer.end();
        return writer.finish();
    } catch (const std::exception&) {
        // The tree's way fails with the very error it always gave, whichever fault comes first.
    }
    return encodePropertyList(encodeNodes(nodes));
}

QList<Node> nodesFromPropertyList(const QByteArray& data)
{
    return decodeNodes(decodePropertyList(data));
}

}
