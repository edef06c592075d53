#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiteline {

// The export's text as UTF-8 without loss; none when it holds an unpaired surrogate.
std::optional<QByteArray> exportTextData(const QString& text);

// Writes the text as UTF-8 through a file beside `path` renamed over it, so a failed export never
// leaves a cut-short file. Throws MessageError when the text has no UTF-8 form or the file cannot
// be written.
void writeExportText(const QString& path, const QString& text);

// Writes the bytes the same way.
void writeExportData(const QString& path, const QByteArray& bytes);

}
