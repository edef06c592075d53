/*
 * Walks the text from one word boundary to the next and appends each segment in lower case, with
 * the first character raised where a word starts.
 */
#include "Platform/Values/Capitalized.h"

#include <QTextBoundaryFinder>

namespace kiteline {

QString capitalized(const QString& text)
{
    QString result;
    result.reserve(text.size());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.toStart();
    qsizetype start = 0;
    bool startsWord = words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
    // No further boundary gives -1, which ends the loop.
    for (qsizetype end = words.toNextBoundary(); end > start; end = words.toNextBoundary()) {
        const QString segment = text.mid(start, end - start);
        if (startsWord) {
            // The word's first character, a surrogate pair included.
            const qsizetype first = segment.at(0).isHighSurrogate() && segment.size() > 1 ? 2 : 1;
            // Upper case can be longer than its source ("ß" gives "SS"), so the result's length
            // may differ from the text's.
            result.append(segment.left(first).toUpper());
            result.append(segment.mid(first).toLower());
        } else {
            result.append(segment.toLower());
        }
        startsWord = words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
        start = end;
    }
    if (start < text.size())
        result.append(text.mid(start).toLower());
    return result;
}

}
