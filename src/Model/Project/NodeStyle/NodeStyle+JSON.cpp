/*
 * Turns node styles, shapes and image positions into keyed containers and back, with JSON text and
 * property lists built on top. Property lists have two routes each way: encodeNodeStyle and
 * decodeNodeStyle go through a JsonValue tree, while writeNodeStyle and readPlainNodeStyle work on
 * the list itself. Both routes use the same keys, raw values and archive functions, so a change to
 * the fields touches all four. The direct reader answers none when a key is missing or of another
 * kind, and the tree decoder then supplies the result or the error. The text and property list
 * functions at the end only chain the tree route with a codec.
 */
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/KeyedArchive.h"
#include "Platform/Coding/PropertyList.h"


namespace kiteline {

namespace {

// Accepts what strokeThicknessFromRawValue accepts: 0 to 6 return a thickness, while 7 or -1 throw
// with the path of the key in the error.
StrokeThickness readThickness(const KeyedReader& reader, std::string_view key)
{
    const qint64 raw = reader.decodeInt64(key);
    if (auto thickness = strokeThicknessFromRawValue(raw))
        return *thickness;
    throw DecodingError::dataCorrupted(
        reader.pathFor(key), QStringLiteral("Cannot initialize StrokeThickness from invalid Int value %1").arg(raw));
}

// Works like readThickness, but the number has to be the value of an entry in allStrokeStyles.
StrokeStyle readStrokeStyle(const KeyedReader& reader, std::string_view key)
{
    const qint64 raw = reader.decodeInt64(key);
    if (auto style = strokeStyleFromRawValue(raw))
        return *style;
    throw DecodingError::dataCorrupted(
        reader.pathFor(key), QStringLiteral("Cannot initialize StrokeStyle from invalid Int value %1").arg(raw));
}

// The bytes of an archive stored as a binary value, viewed rather than copied: the archive
// readers keep copies of what they remember.
QByteArray archiveBytes(const KeyedReader& reader, std::string_view key)
{
    const JsonValue& value = reader.decodeValue(key);
    // Any value that is not binary is left to decodeData, whose result or error then stands.
    if (!value.is_binary())
        return reader.decodeData(key);
    const auto& bytes = value.get_binary();
    // fromRawData does not copy, so the returned array is valid only while the JSON value it
    // points into lives. The callers here unarchive it at once and do not keep it.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

Color readColor(const KeyedReader& reader, std::string_view key)
{
    const QByteArray archive = archiveBytes(reader, key);
    // An archive that yields no colour comes back as none and ends in the throw below; an error
    // thrown by the unarchiver itself passes through unchanged, unlike in readFont.
    if (auto color = unarchiveColor(archive))
        return *color;
    KL_THROW("color()", QStringLiteral("cant unarchive color"));
}

Font readFont(const KeyedReader& reader)
{
    try {
        // A null or missing key skips the attempt, so an absent font reaches the fallback without
        // an exception.
        if (!reader.isNullOrAbsent("font")) {
            if (auto font = unarchiveFont(archiveBytes(reader, "font")))
                return *font;
        }
    } catch (const std::exception&) {
        // The font never fails a style: whatever went wrong, the default below stands in.
    }
    // Reached on three ways: no font stored, an archive without a font, or an exception while
    // reading. A font that was read has already returned, so it logs nothing.
    KL_LOG("init(from:)", QStringLiteral("Cant load font. Falling back to default"));
    return Font::system(12);
}

}

JsonValue encodeNodeShape(NodeShape shape)
{
    return encodeCase(name(shape));
}

// Looks the key up through allNodeShapes and not through nodeShapeFromName, which would turn
// "pill" or "hexagon" into roundedRect.
NodeShape decodeNodeShape(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allNodeShapes, codingPath);
}

JsonValue encodeImagePosition(ImagePosition position)
{
    return encodeCase(name(position));
}

ImagePosition decodeImagePosition(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allImagePositions, codingPath);
}

JsonValue encodeNodeStyle(const NodeStyle& style)
{
    // The number matches the fourteen keys written below; keep it in step when a key is added or
    // removed.
    KeyedWriter writer(14);
    writer.encodeInt64("borderWidth", rawValue(style.borderWidth));
    writer.encodeData("borderColor", archiveColor(style.borderColor));
    writer.encodeInt64("borderStyle", rawValue(style.borderStyle));
    writer.encodeData("fillColor", archiveColor(style.fillColor));
    writer.encodeData("branchColor", archiveColor(style.branchColor));
    writer.encodeInt64("branchStyle", rawValue(style.branchStyle));
    writer.encodeInt64("branchWidth", rawValue(style.branchWidth));
    writer.encodeData("textColor", archiveColor(style.textColor));
    writer.encodeInt64("textAlignment", style.textAlignment);
    writer.encodeData("font", archiveFont(style.font));
    writer.encodeBool("isUnderlined", style.isUnderlined);
    writer.encodeBool("isStrikeThrough", style.isStrikeThrough);
    writer.encodeValue("imagePosition", encodeImagePosition(style.imagePosition));
    writer.encodeUInt64("userOverrides", style.userOverrides.rawValue);
    return writer.take();
}

// Writes a dictionary whose single value is an empty dictionary: "trailing" becomes
// {"trailing":{}}. The first end closes the inner dictionary, the second the outer one.
void writeCase(PropertyListWriter& writer, const QString& caseName)
{
    const std::string name = caseName.toStdString();
    writer.beginDictionary({ name });
    writer.beginDictionary();
    writer.end();
    writer.end();
}

void writeNodeStyle(PropertyListWriter& writer, const NodeStyle& style)
{
    auto writeData = [&writer](const QByteArray& bytes) { writer.writeData(bytes.constData(), size_t(bytes.size())); };
    // The keys are announced together and the values follow by position alone. Swapping two writes
    // of the same kind, such as the fill and branch colours, would store each under the other's
    // key without any error, so the order here and below must stay identical.
    writer.beginDictionary({ "borderWidth", "borderColor", "borderStyle", "fillColor", "branchColor", "branchStyle",
        "branchWidth", "textColor", "textAlignment", "font", "isUnderlined", "isStrikeThrough", "imagePosition",
        "userOverrides" });
    writer.writeInt64(rawValue(style.borderWidth));
    writeData(archiveColor(style.borderColor));
    writer.writeInt64(rawValue(style.borderStyle));
    writeData(archiveColor(style.fillColor));
    writeData(archiveColor(style.branchColor));
    writer.writeInt64(rawValue(style.branchStyle));
    writer.writeInt64(rawValue(style.branchWidth));
    writeData(archiveColor(style.textColor));
    writer.writeInt64(style.textAlignment);
    writeData(archiveFont(style.font));
    writer.writeBool(style.isUnderlined);
    writer.writeBool(style.isStrikeThrough);
    // The nested dictionary opens and closes inside writeCase, so it counts as the one value for
    // imagePosition, and the next write belongs to userOverrides.
    writeCase(writer, name(style.imagePosition));
    writer.writeUInt64(style.userOverrides.rawValue);
    writer.end();
}

std::optional<qsizetype> readPlainCaseIndex(const PropertyListView& list, quint64 object, const QStringList& caseNames)
{
    // The size is tested before front() is used, so an empty dictionary returns none. The inner
    // value only has to be a dictionary; its content is not looked at.
    PropertyListView::Entries entries;
    if (!list.entries(object, entries) || entries.size() != 1
        || list.kind(entries.front().second) != PropertyListView::Kind::dictionary)
        return std::nullopt;
    const QLatin1StringView key(entries.front().first.data(), qsizetype(entries.front().first.size()));
    // The result is a position in caseNames, so the caller must index a table that has the same
    // order as that list.
    const qsizetype index = caseNames.indexOf(key);
    if (index < 0)
        return std::nullopt;
    return index;
}

// Works in stages: plain numbers and flags first, then their ranges, then the colour and font
// archives, so a list that does not fit is often turned down before anything is unarchived. The
// style is filled in only after every stage has passed.
std::optional<NodeStyle> readPlainNodeStyle(const PropertyListView& list, quint64 object)
{
    using Kind = PropertyListView::Kind;
    PropertyListView::Entries entries;
    if (!list.entries(object, entries))
        return std::nullopt;
    // A missing key and a value of the wrong kind give the same none. Nothing is converted: an
    // integer 1 under isUnderlined is not taken for true.
    auto value = [&](std::string_view key, Kind kind) -> std::optional<quint64> {
        const std::optional<quint64> found = PropertyListView::find(entries, key);
        if (!found || list.kind(*found) != kind)
            return std::nullopt;
        return found;
    };
    auto integer = [&](std::string_view key) -> std::optional<qint64> {
        const auto found = value(key, Kind::integer);
        return found ? std::optional<qint64>(list.integer(*found)) : std::nullopt;
    };
    auto boolean = [&](std::string_view key) -> std::optional<bool> {
        const auto found = value(key, Kind::boolean);
        return found ? std::optional<bool>(list.boolean(*found)) : std::nullopt;
    };
    auto archive = [&](std::string_view key) -> std::optional<QByteArray> {
        const auto found = value(key, Kind::data);
        if (!found)
            return std::nullopt;
        const std::string_view bytes = list.bytes(*found);
        // The array borrows the bytes of the list, so it must not outlive the list; here it is
        // used up by the unarchiver within this call.
        return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    };
    auto color = [&](std::string_view key) -> std::optional<Color> {
        const auto bytes = archive(key);
        return bytes ? unarchiveColor(*bytes) : std::nullopt;
    };

    NodeStyle style;
    const auto borderWidth = integer("borderWidth");
    const auto borderStyle = integer("borderStyle");
    const auto branchStyle = integer("branchStyle");
    const auto branchWidth = integer("branchWidth");
    const auto textAlignment = integer("textAlignment");
    const auto isUnderlined = boolean("isUnderlined");
    const auto isStrikeThrough = boolean("isStrikeThrough");
    const auto userOverrides = integer("userOverrides");
    // The overrides are read as a signed number here but are unsigned in the style. A negative one
    // is refused, which makes the cast further down keep the value unchanged.
    if (!borderWidth || !borderStyle || !branchStyle || !branchWidth || !textAlignment || !isUnderlined
        || !isStrikeThrough || !userOverrides || *userOverrides < 0)
        return std::nullopt;
    // The kind was right, but the number may still lie outside its table: a borderWidth of 7 gives
    // none here and so ends the direct read.
    const auto thickness = strokeThicknessFromRawValue(*borderWidth);
    const auto stroke = strokeStyleFromRawValue(*borderStyle);
    const auto branchStroke = strokeStyleFromRawValue(*branchStyle);
    const auto branchThickness = strokeThicknessFromRawValue(*branchWidth);
    if (!thickness || !stroke || !branchStroke || !branchThickness)
        return std::nullopt;
    const auto borderColor = color("borderColor");
    const auto fillColor = color("fillColor");
    const auto branchColor = color("branchColor");
    const auto textColor = color("textColor");
    if (!borderColor || !fillColor || !branchColor || !textColor)
        return std::nullopt;
    // A font that does not read falls back with a logged line: left to decodeNodeStyle.
    const auto fontBytes = archive("font");
    const std::optional<Font> font = fontBytes ? unarchiveFont(*fontBytes) : std::nullopt;
    if (!font)
        return std::nullopt;
    // The kind is not checked here because readPlainCaseIndex does that itself.
    const auto imagePosition = PropertyListView::find(entries, "imagePosition");
    // Built once, on the first call, and in the order of allImagePositions; that shared order is
    // what lets the index found here select the case from the table below.
    static const QStringList positionNames = caseNames(allImagePositions);
    const auto position = imagePosition ? readPlainCaseIndex(list, *imagePosition, positionNames) : std::nullopt;
    if (!position)
        return std::nullopt;

    // From here on nothing can be missing, so each optional is dereferenced without a further
    // test.
    style.borderWidth = *thickness;
    style.borderColor = *borderColor;
    style.borderStyle = *stroke;
    style.fillColor = *fillColor;
    style.branchColor = *branchColor;
    style.branchStyle = *branchStroke;
    style.branchWidth = *branchThickness;
    style.textColor = *textColor;
    style.textAlignment = *textAlignment;
    style.font = *font;
    style.isUnderlined = *isUnderlined;
    style.isStrikeThrough = *isStrikeThrough;
    style.imagePosition = allImagePositions[*position];
    style.userOverrides = NodeStyle::UserOverride(quint64(*userOverrides));
    return style;
}

// The reading order decides which error the caller sees: with both borderWidth and textColor
// broken, the one for borderWidth is thrown. Moving a line changes that.
NodeStyle decodeNodeStyle(const JsonValue& value, const QStringList& codingPath)
{
    const KeyedReader reader(value, codingPath);
    NodeStyle style;
    style.borderWidth = readThickness(reader, "borderWidth");
    style.borderColor = readColor(reader, "borderColor");
    style.borderStyle = readStrokeStyle(reader, "borderStyle");
    style.fillColor = readColor(reader, "fillColor");
    style.branchColor = readColor(reader, "branchColor");
    style.branchStyle = readStrokeStyle(reader, "branchStyle");
    style.branchWidth = readThickness(reader, "branchWidth");
    style.textColor = readColor(reader, "textColor");
    style.textAlignment = reader.decodeInt64("textAlignment");
    // The one field whose failure does not end the decoding.
    style.font = readFont(reader);
    style.isUnderlined = reader.decodeBool("isUnderlined");
    style.isStrikeThrough = reader.decodeBool("isStrikeThrough");
    // The extended path is handed on so that an error inside the nested form can name its place in
    // the whole container.
    style.imagePosition = decodeImagePosition(reader.decodeValue("imagePosition"), reader.pathFor("imagePosition"));
    style.userOverrides = NodeStyle::UserOverride(reader.decodeUInt64("userOverrides"));
    return style;
}

QString jsonValue(const NodeStyle& style)
{
    // The encoder delivers bytes, and utf8Text gives none if they are not valid UTF-8, which
    // becomes the error below.
    const std::optional<QString> text = utf8Text(encodeJson(encodeNodeStyle(style)));
    if (!text)
        KL_THROW("jsonValue", QStringLiteral("fail"));
    return *text;
}

NodeStyle nodeStyleFromJsonString(const QString& jsonString)
{
    // An unpaired surrogate in the string is an example of text that has no UTF-8 form and stops
    // here, before any parsing.
    const std::optional<QByteArray> bytes = utf8Data(jsonString);
    if (!bytes)
        KL_THROW("init(jsonString:)", QStringLiteral("cannot make data"));
    return decodeNodeStyle(decodeJson(*bytes));
}

QByteArray nodeStylePropertyList(const NodeStyle& style)
{
    return encodePropertyList(encodeNodeStyle(style));
}

// Takes the tree route, so the font fallback and the decoding errors are those of decodeNodeStyle.
NodeStyle nodeStyleFromPropertyList(const QByteArray& data)
{
    return decodeNodeStyle(decodePropertyList(data));
}

QByteArray nodeShapePropertyList(NodeShape shape)
{
    return encodePropertyList(encodeNodeShape(shape));
}

// Inverse of nodeShapePropertyList; the list has to hold the one-key form itself and not a whole
// style.
NodeShape nodeShapeFromPropertyList(const QByteArray& data)
{
    return decodeNodeShape(decodePropertyList(data));
}

}
