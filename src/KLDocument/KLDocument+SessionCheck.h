#pragma once

#include <QString>

namespace kiteline {

class KLDocument;

// Logs "warning. <signature> func called while not being in an editing session!" with the
// signature as the function name when the document has no open session. The operations carry on
// after it either way. Pass __FILE__ and __LINE__.
void warnIfOutsideEditingSession(const KLDocument& document, const char* file, int line, const QString& signature);

}
