#pragma once

#include <QString>

namespace kiteline {

// What the document's reading and writing (KLDocument+Loading.cpp) decide with.

// Which reader a file goes to: type names compared exactly, then extensions with a case-sensitive
// ends-with test, in the fixed row order (archive, text, Markdown, RTF, Word, OPML).
enum class DocumentReader { archive, plainText, markdown, rtf, docx, opml, none };
DocumentReader documentReader(const QString& path, const QString& typeName);

// Where the first save over a file that read with problems keeps its copy: "map (backup).kiteline",
// then "map (backup 2).kiteline", ... beside the file.
QString backupPath(const QString& documentPath);

// The error text of an archive that cannot be written: "Can not create zip file at: <path>", then
// ": " and the system's reason ("No space left on device") when there is one.
QString zipFailureText(const QString& targetPath, const QString& reason = {});
}
