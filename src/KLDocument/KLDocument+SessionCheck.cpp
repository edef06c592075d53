/*
 * Logs a warning for a document that has no open editing session, judging only by its session
 * flag; it neither stops the caller nor changes anything.
 */
#include "KLDocument/KLDocument+SessionCheck.h"

#include "KLDocument/KLDocument.h"
#include "Platform/Runtime/Log.h"

namespace kiteline {

void warnIfOutsideEditingSession(const KLDocument& document, const char* file, int line, const QString& signature)
{
    if (document.isInEditingSession())
        return;
    log(QString::fromUtf8(file), signature, line,
        QStringLiteral("warning. ") + signature + QStringLiteral(" func called while not being in an editing session!"));
}

}
