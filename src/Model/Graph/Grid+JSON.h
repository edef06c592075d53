#pragma once

#include "Model/Graph/Grid.h"
#include "Platform/Coding/KeyedCoding.h"

namespace kiteline {

// The keyed form {"type":{"dots":{}},"size":[16,16]}. Reading needs both keys, exactly one case
// key under "type" and at least two finite numbers under "size"; it throws DecodingError otherwise.
JsonValue encodeGrid(const Grid& grid);
Grid decodeGrid(const JsonValue& value, const QStringList& codingPath = {});

JsonValue encodeGridType(GridType type);
GridType decodeGridType(const JsonValue& value, const QStringList& codingPath = {});

// Grid.jsonValue: compact JSON text; Grid.init(jsonString:) throws MessageError
// "... init(jsonString:) - cannot make data" for a text that is not valid Unicode, otherwise the
// decoder's error.
QString jsonValue(const Grid& grid);
Grid gridFromJsonString(const QString& jsonString);

}
