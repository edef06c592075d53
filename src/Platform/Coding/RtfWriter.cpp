/*
 * Writes an attributed text as an RTF document in pure ASCII. The text is first cut into
 * paragraphs, then the body goes to a buffer of its own, and the fonts and colours it meets are
 * entered in tables on the way and referred to by number. Only then are the header, the finished
 * tables, the list tables and the body joined, since a reader needs the tables first while their
 * content is known last. Lists are tied together by numbers: a list's index plus one serves as its
 * id, its override and the \ls of its paragraphs.
 */
#include "Platform/Coding/RtfWriter.h"

#include "Platform/Coding/RichTextParagraphs.h"

#include <QColor>
#include <QHash>

#include <cmath>

namespace kiteline {

namespace {

// A twip is a twentieth of a point, and lround goes to the nearest one: 28.35 points give 567.
int twips(double points)
{
    return int(std::lround(points * 20));
}

// RTF gives font sizes in half points, so 10.5 becomes 21. The lower bound keeps a tiny or zero
// size from being written as \fs0.
int halfPoints(double points)
{
    return std::max(1, int(std::lround(points * 2)));
}

void appendNumber(QByteArray& out, qint64 number)
{
    out.append(QByteArray::number(number));
}

// Text for the body: a tab and a line break become control words, everything else outside
// printable ASCII a Unicode escape with "?" for readers that cannot show it.
void appendEscaped(QByteArray& out, QStringView text)
{
    // Works on UTF-16 units, so a character outside the basic plane becomes two escapes, one for
    // each surrogate.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out.append('\\');
            out.append(char(u));
        } else if (u == u'\t') {
            out.append("\\tab ");
        } else if (u == 0x2028) {
            out.append("\\line ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x7f) {
            out.append(char(u));
        } else {
            out.append("\\u");
            appendNumber(out, qint16(u));
            out.append('?');
        }
    }
}

// A font name ends at ";" in the font table, so none may stand in it.
QString fontName(const QString& family)
{
    QString name = family;
    name.remove(u';');
    return name.isEmpty() ? QStringLiteral("Helvetica") : name;
}

// Numbers fonts and colours in the order they are first used. An index stays valid once given out,
// because entries are only ever appended.
class Tables {
public:
    // The default font is entered first and so gets 0, the number \deff0 refers to.
    explicit Tables(const TextFont& defaultFont) { font(defaultFont.family); }

    int font(const QString& family)
    {
        const QString name = fontName(family);
        const auto found = m_fontIndex.constFind(name);
        if (found != m_fontIndex.cend())
            return found.value();
        const int index = int(m_fonts.size());
        m_fonts.append(name);
        m_fontIndex.insert(name, index);
        return index;
    }

    int color(const Color& color)
    {
        // Alpha is masked off, so colours that differ only in it share one entry.
        const QRgb rgb = color.toQColor().toRgb().rgb() & 0xffffff;
        const auto found = m_colorIndex.constFind(rgb);
        if (found != m_colorIndex.cend())
            return found.value();
        m_colors.append(rgb);
        const int index = int(m_colors.size()); // 0 is the reader's own colour
        m_colorIndex.insert(rgb, index);
        return index;
    }

    void appendTo(QByteArray& out) const
    {
        out.append("{\\fonttbl");
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out.append("{\\f");
            appendNumber(out, i);
            out.append("\\fnil\\fcharset0 ");
            appendEscaped(out, m_fonts.at(i));
            out.append(";}");
        }
        // The semicolon right after the word closes an empty entry 0, which is why the colour
        // numbers handed out start at 1.
        out.append("}\n{\\colortbl;");
        for (const QRgb rgb : m_colors) {
            out.append("\\red");
            appendNumber(out, qRed(rgb));
            out.append("\\green");
            appendNumber(out, qGreen(rgb));
            out.append("\\blue");
            appendNumber(out, qBlue(rgb));
            out.append(';');
        }
        out.append("}\n");
    }

private:
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
};

// All nine levels of a list are written, whether used or not. Without lists nothing is written,
// not even empty tables.
void appendListTables(QByteArray& out, const QList<RichTextParagraphs::List>& lists)
{
    if (lists.isEmpty())
        return;
    out.append("{\\*\\listtable");
    for (qsizetype n = 0; n < lists.size(); ++n) {
        out.append("{\\list\\listtemplateid");
        appendNumber(out, n + 1);
        out.append("\\listhybrid");
        for (int k = 0; k < RichTextParagraphs::levelCount; ++k) {
            const RichTextParagraphs::Level& level = lists.at(n).levels[k];
            // Bullet levels (23), the marker followed by a tab; the length byte counts UTF-16 units.
            const QString marker = level.marker.left(255);
            out.append("{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
                       "\\levelspace360\\levelindent0{\\leveltext\\leveltemplateid");
            appendNumber(out, (n + 1) * 100 + k);
            out.append("\\'");
            out.append(QByteArray::number(int(marker.size()), 16).rightJustified(2, '0'));
            // No fallback characters from here on: they would stand in the level text beyond the
            // counted length.
            out.append("\\uc0 ");
            for (const QChar c : marker) {
                if (c.unicode() < 0x20)
                    out.append('?'); // the count above is fixed; a control character must still take a place
                else if (c == u';' || c == u'\\' || c == u'{' || c == u'}' || c.unicode() >= 0x7f) {
                    out.append("\\u");
                    appendNumber(out, qint16(c.unicode()));
                    out.append(' ');
                } else
                    out.append(c.toLatin1());
            }
            out.append(";}{\\levelnumbers;}\\fi");
            // The first line is measured from the left indent here, not from the margin: 18 and 36
            // points give 18 - 36 = -18, written as \fi-360 with \li720, a hanging indent.
            appendNumber(out, twips(level.firstLineHeadIndent - level.headIndent));
            out.append("\\li");
            appendNumber(out, twips(level.headIndent));
            out.append("\\lin");
            appendNumber(out, twips(level.headIndent));
            out.append(' ');
            out.append('}');
        }
        out.append("{\\listname ;}\\listid");
        appendNumber(out, n + 1);
        out.append('}');
    }
    out.append("}\n{\\*\\listoverridetable");
    for (qsizetype n = 0; n < lists.size(); ++n) {
        out.append("{\\listoverride\\listid");
        appendNumber(out, n + 1);
        out.append("\\listoverridecount0\\ls");
        appendNumber(out, n + 1);
        out.append('}');
    }
    out.append("}\n");
}

// Starts from \pard, which clears the former paragraph's settings, so what is not written here
// falls back to the reader's default. The list words must come after it for that reason.
void appendParagraphFormat(QByteArray& out, const RichTextParagraphs::Paragraph& paragraph)
{
    const ParagraphStyle& style = paragraph.style;
    out.append("\\pard");
    if (paragraph.list >= 0) {
        out.append("\\ls");
        appendNumber(out, paragraph.list + 1);
        out.append("\\ilvl");
        appendNumber(out, paragraph.level);
    }
    if (style.tabStops != ParagraphStyle::defaultTabStops()) {
        for (const ParagraphStyle::TabStop& stop : style.tabStops) {
            switch (stop.alignment) {
            case ParagraphStyle::TabStop::Alignment::left:
                break;
            case ParagraphStyle::TabStop::Alignment::right:
                out.append("\\tqr");
                break;
            case ParagraphStyle::TabStop::Alignment::center:
                out.append("\\tqc");
                break;
            case ParagraphStyle::TabStop::Alignment::decimal:
                out.append("\\tqdec");
                break;
            }
            out.append("\\tx");
            appendNumber(out, twips(stop.location));
        }
    }
    out.append("\\fi");
    appendNumber(out, twips(style.firstLineHeadIndent - style.headIndent));
    out.append("\\li");
    appendNumber(out, twips(style.headIndent));
    if (style.paragraphSpacingBefore > 0) {
        out.append("\\sb");
        appendNumber(out, twips(style.paragraphSpacingBefore));
    }
    if (style.paragraphSpacing > 0) {
        out.append("\\sa");
        appendNumber(out, twips(style.paragraphSpacing));
    }
    switch (style.alignment) {
    case 0:
        out.append("\\ql");
        break;
    case 1:
        out.append("\\qr");
        break;
    case 2:
        out.append("\\qc");
        break;
    case 3:
        out.append("\\qj");
        break;
    default:
        break; // natural: the reader's own direction
    }
}

// Called inside a span's own braces, so bold or underline ends with the group and needs no word to
// turn it off. Looking up fonts and colours may add them to the tables.
void appendCharacterFormat(QByteArray& out, const TextAttributes& attributes, const TextFont& defaultFont,
    Tables& tables)
{
    const TextFont& font = attributes.font ? *attributes.font : defaultFont;
    out.append("\\f");
    appendNumber(out, tables.font(font.family));
    out.append("\\fs");
    appendNumber(out, halfPoints(font.pointSize));
    if (font.isBold)
        out.append("\\b");
    if (font.isItalic)
        out.append("\\i");
    if (attributes.foregroundColor) {
        out.append("\\cf");
        appendNumber(out, tables.color(*attributes.foregroundColor));
    }
    if (attributes.isUnderlined) {
        out.append("\\ul");
        if (attributes.underlineColor) {
            out.append("\\ulc");
            appendNumber(out, tables.color(*attributes.underlineColor));
        }
    }
    if (attributes.isStrikeThrough) {
        out.append("\\strike");
        // Readers without strike-through colours skip the unknown word.
        if (attributes.strikeThroughColor) {
            out.append("\\strikec");
            appendNumber(out, tables.color(*attributes.strikeThroughColor));
        }
    }
    // Ends the last control word: without the space, text that starts with "5" would turn \fs24
    // into \fs245.
    out.append(' ');
}

}

QByteArray rtfData(const AttributedText& text, const TextFont& defaultFont)
{
    const RichTextParagraphs content(text);
    Tables tables(defaultFont);

    QByteArray body;
    body.reserve(text.length() * 2 + 64 * content.paragraphs.size());
    for (const RichTextParagraphs::Paragraph& paragraph : content.paragraphs) {
        appendParagraphFormat(body, paragraph);
        if (paragraph.list >= 0) {
            // The marker written out for readers without list support; list-aware ones skip this
            // group, as RtfReader does. A paragraph that had no marker in its text shows the one
            // of its level.
            body.append("{\\listtext\\tab ");
            appendEscaped(body, paragraph.marker.isEmpty()
                    ? content.lists.at(paragraph.list).levels[paragraph.level].marker
                    : paragraph.marker);
            body.append("\\tab }");
        }
        for (const RichTextParagraphs::Span& span : paragraph.spans) {
            body.append('{');
            appendCharacterFormat(body, span.attributes, defaultFont, tables);
            appendEscaped(body, span.text);
            body.append('}');
        }
        if (paragraph.spans.isEmpty()) {
            // An empty paragraph still takes the default face, so its line has the default height.
            body.append('{');
            appendCharacterFormat(body, {}, defaultFont, tables);
            body.append('}');
        }
        // An unended last paragraph gets no \par, so reading it back adds no line end. The raw
        // line break after it is only layout for readers and also ends the word.
        if (paragraph.isEnded)
            body.append("\\par");
        body.append('\n');
    }
    // LibreOffice drops the list of a document's last paragraph when it is ended: an empty plain
    // paragraph after it keeps the last item in its list (readers drop that paragraph).
    if (!content.paragraphs.isEmpty() && content.paragraphs.constLast().list >= 0
        && content.paragraphs.constLast().isEnded)
        body.append("\\pard\\par\n");

    QByteArray out;
    out.reserve(body.size() + 4096);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab");
    appendNumber(out, twips(ParagraphStyle::defaultTabInterval));
    out.append('\n');
    tables.appendTo(out);
    appendListTables(out, content.lists);
    out.append(body);
    out.append("}\n");
    return out;
}

}
