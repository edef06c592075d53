#pragma once

#include "Platform/Document/Document.h"

#include <QString>

namespace kiteline {

// How the application shows a document that could not be opened: a warning with the message and
// the error's description, both as written.
void presentDocumentError(const QString& message, const DocumentError& error);

}
