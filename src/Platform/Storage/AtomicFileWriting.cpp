/*
 * Saves through QSaveFile, so the target changes only at commit, and turns a failure at any step
 * into one MessageError.
 */
#include "Platform/Storage/AtomicFileWriting.h"

#include "Platform/Runtime/MessageError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kiteline {

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never fall back to writing the target in place.
    file.setDirectWriteFallback(false);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        // Read before cancelWriting, so the text belongs to the step that failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw MessageError(QStringLiteral("The file “%1” couldn’t be saved: %2.")
                .arg(QFileInfo(path).fileName(), reason));
    }
}

}
