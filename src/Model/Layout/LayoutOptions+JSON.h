#pragma once

#include "Model/Layout/LayoutOptions.h"
#include "Platform/Coding/KeyedCoding.h"

namespace kiteline {

// The keyed form: {"layoutType":{"vertical":{}},"layoutDirection":{"balanced":{}},
// "branchType":{"rounded":{}},"isManual":false}. Reading needs all four keys and throws
// DecodingError otherwise; an enumeration needs exactly one case key.
JsonValue encodeLayoutOptions(const LayoutOptions& options);
LayoutOptions decodeLayoutOptions(const JsonValue& value, const QStringList& codingPath = {});

JsonValue encodeLayoutType(LayoutOptions::LayoutType type);
JsonValue encodeLayoutDirection(LayoutOptions::LayoutDirection direction);
JsonValue encodeBranchType(LayoutOptions::BranchType type);
LayoutOptions::LayoutType decodeLayoutType(const JsonValue& value, const QStringList& codingPath = {});
LayoutOptions::LayoutDirection decodeLayoutDirection(const JsonValue& value, const QStringList& codingPath = {});
LayoutOptions::BranchType decodeBranchType(const JsonValue& value, const QStringList& codingPath = {});

}
