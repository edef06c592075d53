#pragma once

#include <QString>

namespace kiteline {

// The text without the characters XML 1.0 has no place for (control characters other than tab,
// line feed and carriage return; U+FFFE and U+FFFF; unpaired surrogates): a document holding
// one is unreadable to every XML reader, so everything after it would be lost.
QString withoutXmlForbiddenCharacters(const QString& text);

}
