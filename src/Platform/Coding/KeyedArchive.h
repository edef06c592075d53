#pragma once

#include "Platform/Values/Color.h"
#include "Platform/Values/Font.h"

#include <QByteArray>

#include <optional>

namespace kiteline {

// Keyed archives of one colour or one font, as documents and clipboard data of other writers of
// this format hold them: a binary property list with "$archiver" "NSKeyedArchiver", "$version" 100000, "$top" {"root": UID 1} and the object
// table "$objects" ("$null" first, class objects with "$classname" and "$classes").
// Colours are NSColor objects (NSColorSpace code with NSRGB / NSWhite / NSCMYK component text,
// sRGB and other named spaces as NSComponents with an NSCustomColorSpace), fonts NSFont objects
// (NSName, NSSize, NSfFlags). Archives the platform wrote read back as the colours and fonts
// they hold; archives written here read back equal.
//
// Reading:
// - bytes that are no keyed archive, or whose root is of another class, throw a DecodingError
//   (dataCorrupted), as the platform's unarchiver raises an error;
// - a well-formed archive that gives no colour (font) returns nothing: a "$null" root, an
//   unknown colour-space code, missing components or name.

// Throws EncodingError for a colour without components or of an unknown colour space.
QByteArray archiveColor(const Color& color);
std::optional<Color> unarchiveColor(const QByteArray& data);

// System fonts are archived under the platform's system face names (".AppleSystemUIFont",
// ".AppleSystemUIFontMonospaced-Regular") and read back as system fonts.
QByteArray archiveFont(const Font& font);
std::optional<Font> unarchiveFont(const QByteArray& data);

}
