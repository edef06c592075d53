#include "Platform/Coding/RtfReader.h"

#include "Platform/Coding/RtfWriter.h"
#include "Platform/Values/TextList.h"
#include "Platform/Values/TextListNesting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

using namespace kiteline;

namespace {

QString plain(const QByteArray& rtf)
{
    return rtfPlainText(rtf).value_or(QStringLiteral("<none>"));
}

}

TEST(RtfReader, CharactersBreaksAndEscapes)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        { "{\\rtf1 Hello}", "Hello" },
        { "  \r\n{\\rtf1\\ansi One\\par Two\\par}", "One\nTwo\n" },
        { "{\\rtf1 a\\line b\\tab c\\sect d\\page e}", "a\u2028b\tc\nd\ne" },
        { "{\\rtf1 a\\\nb}", "a\nb" },
        { "{\\rtf1 lit\\\\er\\{al\\}}", "lit\\er{al}" },
        { "{\\rtf1 x\\~y\\_z\\-w}", "x\u00a0y\u2011zw" },
        { "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}", "—–•‘’“”" },
        { "{\\rtf1 raw\ttab and\r\nbreak}", "raw\ttab andbreak" },
        // Bytes in the document's code page: Windows-1252 by default.
        { "{\\rtf1\\ansi caf\\'e9 \\'80\\'93}", "café €“" },
        { "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", "Аб" },
        { "{\\rtf1\\mac \\'8e}", "é" },
        // A font's character set decides its bytes; double-byte pages keep their pairs.
        { "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Gothic;}}\\f1 \\'82\\'a0\\f0 \\'e9}", "あé" },
        { "{\\rtf1{\\fonttbl{\\f2\\fcharset204 X;}}{\\f2 \\'c0}\\'c0}", "АÀ" },
        // Unicode escapes skip their fallback: \uc counts characters, escaped bytes and words.
        { "{\\rtf1 \\u233?t\\u233\\'e9}", "été" },
        { "{\\rtf1\\uc2 \\u8364\\'80\\'80x}", "€x" },
        { "{\\rtf1\\uc0 \\u8364 x}", "€x" },
        { "{\\rtf1 {\\uc3 \\u8364 ab}\\u8364 ab}", "€€b" },
        { "{\\rtf1 \\u-10179?\\u-8704?}", "😀" },
        // Destinations that are no text.
        { "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s1 Heading;}}"
          "{\\info{\\title T}{\\author A}}Body}",
            "Body" },
        { "{\\rtf1 a{\\*\\generator Word;}{\\*\\unknowndest x}b}", "ab" },
        { "{\\rtf1 a{\\header H}{\\footerl F}{\\footnote N}b}", "ab" },
        { "{\\rtf1 a{\\pict\\bin5 }{}{}}b}", "ab" },
        { "{\\rtf1 a\\bin99999}", "a" },
        { "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}} text}", "shown text" },
        { "{\\rtf1 seen{\\v hidden}\\v more\\v0  again}", "seen again" },
        // Text after the document's group, and an unterminated group.
        { "{\\rtf1 in}out", "in" },
        { "{\\rtf1 open {\\b bold", "open bold" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RtfReader, ListParagraphsStartWithOneTabPerLevel)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        { "{\\rtf1\\pard\\ls1\\ilvl0{\\listtext\\tab \\u8226?\\tab }A\\par"
          "\\pard\\ls1\\ilvl2{\\listtext\\tab \\u8226?\\tab }B\\par\\pard Plain\\par}",
            "A\n\t\tB\nPlain\n" },
        // The level may come after the marker; list text with its own \pard stays in its group.
        { "{\\rtf1\\pard\\plain{\\listtext\\pard\\plain \\'b7\\tab}\\ilvl1\\ls1 \\li1440 Item\\par}", "\tItem\n" },
        // A level without a list override is no list paragraph; one past the ninth stays at the ninth.
        { "{\\rtf1\\pard\\ilvl3 Not\\par\\pard\\ls2\\ilvl40 Deep\\par}", "Not\n\t\t\t\t\t\t\t\tDeep\n" },
        // Paragraph properties end with their group.
        { "{\\rtf1{\\pard\\ls1\\ilvl1 In\\par}Out\\par}", "\tIn\nOut\n" },
        { "{\\rtf1\\pard\\ls1\\ilvl1\\par}", "\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RtfReader, ParagraphsMarkedByTheirIndentAreListParagraphs)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        // The level is the rank of the left indent among the marked paragraphs' indents.
        { "{\\rtf1{\\pard\\li360 \\bullet\\tab A\\par}{\\pard\\li1080 \\endash\\tab B\\par}"
          "{\\pard\\li720 -\\tab C\\par}{\\pard\\li360 12.\\tab D\\par}{\\pard\\li1080 3)\\tab E\\par}}",
            "A\n\t\tB\n\tC\nD\n\t\tE\n" },
        // Paragraphs without a marker and a tab keep their text, whatever their indent.
        { "{\\rtf1{\\pard\\li720 Plain\\par}{\\pard\\li720 \\bullet No tab\\par}{\\pard 1.5\\tab x\\par}"
          "{\\pard\\li1440 \\bullet\\tab Only\\par}}",
            "Plain\n•No tab\n1.5\tx\nOnly\n" },
        // Paragraphs with a list table entry keep their own reading and take no rank.
        { "{\\rtf1\\pard\\ls1\\ilvl1\\li2000 {\\listtext \\bullet\\tab}Listed\\par"
          "\\pard\\li900 \\bullet\\tab Marked\\par\\pard\\li300 \\bullet\\tab Outer\\par}",
            "\tListed\n\tMarked\nOuter\n" },
        // \\pard resets the indent; the last paragraph counts without its \\par.
        { "{\\rtf1\\li720 \\bullet\\tab In\\par\\pard \\bullet\\tab Out\\par\\li720 \\bullet\\tab Last}",
            "\tIn\nOut\n\tLast" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain(c.rtf), QString::fromUtf8(c.text)) << c.rtf;

    // However many indents there are, a paragraph is at most nine levels deep.
    QByteArray many = "{\\rtf1";
    for (int i = 0; i < 20000; ++i)
        many += "{\\pard\\li" + QByteArray::number(i) + " \\bullet\\tab x\\par}";
    many += "}";
    const QString text = plain(many);
    EXPECT_EQ(text.count(u'x'), 20000);
    EXPECT_EQ(text.count(u'\t'), 0 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 * (20000 - 8));
}

TEST(RtfReader, RefusesWhatIsNoRtfAndDeepNesting)
{
    EXPECT_FALSE(rtfPlainText(""));
    EXPECT_FALSE(rtfPlainText("plain text"));
    EXPECT_FALSE(rtfPlainText("{\\rtx1 x}"));
    EXPECT_FALSE(rtfPlainText("x{\\rtf1 x}"));

    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(rtfGroupDepthLimit, '{');
    deep += "x";
    EXPECT_FALSE(rtfPlainText(deep));
    QByteArray nested = "{\\rtf1 ";
    nested += QByteArray(rtfGroupDepthLimit - 2, '{') + "x" + QByteArray(rtfGroupDepthLimit - 2, '}') + "}";
    EXPECT_EQ(plain(nested), "x");
}

TEST(RtfReader, ReadsWhatTheWriterWrites)
{
    // Three levels of nested lists and a second outermost paragraph, as the rich-text export makes them.
    auto outer = std::make_shared<TextList>();
    auto middle = std::make_shared<TextList>();
    auto inner = std::make_shared<TextList>();
    const TextListNesting level0 = TextListNesting().nested(outer);
    const TextListNesting level1 = level0.nested(middle);
    const TextListNesting level2 = level1.nested(inner);
    AttributedText text;
    auto paragraph = [&](const TextListNesting& lists, const QString& title) {
        TextAttributes attributes;
        ParagraphStyle style;
        style.textLists = lists;
        attributes.paragraphStyle = style;
        text.append(QStringLiteral("\t•\t") + title + QStringLiteral("\n"), attributes);
    };
    paragraph(level0, QStringLiteral("Trip {to} \\ Köln"));
    paragraph(level1, QStringLiteral("Packing\tlist"));
    paragraph(level2, QStringLiteral("Tent 🏕"));
    paragraph(level0, QStringLiteral("Budget"));
    // The empty paragraph that closes the last item is a blank line, which the import drops.
    EXPECT_EQ(plain(rtfData(text)), QStringLiteral("Trip {to} \\ Köln\n\tPacking\tlist\n\t\tTent 🏕\nBudget\n\n"));
}

TEST(RtfReader, ReadsAWordProcessorsOutline)
{
    QFile file(QStringLiteral(KITELINE_TEST_DATA "/outlines/word-processor.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = plain(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("Trip planning — “summer” café"), "Packing", "\tTent", "\tStove & fuel",
            "\t\tMatches", "Route", "Budget", "Food" }));
}

TEST(RtfReader, ReadsListsOfOtherWriters)
{
    struct Case {
        const char* file;
        QString text;
    };
    const Case cases[] = {
        // A list table, and a manual line break inside the first item.
        { "libreoffice-line-break.rtf", QStringLiteral("Train tickets\u2028and seat reservations\n\tOutbound\n\tReturn\nHotel") },
        // Markers and indents only.
        { "pandoc-three-levels.rtf",
            QStringLiteral("Travel\n\tTrain tickets\n\t\tOutbound\n\t\tReturn\n\tHotel\nPacking\n\tClothes") },
    };
    for (const Case& c : cases) {
        QFile file(QStringLiteral(KITELINE_TEST_DATA "/outlines/") + QLatin1String(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_EQ(plain(file.readAll()).split(u'\n', Qt::SkipEmptyParts).join(u'\n'), c.text) << c.file;
    }
}
