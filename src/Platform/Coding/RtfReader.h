#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiteline {

// The plain characters of an RTF document, as a text-only reader sees them: paragraph and
// section ends are "\n", line breaks U+2028, tabs "\t"; special characters (dashes, quotes,
// bullets, non-breaking spaces and hyphens), Unicode escapes with their fallback skipped, and
// bytes in the document's or the font's code page become their characters. Tables, headers,
// footers, notes, pictures, objects, hidden text and field instructions are left out; a field
// gives its shown result.
//
// A list paragraph (one with a list override) starts with one tab per list level instead of its
// marker, so an outline written as nested lists keeps its hierarchy as indented lines. So does a
// paragraph without one whose text starts with a marker (a bullet, a hyphen, an en dash or a
// number with "." or ")") and a tab: its level is the rank of its left indent among the distinct
// left indents of all such paragraphs, smallest first.
//
// None when the bytes do not start, after white space, with "{\rtf", or nest groups deeper than
// groupDepthLimit. The reader keeps its own stack: no input can exhaust the call stack.
inline constexpr int rtfGroupDepthLimit = 1000;
std::optional<QString> rtfPlainText(const QByteArray& rtf);

}
