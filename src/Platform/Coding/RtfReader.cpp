/*
 * Turns RTF bytes into plain text in one pass, with a stack of group states in place of recursion.
 * Literal and hexadecimal bytes wait in a queue to be decoded together, and the decoded text then
 * passes a filter that drops whatever belongs to a skipped, font table or hidden group. The filter
 * looks at the state on top of the stack, so queued bytes must be flushed before that state
 * changes. Paragraph bounds are noted while the text grows, and a last step rewrites paragraphs
 * that look like list items once all their indents are known.
 */
#include "Platform/Coding/RtfReader.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <iconv.h>

#include <algorithm>
#include <array>

namespace kiteline {

namespace {

// Word processors know nine list levels.
constexpr int deepestListLevel = 8;

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9f); 0 marks an unused byte.
constexpr std::array<char16_t, 32> cp1252High = { 0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc,
    0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178 };

// The code page of a font's character set (\fcharset); none for "the document's own".
std::optional<int> codePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return std::nullopt;
    }
}

// Bytes of one code page to text: Windows-1252 and Latin-1 built in, UTF-8 through Qt, the rest
// through the C library's converters (Latin-1 when it has none for the page).
class CodePageDecoder {
public:
    // The converters are raw handles owned by this object, so a copy of it would close them twice.
    // Pages the library could not open are cached as -1 and must not be closed.
    ~CodePageDecoder()
    {
        for (const iconv_t converter : std::as_const(m_converters))
            if (converter != iconv_t(-1))
                iconv_close(converter);
    }

    QString decode(const QByteArray& bytes, int codePage)
    {
        if (codePage == 65001)
            return QString::fromUtf8(bytes);
        if (codePage == 1252 || codePage == 0) {
            QString text;
            text.reserve(bytes.size());
            for (const char byte : bytes) {
                const auto b = quint8(byte);
                const char16_t mapped = b >= 0x80 && b < 0xa0 ? cp1252High[b - 0x80] : char16_t(b);
                text.append(QChar(mapped ? mapped : char16_t(0xfffd)));
            }
            return text;
        }
        if (codePage == 28591 || codePage == 20127)
            return QString::fromLatin1(bytes);
        const iconv_t converter = converterFor(codePage);
        if (converter == iconv_t(-1))
            return QString::fromLatin1(bytes);

        // The cached converter may still hold shift state from an earlier run; this call puts it
        // back into its initial state.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        QByteArray in = bytes;
        // Four bytes of room for each input byte cover the three of a replacement character, and
        // the extra 16 keep very short runs clear of the limit tested in the loop.
        QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
        char* inPointer = in.data();
        size_t inLeft = size_t(in.size());
        char* outPointer = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            // On failure iconv leaves the pointers at the first byte it could not convert, with
            // everything before it already written.
            if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1))
                break;
            if (outLeft < 4)
                break;
            // A byte the page does not know stands for itself as a replacement character.
            ++inPointer;
            // Just one byte is passed over, so the second byte of a broken pair gets its own
            // chance. A lead byte cut off at the end of the run gives one replacement character.
            --inLeft;
            const char replacement[] = "\xef\xbf\xbd";
            std::copy(replacement, replacement + 3, outPointer);
            outPointer += 3;
            outLeft -= 3;
        }
        return QString::fromUtf8(out.constData(), qsizetype(outPointer - out.constData()));
    }

private:
    // Opens a page's converter once and remembers failures as well, so a page the library lacks is
    // not looked up again for the next run of bytes.
    iconv_t converterFor(int codePage)
    {
        const auto found = m_converters.constFind(codePage);
        if (found != m_converters.cend())
            return found.value();
        const QByteArray name = codePage == 10000 ? QByteArray("MACINTOSH") : "CP" + QByteArray::number(codePage);
        const iconv_t converter = iconv_open("UTF-8", name.constData());
        m_converters.insert(codePage, converter);
        return converter;
    }

    QHash<int, iconv_t> m_converters;
};

// A font table is kept apart from other skipped content because its control words still have to be
// read for the code pages.
enum class Destination { text, fontTable, skipped };

// What a group passes on to the groups inside it. Opening a group copies the state on top of the
// stack and closing one drops the copy, so a change made inside braces ends with them.
struct GroupState {
    Destination destination = Destination::text;
    int unicodeSkip = 1;
    int font = -1;
    int listLevel = 0;
    int listOverride = 0;
    // The number given to \li. It is only compared with the indents of other paragraphs, so its
    // unit does not matter.
    int leftIndent = 0;
    bool hidden = false;
};

bool isBulletMarker(char16_t c)
{
    switch (c) {
    case 0x2022: // bullet
    case 0x25e6: // white bullet
    case 0x2023: // triangular bullet
    case 0x2043: // hyphen bullet
    case 0x2219: // bullet operator
    case 0x00b7: // middle dot, the Symbol font's bullet
    case 0xf0b7: // the Symbol font's bullet by its private code
    case 0x25aa: // small black square
    case 0x25a0: // black square
    case 0x25cf: // black circle
    case 0x25cb: // white circle
    case u'-':
    case 0x2010: // hyphen
    case 0x2013: // en dash
        return true;
    default:
        return false;
    }
}

// The length of a list marker and the tab after it at the start of the text ("•\t", "–\t",
// "12.\t", "3)\t"), or 0 when the text starts with none.
qsizetype listMarkerLength(QStringView text)
{
    if (text.size() >= 2 && isBulletMarker(text[0].unicode()) && text[1] == u'\t')
        return 2;
    // The loop may read a tenth digit, and that is what tells a number that is too long from one
    // of exactly nine digits.
    constexpr qsizetype longestNumber = 9;
    qsizetype digits = 0;
    while (digits < text.size() && digits <= longestNumber && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    // The size test keeps the reads below inside the text: "12." has two digits but size 3, less
    // than 4, and gives 0, while "12.\t" passes and gives 4.
    if (digits == 0 || digits > longestNumber || digits + 2 > text.size())
        return 0;
    if ((text[digits] == u'.' || text[digits] == u')') && text[digits + 1] == u'\t')
        return digits + 2;
    return 0;
}

// Words that open a destination whose content is no part of the text.
const QSet<QByteArray>& skippedDestinations()
{
    // "fldrslt", the shown result of a field, is not in the set, so its text is kept while that of
    // "fldinst" is dropped.
    static const QSet<QByteArray> words {
        "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "listtable", "listoverridetable", "fldinst", "listtext", "pntext",
        "pntxta", "pntxtb", "footnote", "annotation", "atnid", "atnauthor", "atnref", "atndate", "bkmkstart",
        "bkmkend", "themedata", "colorschememapping", "datastore", "latentstyles", "xmlnstbl", "rsidtbl",
        "generator", "filetbl", "revtbl", "nonshppict", "shprslt", "shpinst", "mmathPr", "xe", "tc", "txe", "rxe",
        "private", "userprops", "docvar", "template", "password", "protusertbl", "fchars", "lchars", "ftnsep",
        "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "background", "objdata", "blipuid", "passwordhash",
        "wgrffmtfilter", "pgdsctbl", "listpicture", "operator", "creatim", "revtim", "printim", "buptim",
    };
    return words;
}

class Reader {
public:
    explicit Reader(const QByteArray& rtf)
        : m_rtf(rtf)
    {
    }

    // Returns none at once when the opening is wrong, but also drops text already collected when
    // groups nest too deeply. Input that ends with groups still open is no failure: what was read
    // up to there is returned.
    std::optional<QString> read()
    {
        qsizetype start = 0;
        while (start < m_rtf.size() && isBlank(m_rtf[start]))
            ++start;
        if (!m_rtf.mid(start, 5).startsWith("{\\rtf"))
            return std::nullopt;
        m_position = start;

        while (m_position < m_rtf.size()) {
            const char c = m_rtf[m_position];
            if (c == '{') {
                ++m_position;
                // The waiting bytes belong to the outer group, and an unfinished count of fallback
                // characters does not reach past a brace.
                flushBytes();
                m_pendingSkip = 0;
                if (m_stack.size() >= rtfGroupDepthLimit)
                    return std::nullopt;
                m_stack.append(m_stack.isEmpty() ? GroupState() : m_stack.constLast());
                m_atGroupStart = true;
                continue;
            }
            if (c == '}') {
                ++m_position;
                // The group that is closing still decides whether its last bytes count, so they go
                // out before its state is removed.
                flushBytes();
                m_pendingSkip = 0;
                if (!m_stack.isEmpty())
                    m_stack.removeLast();
                if (m_stack.isEmpty())
                    break; // the document's own group has ended
                m_atGroupStart = false;
                continue;
            }
            if (m_stack.isEmpty()) {
                ++m_position; // nothing outside the document's group counts
                continue;
            }
            if (c == '\\') {
                controlSequence();
                m_atGroupStart = false;
                continue;
            }
            ++m_position;
            // A raw line break in the source is only layout: it neither counts as a fallback
            // character nor splits the bytes of a pair.
            if (c == '\r' || c == '\n')
                continue;
            if (consumePendingSkip())
                continue;
            m_atGroupStart = false;
            if (c == '\t') {
                flushBytes();
                text(QStringLiteral("\t"));
            } else if (quint8(c) >= 0x20) {
                // The cast in the test keeps bytes from 0x80 up, which are negative where char is
                // signed. Other control bytes are dropped here.
                queueByte(c);
            }
        }
        // Input cut off inside the document may still have bytes waiting here, and a last
        // paragraph without \par has not been closed. After a regular end the queue is already
        // empty, so the empty stack is not touched.
        flushBytes();
        closeParagraph();
        return indentedListText();
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    GroupState& state() { return m_stack.last(); }

    // A font's page of 1252 counts as no more than a default and gives way to the document's page:
    // with \ansicpg1251, text in a font of \fcharset0 is read as 1251.
    int currentCodePage() const
    {
        const int font = m_stack.constLast().font;
        const auto charset = m_fontCodePages.constFind(font);
        if (charset != m_fontCodePages.cend())
            return charset.value() == 1252 ? m_documentCodePage : charset.value();
        return m_documentCodePage;
    }

    // After a Unicode escape its fallback characters are passed over: each text byte, escaped
    // byte or control word counts as one.
    bool consumePendingSkip()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    // Bytes are decoded together, so a double-byte page's pairs stay pairs.
    void queueByte(char byte)
    {
        const int codePage = currentCodePage();
        if (!m_bytes.isEmpty() && codePage != m_bytesCodePage)
            flushBytes();
        m_bytes.append(byte);
        m_bytesCodePage = codePage;
    }

    // In page 932, \'82\'a0 puts two bytes in the queue, and decoding them in one call gives the
    // single character U+3042. Bytes from skipped groups are decoded as well and dropped in
    // text().
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        text(m_decoder.decode(bytes, m_bytesCodePage));
    }

    // The first characters let through open a paragraph. Its indent and list state are taken at
    // that moment, so a \ls or \li that comes later in the same paragraph has no effect on it.
    void text(const QString& characters)
    {
        if (characters.isEmpty())
            return;
        const GroupState& current = m_stack.constLast();
        if (current.destination != Destination::text || current.hidden)
            return;
        if (!m_paragraphStarted) {
            m_paragraphStarted = true;
            m_paragraph = { m_text.size(), 0, current.leftIndent, current.listOverride > 0 };
            // Level 0 gets no tab, level 2 gets two.
            if (current.listOverride > 0)
                m_text.append(QString(current.listLevel, u'\t'));
        }
        m_text.append(characters);
    }

    // A \par in a header or in hidden text must not break a line of the result. An empty paragraph
    // was never opened, yet still adds its line end.
    void endParagraph()
    {
        const GroupState& current = m_stack.constLast();
        if (current.destination != Destination::text || current.hidden)
            return;
        closeParagraph();
        m_text.append(u'\n');
    }

    // Called before the line end is added, so the range covers the paragraph's characters alone.
    // Paragraphs with a list override already have their tabs and are not searched for a marker.
    void closeParagraph()
    {
        if (!m_paragraphStarted)
            return;
        m_paragraphStarted = false;
        m_paragraph.end = m_text.size();
        if (!m_paragraph.hasListTable && listMarkerLength(QStringView(m_text).sliced(m_paragraph.start,
                                             m_paragraph.end - m_paragraph.start)) > 0)
            m_markedParagraphs.append(m_paragraph);
    }

    // Paragraphs without a list table entry that start with a marker and a tab are list items too
    // (pandoc and many word processors write lists so): the marker and its tab give way to one tab
    // per level, the level being the rank of the paragraph's left indent among those of all such
    // paragraphs, smallest first.
    QString indentedListText() const
    {
        if (m_markedParagraphs.isEmpty())
            return m_text;
        QList<int> indents;
        indents.reserve(m_markedParagraphs.size());
        for (const Paragraph& paragraph : m_markedParagraphs)
            indents.append(paragraph.leftIndent);
        // Sorted and without repeats, the place of an indent in this list is its level: indents
        // 720, 1440 and 720 leave 720 and 1440, so the three paragraphs get levels 0, 1 and 0.
        std::sort(indents.begin(), indents.end());
        indents.erase(std::unique(indents.begin(), indents.end()), indents.end());

        QString text;
        text.reserve(m_text.size());
        // Everything before this position has been dealt with. The marked paragraphs were noted in
        // reading order and do not overlap, so the slice up to the next one cannot have a negative
        // length.
        qsizetype copied = 0;
        for (const Paragraph& paragraph : m_markedParagraphs) {
            const QStringView content = QStringView(m_text).sliced(paragraph.start, paragraph.end - paragraph.start);
            const qsizetype rank
                = std::lower_bound(indents.cbegin(), indents.cend(), paragraph.leftIndent) - indents.cbegin();
            text.append(QStringView(m_text).sliced(copied, paragraph.start - copied));
            // For "•\tA" at 720 and "•\tB" at 1440 the result is "A" and "\tB". Ranks past 8 stay
            // at eight tabs.
            text.append(QString(std::min<qsizetype>(rank, deepestListLevel), u'\t'));
            copied = paragraph.start + listMarkerLength(content);
        }
        text.append(QStringView(m_text).sliced(copied));
        return text;
    }

    void controlSequence()
    {
        ++m_position; // the backslash
        if (m_position >= m_rtf.size())
            return;
        const char first = m_rtf[m_position];
        if (!isLetter(first)) {
            ++m_position;
            controlSymbol(first);
            return;
        }

        const qsizetype wordStart = m_position;
        while (m_position < m_rtf.size() && isLetter(m_rtf[m_position]) && m_position - wordStart < 32)
            ++m_position;
        const QByteArray word = m_rtf.mid(wordStart, m_position - wordStart);
        std::optional<qint64> parameter;
        if (m_position < m_rtf.size() && (m_rtf[m_position] == '-' || isDigit(m_rtf[m_position]))) {
            const bool negative = m_rtf[m_position] == '-';
            if (negative)
                ++m_position;
            qint64 value = 0;
            int digits = 0;
            while (m_position < m_rtf.size() && isDigit(m_rtf[m_position])) {
                // Ten digits fit easily into 64 bits; further ones are read but not added, so a
                // long number cannot overflow before it is clamped to 32 bits.
                if (digits++ < 10)
                    value = value * 10 + (m_rtf[m_position] - '0');
                ++m_position;
            }
            parameter = std::clamp<qint64>(negative ? -value : value, -2147483648LL, 2147483647LL);
        }
        if (m_position < m_rtf.size() && m_rtf[m_position] == ' ')
            ++m_position;

        // Handled ahead of the fallback test, because the data has to be jumped over even when the
        // word itself is only a fallback: braces among its bytes would otherwise open and close
        // groups.
        if (word == "bin") {
            // Binary data: its bytes are no text, and never more than there are.
            flushBytes();
            const qint64 length = std::max<qint64>(0, parameter.value_or(0));
            m_position += std::min<qint64>(length, m_rtf.size() - m_position);
            consumePendingSkip();
            return;
        }
        if (consumePendingSkip())
            return;
        // Text queued so far was written under the old settings and must go out before the word
        // changes them.
        flushBytes();
        controlWord(word, parameter);
    }

    // The hexadecimal escape returns before the flush further down, so its byte joins those
    // already waiting; the other symbols flush first to keep the order of the text.
    void controlSymbol(char symbol)
    {
        if (symbol == '\'') {
            // A byte in hexadecimal, decoded with the others next to it (double-byte pages).
            if (m_position + 2 > m_rtf.size()) {
                m_position = m_rtf.size();
                return;
            }
            bool ok = false;
            const int value = m_rtf.mid(m_position, 2).toInt(&ok, 16);
            m_position += 2;
            if (!ok || consumePendingSkip())
                return;
            queueByte(char(value));
            return;
        }
        if (consumePendingSkip())
            return;
        flushBytes();
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            text(QString(QLatin1Char(symbol)));
            break;
        case '~':
            text(QString(QChar(0x00a0)));
            break;
        case '_':
            text(QString(QChar(0x2011)));
            break;
        case '*':
            // An ignorable destination: none of them is text.
            if (m_atGroupStart)
                state().destination = Destination::skipped;
            break;
        case '\n':
        case '\r':
            endParagraph();
            break;
        case '\t':
            text(QStringLiteral("\t"));
            break;
        default:
            break; // "\-", "\:", "\|" and unknown symbols show nothing
        }
    }

    // The order of the tests matters: inside a font table just the words about code pages count, a
    // word that opens a skipped destination silences the rest of its group, and only after that do
    // words act on text and settings.
    void controlWord(const QByteArray& word, std::optional<qint64> parameter)
    {
        GroupState& current = state();
        const int value = int(parameter.value_or(1));

        if (current.destination == Destination::fontTable) {
            if (word == "f")
                m_tableFont = value;
            else if (word == "fcharset") {
                if (const std::optional<int> page = codePageOfCharset(value))
                    m_fontCodePages.insert(m_tableFont, *page);
            } else if (word == "cpg" && value > 0)
                m_fontCodePages.insert(m_tableFont, value);
            return;
        }
        if (word == "fonttbl") {
            current.destination = Destination::fontTable;
            return;
        }
        if (skippedDestinations().contains(word)) {
            current.destination = Destination::skipped;
            return;
        }
        if (current.destination == Destination::skipped)
            return;

        if (word == "uc") {
            current.unicodeSkip = std::clamp(value, 0, 16);
        } else if (word == "u") {
            const qint64 code = parameter.value_or(0);
            const char16_t unit = char16_t(code < 0 ? code + 65536 : code);
            if (unit != 0)
                text(QString(QChar(unit)));
            m_pendingSkip = current.unicodeSkip;
        } else if (word == "par" || word == "sect" || word == "page" || word == "cell" || word == "nestcell") {
            endParagraph();
        } else if (word == "line") {
            text(QString(QChar(0x2028)));
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "pard") {
            current.listLevel = 0;
            current.listOverride = 0;
            current.leftIndent = 0;
        } else if (word == "li") {
            current.leftIndent = int(parameter.value_or(0));
        } else if (word == "ilvl") {
            current.listLevel = std::clamp(value, 0, deepestListLevel);
        } else if (word == "ls") {
            current.listOverride = std::max(0, value);
        } else if (word == "f") {
            current.font = value;
        } else if (word == "v") {
            current.hidden = value != 0;
        } else if (word == "plain") {
            current.hidden = false;
        } else if (word == "ansicpg") {
            if (value > 0)
                m_documentCodePage = value;
        } else if (word == "mac") {
            m_documentCodePage = 10000;
        } else if (word == "pc") {
            m_documentCodePage = 437;
        } else if (word == "pca") {
            m_documentCodePage = 850;
        } else if (word == "emdash") {
            text(QString(QChar(0x2014)));
        } else if (word == "endash") {
            text(QString(QChar(0x2013)));
        } else if (word == "emspace") {
            text(QString(QChar(0x2003)));
        } else if (word == "enspace") {
            text(QString(QChar(0x2002)));
        } else if (word == "qmspace") {
            text(QString(QChar(0x2005)));
        } else if (word == "bullet") {
            text(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            text(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            text(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            text(QString(QChar(0x201c)));
        } else if (word == "rdblquote") {
            text(QString(QChar(0x201d)));
        }
    }

    const QByteArray& m_rtf;
    qsizetype m_position = 0;
    QList<GroupState> m_stack;
    bool m_atGroupStart = false;
    int m_pendingSkip = 0;
    int m_documentCodePage = 1252;
    QHash<int, int> m_fontCodePages;
    // Kept apart from GroupState::font, so reading the table does not choose a font for the text.
    int m_tableFont = -1;
    QByteArray m_bytes;
    int m_bytesCodePage = 1252;
    CodePageDecoder m_decoder;
    // A paragraph of the text, from its first character to its end.
    struct Paragraph {
        qsizetype start = 0;
        qsizetype end = 0;
        int leftIndent = 0;
        bool hasListTable = false;
    };

    bool m_paragraphStarted = false;
    Paragraph m_paragraph;
    QList<Paragraph> m_markedParagraphs;
    QString m_text;
};

}

std::optional<QString> rtfPlainText(const QByteArray& rtf)
{
    return Reader(rtf).read();
}

}
