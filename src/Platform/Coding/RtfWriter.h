#pragma once

#include "Platform/Values/AttributedText.h"
#include "Platform/Values/TextFont.h"

#include <QByteArray>

namespace kiteline {

// RTF of an attributed text, as word processors and text converters read it: fonts with size,
// bold and italic, text colours, single underline and strike-through with their colours,
// paragraph indents, alignment, spacing and tab stops, and nested bullet lists (one RTF list
// per outermost text list, its level per nesting depth). Runs without a font are set in
// `defaultFont`. Every text and font name is escaped: nothing in them can end a group or start
// a control word. Characters outside ASCII are written as Unicode escapes; control characters
// other than tab are dropped.
QByteArray rtfData(const AttributedText& text, const TextFont& defaultFont = {});

}
