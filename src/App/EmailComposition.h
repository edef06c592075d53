#pragma once

#include "App/ApplicationInfo.h"

#include <QString>

#include <optional>

namespace kiteline {

// Why a mail could not be composed: a text without a UTF-8 form.
enum class EmailCompositionError { subjectEncodeError, bodyEncodeError, toEncodeError };

// The "mailto:" text for the message. Subject and body keep only letters, digits and "-._~";
// everything else, "&", "=", "+", blanks and line feeds included, is written as %XX of its UTF-8
// bytes, so no text can end a field early or add one. The recipient keeps its "@" as well.
// Throws EmailCompositionError, checking subject, body and recipient in that order.
QString mailtoText(const QString& to, const QString& subject, const QString& body);

// Opens a new message in the user's mail program; throws as mailtoText does. An address that does
// not parse opens nothing, silently.
void composeEmail(const QString& to, const QString& subject, const QString& body);

// The support mail's body, with the facts needed to answer it; the system's line starts with the
// system's own name ("Debian GNU/Linux 12 (bookworm): ").
QString supportMailBody(const ApplicationInfo& info, const QString& systemName, const QString& systemVersionText,
    const std::optional<QString>& machineModel);

}
