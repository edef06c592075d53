/*
 * Encodes export text as UTF-8 and passes bytes to the atomic file writer, which both write
 * functions share. Encoding comes first, so text that can't be encoded throws before anything is
 * written and an existing file stays as it was.
 */
#include "Model/ExportImport/ExportFile.h"

#include "Platform/Coding/Json.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/AtomicFileWriting.h"

#include <QFileInfo>

namespace kiteline {

std::optional<QByteArray> exportTextData(const QString& text)
{
    return utf8Data(text);
}

void writeExportText(const QString& path, const QString& text)
{
    const std::optional<QByteArray> bytes = exportTextData(text);
    if (!bytes) {
        throw MessageError(QStringLiteral("The file “%1” couldn’t be saved because its text can’t be written as UTF-8.")
                .arg(QFileInfo(path).fileName()));
    }
    writeFileAtomically(path, *bytes);
}

void writeExportData(const QString& path, const QByteArray& bytes)
{
    writeFileAtomically(path, bytes);
}

}
