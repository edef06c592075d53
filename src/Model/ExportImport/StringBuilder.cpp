/*
 * Collects text in one string that grows in place; the appending methods for text return the
 * builder itself, so calls can be chained.
 */
#include "Model/ExportImport/StringBuilder.h"

#include <QTextBoundaryFinder>

namespace kiteline {

StringBuilder::StringBuilder(const QString& string)
    : m_stringValue(string)
{
}

qsizetype StringBuilder::count() const
{
    if (m_stringValue.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_stringValue);
    qsizetype clusters = 0;
    // The finder returns the end position of each cluster and -1 when none is left. An "e"
    // followed by a combining accent gives 2, then -1, and counts as one.
    while (finder.toNextBoundary() > 0)
        ++clusters;
    return clusters;
}

StringBuilder& StringBuilder::append(const QString& text)
{
    m_stringValue.append(text);
    return *this;
}

StringBuilder& StringBuilder::appendLine(const QString& text)
{
    m_stringValue.append(text);
    m_stringValue.append(u'\n');
    return *this;
}

StringBuilder& StringBuilder::clear()
{
    m_stringValue.clear();
    return *this;
}

StringBuilder operator+(const StringBuilder& left, const StringBuilder& right)
{
    return StringBuilder(left.stringValue() + right.stringValue());
}

}
