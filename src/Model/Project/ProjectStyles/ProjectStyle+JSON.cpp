/*
 * Turns a theme into nested JSON text and back. Writing runs from the inside out: each colour,
 * node style and palette entry becomes a text of its own, which the enclosing layer stores as a
 * plain string. Reading peels the same layers from the outside in, one decode per layer, and the
 * first failure leaves by exception. The two directions share their key names only as literals, so
 * a key changed in a writer must change in its reader too.
 */
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/Utf8.h"

#include <cmath>

namespace kiteline {

namespace {

std::string utf8Key(const QString& key) { return key.toStdString(); }

// The top level of every layer but the palette is an object; anything else is refused so the
// loader falls back instead of reading a half-made style.
JsonValue parseObject(const QString& text, const char* signature)
{
    // Malformed text already throws inside decodeJson; the check below catches well-formed text of
    // another kind, such as "[]" or "3".
    JsonValue value = decodeJson(text);
    if (!value.is_object())
        throw MessageError(errorMessage(QStringLiteral(__FILE__), QString::fromLatin1(signature), __LINE__,
            QStringLiteral("JSON text is not an object")));
    return value;
}

QString shapeName(NodeShape shape) { return name(shape); }

}

QString JSONFromDict(const JsonValue& dict, bool prettyPrint)
{
    // Both forms pass through encodeJson first, so its refusals apply to pretty output as well.
    // Pretty printing then parses those bytes again and writes them with an indent of four.
    QByteArray bytes = encodeJson(dict);
    if (prettyPrint)
        bytes = QByteArray::fromStdString(JsonValue::parse(bytes.constBegin(), bytes.constEnd()).dump(4));
    const std::optional<QString> text = utf8Text(bytes);
    if (!text)
        KL_THROW("JSONFromDict(_:prettyPrint:)", QStringLiteral("can not convert jsonData to string"));
    return *text;
}

// Builds its error by hand so that it carries `line`. The default in the header is evaluated at
// the call, so a failed lookup points at the reader that asked for the key.
QString getString(const JsonValue& dict, const QString& key, int line)
{
    const std::string k = utf8Key(key);
    if (dict.is_object()) {
        const auto found = dict.find(k);
        if (found != dict.end() && found->is_string())
            return textFromUtf8(found->get_ref<const std::string&>());
    }
    throw MessageError(errorMessage(QStringLiteral(__FILE__), QStringLiteral("getString(_:)"), line,
        QStringLiteral("Can not get key '") + key + QStringLiteral("' from JSON")));
}

// No conversion takes place: a stored 1 or "true" counts as missing and throws.
bool getBool(const JsonValue& dict, const QString& key)
{
    const std::string k = utf8Key(key);
    if (dict.is_object()) {
        const auto found = dict.find(k);
        if (found != dict.end() && found->is_boolean())
            return found->get<bool>();
    }
    KL_THROW("getBool(_:)", QStringLiteral("Can not get key '") + key + QStringLiteral("' from JSON"));
}

QString jsonValue(const Color& color)
{
    if (!color.isValid())
        KL_THROW("jsonValue", QStringLiteral("Can not store a color without color space or components"));
    JsonValue dict = JsonValue::object();
    JsonValue comps = JsonValue::array();
    // Components go out in their stored order beside the name of their space, without conversion;
    // the reader relies on that pairing to check the count.
    for (double component : color.components)
        comps.push_back(component);
    dict["comps"] = std::move(comps);
    dict["colorSpaceName"] = stringValue(color.colorSpaceName);
    return JSONFromDict(dict);
}

Color colorFromJsonString(const QString& jsonString)
{
    const JsonValue dict = parseObject(jsonString, "init(jsonString:)");
    const QString spaceName = getString(dict, QStringLiteral("colorSpaceName"));
    // The count leaves out alpha, hence the + 1 further down: a space of three channels needs
    // exactly four numbers, and three or five are refused.
    const std::optional<int> channels = Color::channelCount(spaceName);
    if (!channels)
        KL_THROW("init(jsonString:)", QStringLiteral("Can not create CGColorSpace with name ") + spaceName);

    const auto comps = dict.find("comps");
    if (comps == dict.end() || !comps->is_array())
        KL_THROW("init(jsonString:)", QStringLiteral("Can not get 'comps' from json object!"));
    // Numbers are collected before the count is judged, so a wrong element kind is reported as a
    // "comps" error and a wrong count with the number found.
    QList<double> components;
    for (const JsonValue& element : *comps) {
        if (!element.is_number())
            KL_THROW("init(jsonString:)", QStringLiteral("Can not get 'comps' from json object!"));
        components.append(element.get<double>());
    }
    // A count that does not fit the space would be read past its end when the colour is used.
    bool usable = components.size() == qsizetype(*channels) + 1;
    for (double component : components)
        usable = usable && std::isfinite(component);
    if (!usable)
        KL_THROW("init(jsonString:)",
            QStringLiteral("Can not create color with %1 components in color space %2")
                .arg(components.size())
                .arg(spaceName));
    return Color { spaceName, components };
}

QString jsonValue(const ProjectStyle::Values& values)
{
    // The palette is wrapped more often than the other fields: each colour is a string in its
    // pair, each pair a string in the array, and the array a string in the values. Array order is
    // palette order and must be kept.
    JsonValue paletteTexts = JsonValue::array();
    for (const PaletteEntry& entry : values.palette) {
        JsonValue pair = JsonValue::object();
        pair["fillColor"] = stringValue(jsonValue(entry.fillColor));
        pair["strokeColor"] = stringValue(jsonValue(entry.strokeColor));
        paletteTexts.push_back(stringValue(JSONFromDict(pair)));
    }
    const std::optional<QString> paletteText = utf8Text(encodeJson(paletteTexts));
    if (!paletteText)
        KL_THROW("jsonValue", QStringLiteral("can not convert jsonData to string"));

    JsonValue dict = JsonValue::object();
    dict["backgroundColor"] = stringValue(jsonValue(values.backgroundColor));
    dict["rootNodeStyle"] = stringValue(jsonValue(values.rootNodeStyle));
    dict["mainNodeStyle"] = stringValue(jsonValue(values.mainNodeStyle));
    dict["subNodeStyle"] = stringValue(jsonValue(values.subNodeStyle));
    dict["rootNodeShape"] = stringValue(shapeName(values.rootNodeShape));
    dict["mainNodeShape"] = stringValue(shapeName(values.mainNodeShape));
    dict["subNodeShape"] = stringValue(shapeName(values.subNodeShape));
    dict["palette"] = stringValue(*paletteText);
    // The only field stored as a bare JSON value instead of a string, which is why it is read with
    // getBool.
    dict["dynamicMainNodeColors"] = values.dynamicMainNodeColors;
    return JSONFromDict(dict);
}

ProjectStyle::Values valuesFromJson(const QString& json)
{
    const JsonValue dict = parseObject(json, "init(json:)");
    ProjectStyle::Values values;
    values.backgroundColor = colorFromJsonString(getString(dict, QStringLiteral("backgroundColor")));
    values.rootNodeStyle = nodeStyleFromJsonString(getString(dict, QStringLiteral("rootNodeStyle")));
    values.mainNodeStyle = nodeStyleFromJsonString(getString(dict, QStringLiteral("mainNodeStyle")));
    values.subNodeStyle = nodeStyleFromJsonString(getString(dict, QStringLiteral("subNodeStyle")));
    // A missing or non-string shape throws in getString, but an unrecognised name does not:
    // nodeShapeFromName turns it into roundedRect.
    values.rootNodeShape = nodeShapeFromName(getString(dict, QStringLiteral("rootNodeShape")));
    values.mainNodeShape = nodeShapeFromName(getString(dict, QStringLiteral("mainNodeShape")));
    values.subNodeShape = nodeShapeFromName(getString(dict, QStringLiteral("subNodeShape")));
    // The one optional key: text without it, or with another kind of value there, reads as false,
    // while a failed lookup of any other key refuses the whole style.
    try {
        values.dynamicMainNodeColors = getBool(dict, QStringLiteral("dynamicMainNodeColors"));
    } catch (const MessageError&) {
        values.dynamicMainNodeColors = false;
    }

    // Uses decodeJson directly because this layer is an array, which parseObject would refuse. An
    // empty array is accepted and gives an empty palette.
    const JsonValue paletteTexts = decodeJson(getString(dict, QStringLiteral("palette")));
    if (!paletteTexts.is_array())
        KL_THROW("init(json:)", QStringLiteral("palette is not a JSON array"));
    // A single bad entry rejects the whole style; skipping it would shift the later entries to
    // other ranks.
    for (const JsonValue& text : paletteTexts) {
        if (!text.is_string())
            KL_THROW("init(json:)", QStringLiteral("palette entry is not a JSON string"));
        const JsonValue pair = parseObject(QString::fromStdString(text.get<std::string>()), "init(json:)");
        const QString fill = getString(pair, QStringLiteral("fillColor"));
        const QString stroke = getString(pair, QStringLiteral("strokeColor"));
        values.palette.append(PaletteEntry { colorFromJsonString(fill), colorFromJsonString(stroke) });
    }
    return values;
}

// Both value sets are written in full, each with its own palette, even when they are equal.
QString jsonValue(const ProjectStyle& style)
{
    JsonValue dict = JsonValue::object();
    dict["name"] = stringValue(style.name);
    dict["current"] = stringValue(jsonValue(style.current));
    dict["defaults"] = stringValue(jsonValue(style.defaults));
    return JSONFromDict(dict);
}

// All three keys are required; a missing "defaults" is not filled in from "current".
ProjectStyle projectStyleFromJsonString(const QString& jsonString)
{
    const JsonValue dict = parseObject(jsonString, "init(jsonString:)");
    ProjectStyle style;
    style.name = getString(dict, QStringLiteral("name"));
    style.current = valuesFromJson(getString(dict, QStringLiteral("current")));
    style.defaults = valuesFromJson(getString(dict, QStringLiteral("defaults")));
    return style;
}

}
