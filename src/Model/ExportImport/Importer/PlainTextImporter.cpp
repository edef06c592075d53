#include "Model/ExportImport/Importer/PlainTextImporter.h"

#include <QTextBoundaryFinder>

#include <deque>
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
    explicit Characters(QStringView line)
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
            m_finder.emplace(QTextBoundaryFinder::Grapheme, m_line.data(), m_line.size());
        m_finder->setPosition(at);
        const qsizetype boundary = m_finder->toNextBoundary();
        return boundary < 0 ? m_line.size() : boundary;
    }

    // A character is whitespace when its first code point is.
    bool isWhitespace(qsizetype at) const { return m_line.at(at).isSpace(); }

private:
    QStringView m_line;
    std::optional<QTextBoundaryFinder> m_finder;
};

// The line from its first character that is neither whitespace nor a newline; trailing blanks stay.
QStringView leadingTrimmed(QStringView line)
{
    Characters characters(line);
    qsizetype at = 0;
    while (at < line.size() && characters.isWhitespace(at))
        at = characters.end(at);
    return line.mid(at);
}

bool hasNonWhitespace(QStringView line)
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

// A line as a view of the text, which it must not outlive, with the length of its leading run of
// tabs and blanks and of the run of its first character.
struct LineView {
    QStringView text;
    qsizetype blanks;
    qsizetype sameAsFirst;
};

// One pass: the indentation is read on the way to each line's end, as deep outlines are mostly
// indentation.
QList<LineView> splitLines(const QString& text, bool lineSeparatorEndsLine)
{
    QList<LineView> lines;
    const QStringView all(text);
    const qsizetype size = all.size();
    qsizetype start = 0;
    while (true) {
        qsizetype i = start;
        const char16_t first = i < size ? all.at(i).unicode() : 0;
        while (i < size && all.at(i).unicode() == first && (first == u'\t' || first == u' '))
            ++i;
        const qsizetype sameAsFirst = i - start;
        while (i < size && (all.at(i).unicode() == u'\t' || all.at(i).unicode() == u' '))
            ++i;
        const qsizetype blanks = i - start;
        while (i < size) {
            const char16_t c = all.at(i).unicode();
            if (isNewline(c) && (lineSeparatorEndsLine || c != lineSeparator))
                break;
            ++i;
        }
        lines.append({ all.mid(start, i - start), blanks, sameAsFirst });
        if (i >= size)
            break;
        start = i + 1;
    }
    return lines;
}

// The line without the bullet cleanedTitle takes away, or none when it takes none.
std::optional<QString> withoutBullet(QStringView line)
{
    Characters characters(line);
    for (qsizetype at = 0; at < line.size();) {
        const qsizetype end = characters.end(at);
        if (characters.isWhitespace(at)) {
            at = end;
            continue;
        }
        if (end == at + 1 && isBullet(line.at(at).unicode()))
            return line.left(at).toString().append(line.mid(end));
        return std::nullopt;
    }
    return std::nullopt;
}

int indentLevelOf(QStringView line)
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

// What the parse reads of a line: its level, its title, and whether it counts at all.
struct ReadLine {
    bool kept;
    int level;
    QStringView title;
};

// The common line, indented by tabs or blanks and starting with a character below the combining
// marks that is neither whitespace nor a bullet, is read in one pass over its indentation; such a
// line has no bullet to drop, every character of its indentation stands alone, and its title starts
// right after. Any other line is read by the general rules.
std::optional<ReadLine> readPlainLine(const LineView& line)
{
    const qsizetype at = line.blanks;
    if (at == line.text.size())
        return std::nullopt;
    const char16_t c = line.text.at(at).unicode();
    if (c >= 0x0300 || QChar::isSpace(c) || isBullet(c))
        return std::nullopt;
    return ReadLine { true, int(line.sameAsFirst), line.text.mid(at) };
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
    return withoutBullet(line).value_or(line);
}

int PlainTextImporter::indentLevel(const QString& line)
{
    return indentLevelOf(line);
}

QList<Node> PlainTextImporter::nodes(const QString& text, LineSeparators lineSeparators) const
{
    // Lines are read as views of the text; only a line that loses its bullet is copied, and kept.
    const bool breaksTitles = lineSeparators == LineSeparators::breakTitles;
    const QList<LineView> lines = splitLines(text, !breaksTitles);
    std::deque<QString> cleaned;
    QList<ReadLine> read;
    read.reserve(lines.size());
    QStringView firstLine;
    for (const LineView& view : lines) {
        const QStringView line = view.text;
        QStringView clean = line;
        if (const std::optional<ReadLine> plain = readPlainLine(view)) {
            read.append(*plain);
        } else {
            if (std::optional<QString> withoutIt = withoutBullet(line)) {
                cleaned.push_back(std::move(*withoutIt));
                clean = cleaned.back();
            }
            read.append({ hasNonWhitespace(clean), indentLevelOf(clean), leadingTrimmed(clean) });
        }
        if (read.size() == 1)
            firstLine = clean;
    }
    if (read.size() == 1 && firstLine.isEmpty())
        return {};

    QList<qsizetype> kept;
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read.at(i).kept)
            kept.append(i);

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
        const int level = read.at(kept.at(i)).level;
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
        node.title = read.at(kept.at(i)).title.toString();
        if (breaksTitles)
            node.title.replace(QChar(lineSeparator), u'\n');
        if (parent)
            forest[parents.at(i)].childrenUIDs.append(node.uid);
        forest.append(std::move(node));
    }
    return forest;
}

}
