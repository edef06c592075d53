#pragma once

#include "KLDocument/KLDocument.h"
#include "Model/Storage/ProjectLoadingProblem.h"

#include <QList>
#include <QString>

namespace kiteline {

// The read and write sides of KLDocument: KLDocument::readFromURL(path, type) and
// KLDocument::writeDocumentArchive(path) are defined with these helpers.

// Which reader a file goes to: type names compared exactly, then extensions with a case-sensitive
// ends-with test, in the fixed row order (archive, text, Markdown, RTF, Word, OPML).
enum class DocumentReader { archive, plainText, markdown, rtf, docx, opml, none };
DocumentReader documentReader(const QString& path, const QString& typeName);

// readDocumentArchive(at:): fills a fresh project from a native archive (or a bare database file)
// and puts it in the document; throws the first catastrophic problem's text. Files that are not
// archives, archives that cannot be extracted safely and entries that are not databases are refused
// with a clear error before anything is read, so a damaged file is never mistaken for an empty map.
void readDocumentArchive(KLDocument& document, const QString& path);

// The problems of the document's last archive read (catastrophic ones excluded).
QList<ProjectLoadingProblem> lastLoadingProblems(const KLDocument& document);

// True while the document came from a file whose read reported problems and no copy of that file
// has been kept yet: the next save over that file first copies it beside itself. Saves to other
// files neither need nor make the copy.
bool needsBackupBeforeSave(const KLDocument& document);
// Where that copy goes: "map (backup).kiteline", then "map (backup 2).kiteline", ... beside the file.
QString backupPath(const QString& documentPath);

// The error text of an archive that cannot be written.
QString zipFailureText(const QString& targetPath);

}
