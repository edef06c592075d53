#pragma once

#include "Platform/Coding/KeyedCoding.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiteline {

// JSON text in the form every writer of this document format uses by default:
// - compact, keys in insertion order;
// - integers as integers; integral finite doubles within the exactly representable range
//   (|v| <= 2^53) without a fraction (24.0 -> 24, -1.0 -> -1); other doubles in the shortest
//   form that reads back to the same double;
// - NaN and infinities refused with an EncodingError (never written as null);
// - binary values as standard base64 text (padding, no line breaks);
// - non-ASCII written as raw UTF-8; "/" escaped as "\/", as the platform does; control
//   characters escaped; a string that is not valid UTF-8 refused with an EncodingError.
QByteArray encodeJson(const JsonValue& value);
QString encodeJsonText(const JsonValue& value);

constexpr int defaultJsonMaxDepth = 512;

// Parses JSON text. Malformed text (or nesting deeper than maxDepth) throws a DecodingError of
// kind dataCorrupted "The given data was not valid JSON." with the parser's message.
JsonValue decodeJson(const QByteArray& data, int maxDepth = defaultJsonMaxDepth);
JsonValue decodeJson(const QString& text, int maxDepth = defaultJsonMaxDepth);

// JSON bytes as text; none when they are not valid UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes);
// Text as UTF-8 bytes without loss; none for a lone surrogate, which has no UTF-8 form.
std::optional<QByteArray> utf8Data(const QString& text);

}
