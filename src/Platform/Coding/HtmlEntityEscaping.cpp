/*
 * Builds the escaped copy in one pass over the UTF-16 units, so text that already holds references
 * is escaped again: "&#38;" becomes "&#38;#38;".
 */
#include "Platform/Coding/HtmlEntityEscaping.h"

namespace kiteline {

namespace {

bool isEscaped(char16_t u)
{
    switch (u) {
    case u'!': case u'"': case u'$': case u'%': case u'&': case u'\'': case u'+': case u',':
    case u'<': case u'=': case u'>': case u'@': case u'[': case u']': case u'`': case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

}

QString escapingHtmlEntities(const QString& text)
{
    QString result;
    // Spare room for a few references; "&" grows from one unit to five, "{" to six ("&#123;").
    result.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (isEscaped(c.unicode())) {
            result.append(u"&#");
            result.append(QString::number(c.unicode()));
            result.append(u';');
        } else {
            result.append(c);
        }
    }
    return result;
}

}
