/*
 * Converts layout options to keyed JSON and back, one small object per enumeration inside the
 * outer one. Writing goes through name(), so the JSON carries spelled-out cases and not the
 * enumerators' numbers. Reading picks from the all... arrays in LayoutOptions.h, so a new case
 * needs both a name and an array entry to survive a round trip.
 */
#include "Model/Layout/LayoutOptions+JSON.h"

namespace kiteline {

JsonValue encodeLayoutType(LayoutOptions::LayoutType type)
{
    return encodeCase(name(type));
}

JsonValue encodeLayoutDirection(LayoutOptions::LayoutDirection direction)
{
    return encodeCase(name(direction));
}

JsonValue encodeBranchType(LayoutOptions::BranchType type)
{
    return encodeCase(name(type));
}

LayoutOptions::LayoutType decodeLayoutType(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allLayoutTypes, codingPath);
}

LayoutOptions::LayoutDirection decodeLayoutDirection(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allLayoutDirections, codingPath);
}

LayoutOptions::BranchType decodeBranchType(const JsonValue& value, const QStringList& codingPath)
{
    return decodeNamedCase(value, allBranchTypes, codingPath);
}

JsonValue encodeLayoutOptions(const LayoutOptions& options)
{
    KeyedWriter writer;
    // These keys must match the ones decodeLayoutOptions asks for, which requires all four of
    // them.
    writer.encodeValue("layoutType", encodeLayoutType(options.layoutType));
    writer.encodeValue("layoutDirection", encodeLayoutDirection(options.layoutDirection));
    writer.encodeValue("branchType", encodeBranchType(options.branchType));
    writer.encodeBool("isManual", options.isManual);
    return writer.take();
}

LayoutOptions decodeLayoutOptions(const JsonValue& value, const QStringList& codingPath)
{
    const KeyedReader reader(value, codingPath);
    LayoutOptions options;
    // Each nested value is decoded with the path of its own key, so that a failure inside it can
    // be placed there.
    options.layoutType = decodeLayoutType(reader.decodeValue("layoutType"), reader.pathFor("layoutType"));
    options.layoutDirection
        = decodeLayoutDirection(reader.decodeValue("layoutDirection"), reader.pathFor("layoutDirection"));
    options.branchType = decodeBranchType(reader.decodeValue("branchType"), reader.pathFor("branchType"));
    options.isManual = reader.decodeBool("isManual");
    return options;
}

}
