#include "Model/Graph/Grid+JSON.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Coding/Json.h"

#include <cmath>

namespace kiteline {

JsonValue encodeGridType(GridType type)
{
    return encodeCase(name(type));
}

GridType decodeGridType(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allGridTypes, codingPath);
}

JsonValue encodeGrid(const Grid& grid)
{
    KeyedWriter writer;
    writer.encodeValue("type", encodeGridType(grid.type));
    writer.encodeDoubleArray("size", { grid.size.width(), grid.size.height() });
    return writer.take();
}

Grid decodeGrid(const JsonValue& value, const QStringList& codingPath)
{
    const KeyedReader reader(value, codingPath);
    Grid grid;
    grid.type = decodeGridType(reader.decodeValue("type"), reader.pathFor("type"));
    // The size reads its two numbers and no more, so whatever follows them is not looked at.
    const JsonValue& size = reader.decodeValue("size");
    const QStringList path = reader.pathFor("size");
    if (!size.is_array()) {
        decodeDoubleArray(size, path); // throws the reader's own error for this kind of value
        throw DecodingError::typeMismatch(path, QStringLiteral("Expected to decode Array<Double>."));
    }
    if (size.size() < 2)
        throw DecodingError::valueNotFound(path, QStringLiteral("Unkeyed container is at end."));
    const double width = decodeDouble(size[0], path + QStringList { QStringLiteral("Index 0") });
    const double height = decodeDouble(size[1], path + QStringList { QStringLiteral("Index 1") });
    // A property list can hold NaN and infinities; a grid of such a size cannot be drawn.
    if (!std::isfinite(width) || !std::isfinite(height))
        throw DecodingError::dataCorrupted(path, QStringLiteral("Grid size is not a finite number."));
    grid.size = QSizeF(width, height);
    return grid;
}

QString jsonValue(const Grid& grid)
{
    const std::optional<QString> text = utf8Text(encodeJson(encodeGrid(grid)));
    if (!text)
        KL_THROW("jsonValue", QStringLiteral("fail"));
    return *text;
}

Grid gridFromJsonString(const QString& jsonString)
{
    const std::optional<QByteArray> bytes = utf8Data(jsonString);
    if (!bytes)
        KL_THROW("init(jsonString:)", QStringLiteral("cannot make data"));
    return decodeGrid(decodeJson(*bytes));
}

}
