#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Platform/Values/Color.h"
#include "Platform/Coding/KeyedCoding.h"

#include <QString>

namespace kiteline {

// The layered text of a project style, as the document database keeps it: every nested layer
// (values, palette, palette entry, colour) is a JSON string holding that layer's own compact text.
//
// Writers throw the JSON writer's EncodingError (a NaN component, say) or a MessageError. Readers
// throw the JSON reader's DecodingError for malformed text, the node style reader's errors
// unchanged, and MessageError for everything else; they never return a half-made value, so a
// loader can always fall back to the default theme.

// JSONFromDict(_:prettyPrint:): the JSON text of one object.
QString JSONFromDict(const JsonValue& dict, bool prettyPrint = false);

// NSColor.jsonValue: {"comps":[...],"colorSpaceName":"..."}, in the colour's own space.
// A colour without a colour space or components has no stored form and throws.
QString jsonValue(const Color& color);
// init(jsonString:) on the colour: the space must be one the colour registry knows and "comps"
// must hold exactly its channels plus alpha, all finite numbers.
Color colorFromJsonString(const QString& jsonString);

// ProjectStyle.Values.jsonValue and ProjectStyle.Values.init(json:).
QString jsonValue(const ProjectStyle::Values& values);
ProjectStyle::Values valuesFromJson(const QString& json);

// ProjectStyle.jsonValue and ProjectStyle.init(jsonString:).
QString jsonValue(const ProjectStyle& style);
ProjectStyle projectStyleFromJsonString(const QString& jsonString);

// getString(_:) and getBool(_:) on a decoded object: the value under the key, or MessageError
// "Can not get key '<key>' from JSON" when it is missing or of another kind. getString names the
// caller's line in its error text.
QString getString(const JsonValue& dict, const QString& key, int line = __builtin_LINE());
bool getBool(const JsonValue& dict, const QString& key);

}
