#pragma once

#include <QByteArray>
#include <QString>

namespace kiteline {

// The plain characters of a Word document (.docx), as a text-only reader sees them: each
// paragraph of the main document part ends with "\n", tabs are "\t", manual line breaks U+2028
// (page and column breaks "\n"), a non-breaking hyphen U+2011 and a symbol its character. Deleted text, field instructions and
// alternative content kept for older readers are left out; inserted text, hyperlinks, content
// controls and table cells are read through.
//
// A list paragraph (one with a numbering) starts with one tab per list level instead of its
// marker, so an outline written as nested lists keeps its hierarchy as indented lines.
//
// The package is read in memory, never extracted: the zip layer refuses odd entry names, zip
// bombs and damaged entries, and at most docxReadLimit bytes are inflated. The XML is read
// without any document type declaration, external entity or network access.
// Throws MessageError saying why the document cannot be read.
inline constexpr qint64 docxReadLimit = qint64(256) * 1024 * 1024;
QString docxPlainText(const QByteArray& docx);

}
