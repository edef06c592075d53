#include "Model/ExportImport/Importer/PlainTextImporter.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <bit>
#include <cstdint>
#include <cstring>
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
    QString title;
};

// The common line, indented by tabs or blanks and starting with a character below the combining
// marks that is neither whitespace nor a bullet, is read in one pass over its indentation; such a
// line has no bullet to drop, every character of its indentation stands alone, and its title starts
// right after. Any other line is read by the general rules.
bool isPlainTitleStart(char16_t c)
{
    return c < 0x0300 && !QChar::isSpace(c) && !isBullet(c);
}

// The lines of an outline as they are read, and the forest they make.
class OutlineReading {
public:
    explicit OutlineReading(bool breaksTitles)
        : m_breaksTitles(breaksTitles)
    {
    }

    // A line that isPlainTitleStart tells apart: its level is the run of its first character.
    void addPlain(int level, QString title) { m_read.append({ true, level, std::move(title) }); }

    // Any line, by the general rules.
    void add(QStringView line)
    {
        QStringView clean = line;
        std::optional<QString> withoutIt = withoutBullet(line);
        if (withoutIt)
            clean = *withoutIt;
        const bool kept = hasNonWhitespace(clean);
        if (m_read.isEmpty())
            m_firstLineEmpty = clean.isEmpty();
        m_read.append({ kept, indentLevelOf(clean), kept ? leadingTrimmed(clean).toString() : QString() });
    }

    QList<Node> forest()
    {
        if (m_read.size() == 1 && m_firstLineEmpty)
            return {};

        QList<qsizetype> kept;
        for (qsizetype i = 0; i < m_read.size(); ++i)
            if (m_read.at(i).kept)
                kept.append(i);

        const NodeStyle style = PlainTextImporter::importStyle();
        if (kept.isEmpty()) {
            // Text without a single non-blank line still makes one node.
            return { importedNode(std::nullopt, style) };
        }

        // Lines come in pre-order, so a line's parent is the nearest open line of a lower level.
        // The first line of each tree is measured against level 0, whatever its indentation.
        struct Open {
            qsizetype line;
            int level;
        };
        QList<qsizetype> parents(kept.size(), -1);
        QList<Open> open;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const int level = m_read.at(kept.at(i)).level;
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
            node.title = std::move(m_read[kept.at(i)].title);
            if (m_breaksTitles)
                node.title.replace(QChar(lineSeparator), u'\n');
            if (parent)
                forest[parents.at(i)].childrenUIDs.append(node.uid);
            forest.append(std::move(node));
        }
        return forest;
    }

private:
    bool m_breaksTitles;
    QList<ReadLine> m_read;
    bool m_firstLineEmpty = false;
};

// UTF-8 read on its bytes. Tabs, blanks and newlines below U+0080 are single bytes that occur in
// no other character's encoding; the other newlines are U+0085 (C2 85) and U+2028 and U+2029
// (E2 80 A8, E2 80 A9). Valid UTF-8 split at whole characters gives valid pieces, and valid pieces
// joined are valid, so decoding the pieces between them finds an error exactly when decoding the
// whole text would.
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

// The length of the run of `c` that starts `bytes`, a word at a time: a deep line's indentation
// is most of the file.
qsizetype runLength(QByteArrayView bytes, char c)
{
    const qsizetype size = bytes.size();
    const char* data = bytes.data();
    const std::uint64_t pattern = 0x0101010101010101ULL * std::uint8_t(c);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (const std::uint64_t differs = word ^ pattern) {
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                                       : std::countl_zero(differs);
            return i + bit / 8;
        }
    }
    while (i < size && data[i] == c)
        ++i;
    return i;
}

// The length of the newline that starts `bytes`, 0 for none. One cut off by the end of the bytes
// is none yet: its line then runs to the end, and is read again once more bytes are in.
int newlineLength(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return std::uint8_t(bytes.at(i)); };
    const std::uint8_t first = byte(0);
    if (first >= 0x0a && first <= 0x0d)
        return 1;
    if (first == 0xc2)
        return bytes.size() >= 2 && byte(1) == 0x85 ? 2 : 0;
    if (first == 0xe2)
        return bytes.size() >= 3 && byte(1) == 0x80 && (byte(2) == 0xa8 || byte(2) == 0xa9) ? 3 : 0;
    return 0;
}

// A line of UTF-8 at the start of some bytes.
struct Utf8Line {
    qsizetype size;        // without its newline
    qsizetype newline;     // the newline's length, 0 at the end of the text
    qsizetype blanks;      // the leading run of tabs and blanks
    qsizetype sameAsFirst; // the leading run of the first character, when that is a tab or blank
};

// The line that starts `bytes`, or none when it may go on in bytes still to come.
std::optional<Utf8Line> utf8Line(QByteArrayView bytes, bool complete)
{
    const qsizetype size = bytes.size();
    const char first = size > 0 ? bytes.at(0) : 0;
    qsizetype i = first == '\t' || first == ' ' ? runLength(bytes, first) : 0;
    const qsizetype sameAsFirst = i;
    while (i < size && (bytes.at(i) == '\t' || bytes.at(i) == ' '))
        ++i;
    const qsizetype blanks = i;
    for (; i < size; ++i) {
        const std::uint8_t c = std::uint8_t(bytes.at(i));
        if (c > 0x0d && c != 0xc2 && c != 0xe2)
            continue;
        const int newline = newlineLength(bytes.sliced(i));
        if (newline > 0)
            return Utf8Line { i, newline, blanks, sameAsFirst };
    }
    if (!complete)
        return std::nullopt;
    return Utf8Line { size, 0, blanks, sameAsFirst };
}

// The text of some UTF-8, or none when it is not UTF-8. The decoder drops a byte-order mark that
// starts what it decodes; only the text's first is dropped, so the others are put back.
std::optional<QString> decodedUtf8(QByteArrayView bytes)
{
    qsizetype marks = 0;
    while (bytes.sliced(3 * marks).startsWith(byteOrderMark))
        ++marks;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes.sliced(3 * marks));
    if (decoder.hasError())
        return std::nullopt;
    if (marks > 0)
        text.prepend(QString(marks, QChar(0xfeff)));
    return text;
}

// Reads one line of UTF-8 into the outline; false when it is not UTF-8.
bool readUtf8Line(QByteArrayView bytes, const Utf8Line& line, OutlineReading& reading)
{
    const QByteArrayView text = bytes.first(line.size);
    // Only a title that starts in ASCII is told apart on the bytes.
    if (line.blanks < line.size && std::uint8_t(text.at(line.blanks)) < 0x80
        && isPlainTitleStart(std::uint8_t(text.at(line.blanks)))) {
        std::optional<QString> title = decodedUtf8(text.sliced(line.blanks));
        if (!title)
            return false;
        reading.addPlain(int(line.sameAsFirst), std::move(*title));
        return true;
    }
    const std::optional<QString> decoded = decodedUtf8(text);
    if (!decoded)
        return false;
    reading.add(*decoded);
    return true;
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
    const bool breaksTitles = lineSeparators == LineSeparators::breakTitles;
    OutlineReading reading(breaksTitles);
    for (const LineView& line : splitLines(text, !breaksTitles)) {
        if (line.blanks < line.text.size() && isPlainTitleStart(line.text.at(line.blanks).unicode()))
            reading.addPlain(int(line.sameAsFirst), line.text.sliced(line.blanks).toString());
        else
            reading.add(line.text);
    }
    return reading.forest();
}

std::optional<QList<Node>> PlainTextImporter::nodesFromUtf8(QIODevice& device) const
{
    OutlineReading reading(false);
    // Lines are read where they lie in the buffer; a line still open at its end moves to its
    // start before the next read, and a line longer than the buffer doubles it.
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    qsizetype start = 0;
    qsizetype filled = 0;
    bool complete = false;
    bool markChecked = false;
    bool valid = true;
    while (!complete) {
        if (filled == buffer.size()) {
            if (start == 0)
                buffer.resize(buffer.size() * 2);
            else
                std::memmove(buffer.data(), buffer.constData() + start, filled - start);
            filled -= start;
            start = 0;
        }
        const qint64 read = device.read(buffer.data() + filled, buffer.size() - filled);
        if (read < 0)
            return std::nullopt;
        complete = read == 0;
        filled += read;
        if (!markChecked) {
            if (filled < 3 && !complete)
                continue;
            if (QByteArrayView(buffer).first(filled).startsWith(byteOrderMark))
                start = 3;
            markChecked = true;
        }
        // After an error the rest is still read, so that a failing device is told first.
        if (!valid) {
            start = filled;
            continue;
        }
        while (true) {
            const QByteArrayView rest(buffer.constData() + start, filled - start);
            const std::optional<Utf8Line> line = utf8Line(rest, complete);
            if (!line)
                break;
            if (!readUtf8Line(rest, *line, reading)) {
                valid = false;
                start = filled;
                break;
            }
            if (line->newline == 0)
                break;
            start += line->size + line->newline;
        }
    }
    if (!valid)
        return std::nullopt;
    return reading.forest();
}

}
