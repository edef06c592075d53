#include "Model/ExportImport/Importer/PlainTextImporter.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace kiteline {

namespace {

constexpr char16_t lineSeparator = 0x2028;

bool isNewline(char16_t c)
{
    return (c >= 0x0a && c <= 0x0d) || c == 0x85 || c == lineSeparator || c == 0x2029;
}

bool isBullet(char16_t c)
{
    switch (c) {
    case 0x2022:
    case u'-':
    case u'*':
    case 0x2023:
    case 0x25e6:
    case 0x2043:
    case 0x2219:
        return true;
    default:
        return false;
    }
}

// The user-perceived characters of one line, walked from its start.
class Characters {
public:
    explicit Characters(const QString& line)
        : m_line(line)
    {
    }

    // Where the character starting at `at` ends.
    qsizetype end(qsizetype at)
    {
        if (at + 1 >= m_line.size())
            return m_line.size();
        // Below U+0300 nothing joins the character before it, so most text needs no rules.
        const char16_t next = m_line.at(at + 1).unicode();
        if (next < 0x0300 && !m_line.at(at).isSurrogate())
            return at + 1;
        if (!m_finder)
            m_finder.emplace(QTextBoundaryFinder::Grapheme, m_line);
        m_finder->setPosition(at);
        const qsizetype boundary = m_finder->toNextBoundary();
        return boundary < 0 ? m_line.size() : boundary;
    }

    // A character is whitespace when its first code point is.
    bool isWhitespace(qsizetype at) const { return m_line.at(at).isSpace(); }

private:
    const QString& m_line;
    std::optional<QTextBoundaryFinder> m_finder;
};

// The line from its first character that is neither whitespace nor a newline; trailing blanks stay.
QString leadingTrimmed(const QString& line)
{
    Characters characters(line);
    qsizetype at = 0;
    while (at < line.size() && characters.isWhitespace(at))
        at = characters.end(at);
    return line.mid(at);
}

bool hasNonWhitespace(const QString& line)
{
    for (const QChar c : line)
        if (!c.isSpace())
            return true;
    return false;
}

// A record of the node defaults with the next id: the counter moves once per node.
Node importedNode(std::optional<NodeID> parentUID, const NodeStyle& style)
{
    Node node;
    node.uid = nextNodeUID();
    node.parentUID = parentUID;
    node.style = style;
    return node;
}

QList<QString> splitLines(const QString& text, bool lineSeparatorEndsLine)
{
    QList<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isNewline(c) && (lineSeparatorEndsLine || c != lineSeparator)) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

}

NodeStyle PlainTextImporter::importStyle()
{
    NodeStyle style;
    style.borderWidth = StrokeThickness::medium;
    style.borderColor = Color::black();
    style.fillColor = Color::white();
    style.borderStyle = StrokeStyle::solid;
    style.branchColor = Color::black();
    style.branchStyle = StrokeStyle::solid;
    style.branchWidth = StrokeThickness::medium;
    style.textColor = Color::black();
    style.textAlignment = 2; // centre
    style.font = Font::system(32.0);
    style.userOverrides = {};
    style.isUnderlined = false;
    style.isStrikeThrough = false;
    style.imagePosition = ImagePosition::trailing;
    return style;
}

QString PlainTextImporter::cleanedTitle(const QString& line)
{
    Characters characters(line);
    for (qsizetype at = 0; at < line.size();) {
        const qsizetype end = characters.end(at);
        if (characters.isWhitespace(at)) {
            at = end;
            continue;
        }
        if (end == at + 1 && isBullet(line.at(at).unicode()))
            return line.left(at) + line.mid(end);
        return line;
    }
    return line;
}

int PlainTextImporter::indentLevel(const QString& line)
{
    if (line.isEmpty())
        return 0;
    const QChar first = line.at(0);
    if (first == u'\t' || first == u' ') {
        // A tab never joins what follows it; a blank followed by a combining mark is no blank.
        Characters characters(line);
        int level = 0;
        for (qsizetype at = 0; at < line.size() && line.at(at) == first;) {
            const qsizetype end = characters.end(at);
            if (end != at + 1)
                break;
            ++level;
            at = end;
        }
        return level;
    }
    if (first == u'-') {
        Characters characters(line);
        return characters.end(0) == 1 ? 1 : 0;
    }
    return 0;
}

QList<Node> PlainTextImporter::nodes(const QString& text, LineSeparators lineSeparators) const
{
    const bool breaksTitles = lineSeparators == LineSeparators::breakTitles;
    QList<QString> lines = splitLines(text, !breaksTitles);
    for (QString& line : lines)
        line = cleanedTitle(line);
    if (lines.size() == 1 && lines.constFirst().isEmpty())
        return {};

    QList<QString> kept;
    for (const QString& line : std::as_const(lines))
        if (hasNonWhitespace(line))
            kept.append(line);
    lines.clear();

    const NodeStyle style = importStyle();
    if (kept.isEmpty()) {
        // Text without a single non-blank line still makes one node.
        return { importedNode(std::nullopt, style) };
    }

    // Lines come in pre-order, so a line's parent is the nearest open line of a lower level. The
    // first line of each tree is measured against level 0, whatever its indentation.
    struct Open {
        qsizetype line;
        int level;
    };
    QList<qsizetype> parents(kept.size(), -1);
    QList<Open> open;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const int level = indentLevel(kept.at(i));
        while (!open.isEmpty() && level <= open.constLast().level)
            open.removeLast();
        if (open.isEmpty()) {
            open.append({ i, 0 });
            continue;
        }
        parents[i] = open.constLast().line;
        open.append({ i, level });
    }

    QList<Node> forest;
    forest.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const std::optional<NodeID> parent
            = parents.at(i) >= 0 ? std::optional<NodeID>(forest.at(parents.at(i)).uid) : std::nullopt;
        Node node = importedNode(parent, style);
        node.title = leadingTrimmed(kept.at(i));
        if (breaksTitles)
            node.title.replace(QChar(lineSeparator), u'\n');
        if (parent)
            forest[parents.at(i)].childrenUIDs.append(node.uid);
        forest.append(std::move(node));
    }
    return forest;
}

}
