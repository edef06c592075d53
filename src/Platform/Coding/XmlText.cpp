/*
 * Filters a text by testing each UTF-16 unit with its neighbours, and copies only from the first
 * forbidden unit on, so a text without one is returned as it is.
 */
#include "Platform/Coding/XmlText.h"

namespace kiteline {

namespace {

bool isAllowed(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n' || u == u'\r';
    if (u == 0xfffe || u == 0xffff)
        return false;
    // Both halves of a surrogate pair pass by finding each other.
    if (QChar::isHighSurrogate(u))
        return i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(u))
        return i > 0 && text[i - 1].isHighSurrogate();
    return true;
}

}

QString withoutXmlForbiddenCharacters(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isAllowed(text, i))
        ++i;
    if (i == text.size())
        return text;
    QString result = text.left(i);
    for (; i < text.size(); ++i) {
        if (isAllowed(text, i))
            result.append(text.at(i));
    }
    return result;
}

}
