#pragma once

#include <QByteArray>
#include <QString>

namespace kiteline {

// Writes the bytes to a new file beside `path` and renames it over `path` once everything is
// written, so a failed write leaves whatever was there before and never a cut-short file.
// Throws MessageError, its text naming the file and the system's reason.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}
