/*
 * Rewrites Markdown line by line, turning headings into tab-indented titles and copying other
 * lines, with each line's own ending kept.
 */
#include "Model/ExportImport/Importer/MarkdownOutline.h"

#include <QStringView>

namespace kiteline {

namespace {

// The heading's level and title, or level 0 for a line that is no heading.
std::pair<qsizetype, QStringView> heading(QStringView line)
{
    // For "  ## Plan" the marks start at 2 and end at 4, giving level 2; the one blank after them
    // is skipped and the title is "Plan", which comes out behind one tab. A lone "#" is a heading
    // with an empty title.
    qsizetype at = 0;
    while (at < line.size() && at < 3 && line[at] == u' ')
        ++at;
    const qsizetype marks = at;
    while (at < line.size() && line[at] == u'#')
        ++at;
    const qsizetype level = at - marks;
    if (level == 0)
        return { 0, {} };
    if (at < line.size() && line[at] != u' ' && line[at] != u'\t')
        return { 0, {} }; // "#hashtag" is text
    if (at < line.size())
        ++at;
    return { level, line.mid(at) };
}

}

QString markdownOutlineText(const QString& markdown)
{
    QString text;
    text.reserve(markdown.size());
    qsizetype start = 0;
    // The bound is inclusive, so text ending in a newline gives one last empty line, which adds
    // nothing.
    while (start <= markdown.size()) {
        qsizetype end = markdown.indexOf(u'\n', start);
        if (end < 0)
            end = markdown.size();
        QStringView line = QStringView(markdown).mid(start, end - start);
        const bool carriageReturn = line.endsWith(u'\r');
        if (carriageReturn)
            line.chop(1);
        const auto [level, title] = heading(line);
        if (level > 0) {
            text.append(QString(level - 1, u'\t'));
            text.append(title);
        } else {
            text.append(line);
        }
        if (carriageReturn)
            text.append(u'\r');
        if (end < markdown.size())
            text.append(u'\n');
        start = end + 1;
    }
    return text;
}

}
