#pragma once

#include "Platform/Values/AttributedText.h"
#include "Platform/Values/TextFont.h"

#include <QByteArray>

namespace kiteline {

// A Word document (.docx) of an attributed text: the package parts Word needs (content types,
// relationships, document, numbering, settings and styles), deflated into one zip. It carries
// what the RTF writer does: fonts with size, bold and italic, text colours, single underline
// with its colour, strike-through, paragraph indents, alignment, spacing and tab stops, and
// nested bullet lists (one numbering per outermost text list, its level per nesting depth). The
// default face is `defaultFont`. Every text and font name is escaped, and characters XML 1.0
// forbids are dropped, so the parts are always well formed.
// Throws MessageError when the package cannot be assembled.
QByteArray docxData(const AttributedText& text, const TextFont& defaultFont = {});

}
