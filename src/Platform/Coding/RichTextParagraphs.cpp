/*
 * Splits an attributed string into paragraphs, each with its style, list place, marker and spans
 * of equally attributed text. One forward pass walks the characters and the attribute runs
 * together, so a run may cover several paragraphs and a paragraph several runs. List paragraphs
 * also fill a shared table of lists, where the first paragraph seen at a level sets that level's
 * marker and indents.
 */
#include "Platform/Coding/RichTextParagraphs.h"

#include "Platform/Values/TextList.h"

#include <QHash>

namespace kiteline {

namespace {

bool endsParagraph(QChar c)
{
    return c == u'\n' || c == QChar(0x2029);
}

// The marker between a leading tab and the next one; a marker is short and on one line.
qsizetype markerPrefixLength(const QString& string, qsizetype start, qsizetype end)
{
    constexpr qsizetype longestMarker = 16;
    if (start >= end || string.at(start) != u'\t')
        return 0;
    for (qsizetype i = start + 1; i < end && i <= start + 1 + longestMarker; ++i) {
        if (string.at(i) == u'\t')
            return i + 1 - start;
    }
    return 0;
}

// Levels no paragraph shows are indented by 20 points a level.
RichTextParagraphs::List newList()
{
    RichTextParagraphs::List list;
    for (int k = 0; k < RichTextParagraphs::levelCount; ++k)
        list.levels[k].firstLineHeadIndent = list.levels[k].headIndent = 20.0 * k;
    return list;
}

}

RichTextParagraphs::RichTextParagraphs(const AttributedText& text)
{
    const QString& string = text.string();
    const QList<AttributedText::Run>& runs = text.runs();
    QHash<const TextList*, int> listIndex;
    QList<std::array<bool, levelCount>> levelSeen;

    qsizetype runIndex = 0;
    qsizetype runStart = 0;
    qsizetype start = 0;
    while (start < string.size()) {
        qsizetype end = start;
        while (end < string.size() && !endsParagraph(string.at(end)))
            ++end;
        const qsizetype next = end < string.size() ? end + 1 : end;

        // Skips runs that end at or before this paragraph; one that reaches into it stays current,
        // even if it began in an earlier paragraph.
        while (runIndex < runs.size() && runStart + runs.at(runIndex).length <= start)
            runStart += runs.at(runIndex++).length;

        Paragraph paragraph;
        // The run holding the paragraph's first character decides the style; styles of later runs
        // in it are ignored.
        if (runIndex < runs.size() && runs.at(runIndex).attributes.paragraphStyle)
            paragraph.style = *runs.at(runIndex).attributes.paragraphStyle;

        qsizetype textStart = start;
        const TextListNesting& nesting = paragraph.style.textLists;
        if (!nesting.isEmpty()) {
            const TextList* outermost = nesting.outermost().get();
            // Lists are told apart by the address of their outermost TextList, so paragraphs with
            // other text between them still join the same entry.
            auto found = listIndex.find(outermost);
            if (found == listIndex.end()) {
                found = listIndex.insert(outermost, int(lists.size()));
                lists.append(newList());
                levelSeen.append(std::array<bool, levelCount> {});
            }
            paragraph.list = found.value();
            // Levels count from 0, and deeper nesting is clamped to the last level.
            paragraph.level = int(std::min<qsizetype>(nesting.size() - 1, levelCount - 1));
            if (const qsizetype prefix = markerPrefixLength(string, start, end)) {
                paragraph.marker = string.mid(start + 1, prefix - 2);
                textStart = start + prefix;
            }
            // Only paragraphs at their own level define it, so a deep one never walks its chain.
            if (nesting.size() <= levelCount && !levelSeen[paragraph.list][paragraph.level]) {
                levelSeen[paragraph.list][paragraph.level] = true;
                Level& level = lists[paragraph.list].levels[paragraph.level];
                // Without a marker in the text, the level shows the one its innermost list gives
                // its starting number.
                if (!paragraph.marker.isEmpty())
                    level.marker = paragraph.marker;
                else if (const auto inner = nesting.innermost())
                    level.marker = inner->markerForItemNumber(inner->startingItemNumber);
                level.firstLineHeadIndent = paragraph.style.firstLineHeadIndent;
                level.headIndent = paragraph.style.headIndent;
            }
        }

        qsizetype at = textStart;
        qsizetype spanRun = runIndex;
        qsizetype spanRunStart = runStart;
        while (at < end && spanRun < runs.size()) {
            const qsizetype runEnd = spanRunStart + runs.at(spanRun).length;
            if (runEnd <= at) {
                spanRunStart = runEnd;
                ++spanRun;
                continue;
            }
            // With runs of 4 and 3 over "ab\ncdef", the second paragraph gives the spans "c" and
            // "def".
            const qsizetype spanEnd = std::min(runEnd, end);
            paragraph.spans.append(Span { string.mid(at, spanEnd - at), runs.at(spanRun).attributes });
            at = spanEnd;
        }
        // False only for a last paragraph without a terminator; a final terminator adds no empty
        // paragraph after it.
        paragraph.isEnded = end < string.size();
        paragraphs.append(std::move(paragraph));
        start = next;
    }
}

}
