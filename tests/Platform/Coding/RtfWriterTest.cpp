/*
 * Checks the exact bytes that rtfData produces for attributed text: escaping, fonts, colours,
 * paragraph settings and lists. Each test builds an AttributedText, converts it and compares
 * either the part from the first paragraph on, cut out by a helper, or single entries of the
 * tables before it. Lengths go in as points and come out as twentieths of a point, font sizes as
 * half points.
 */
#include "Platform/Coding/RtfWriter.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

QByteArray body(const QByteArray& rtf)
{
    // The font, colour and list tables come before the first \pard, so cutting there leaves only
    // paragraphs and the closing brace. Output without any \pard gives an empty array, which fails
    // the comparisons instead of matching by accident.
    const qsizetype start = rtf.indexOf("\\pard");
    return start < 0 ? QByteArray() : rtf.mid(start);
}

TextAttributes listItem(const TextListNesting& lists, double indent)
{
    TextAttributes attributes;
    ParagraphStyle style;
    style.textLists = lists;
    // Equal first-line and head indents make \fi, the difference of the two, come out as 0. An
    // indent of 36 points is then written as \fi0\li720.
    style.firstLineHeadIndent = style.headIndent = indent;
    attributes.paragraphStyle = style;
    return attributes;
}

}

TEST(RtfWriter, TextIsEscaped)
{
    struct Case {
        QString text;
        const char* written;
    };
    // Control words such as \tab and \line need the space after them, or the following letter
    // would join the word. U+0001, U+001F and the carriage return vanish. Characters beyond 16
    // bits go out as two surrogates in signed form: U+1F600 is D83D DE00, so 55357 - 65536 =
    // -10179 and 56832 - 65536 = -8704.
    const Case cases[] = {
        { QStringLiteral("plain"), "plain" },
        { QStringLiteral("\\{}"), "\\\\\\{\\}" },
        { QStringLiteral("a\tb"), "a\\tab b" },
        { QStringLiteral("a\u2028b"), "a\\line b" },
        { QStringLiteral("a\u0001\u001fb\r"), "ab" },
        { QStringLiteral("\u00e9\u2022"), "\\u233?\\u8226?" },
        { QString::fromUtf8("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?" },
        { QStringLiteral("\\par x"), "\\\\par x" },
    };
    for (const Case& c : cases) {
        const QByteArray rtf = rtfData(AttributedText(c.text));
        // Text without attributes still gets explicit zero indents, font 0 and 12 points, written
        // as \fs24.
        EXPECT_EQ(body(rtf), QByteArray("\\pard\\fi0\\li0{\\f0\\fs24 ") + c.written + "}\n}\n") << c.written;
    }
}

TEST(RtfWriter, FontsColoursAndParagraphSettings)
{
    TextAttributes attributes;
    // The semicolon ends a font table entry, so it is dropped from the name, while the braces are
    // kept and escaped. 10.5 points become \fs21.
    attributes.font = TextFont { QStringLiteral("Odd;{Face}"), 10.5, true, true };
    attributes.foregroundColor = Color::sRGB(0, 0.5, 1);
    attributes.isUnderlined = true;
    attributes.underlineColor = Color::sRGB(0, 0.5, 1);
    ParagraphStyle style;
    style.alignment = 2;
    // The first line starts 20 points left of the rest: (10 - 30) * 20 gives \fi-400 beside
    // \li600.
    style.firstLineHeadIndent = 10;
    style.headIndent = 30;
    style.paragraphSpacingBefore = 3;
    style.paragraphSpacing = 6;
    style.tabStops = { { 50, ParagraphStyle::TabStop::Alignment::right }, { 80, ParagraphStyle::TabStop::Alignment::left } };
    attributes.paragraphStyle = style;

    AttributedText text(QStringLiteral("One\n"), attributes);
    text.append(QStringLiteral("Two"), {});
    // The font passed here takes index 0 and serves text that names none, so the styled first run
    // gets \f1 although it comes first in the text.
    const QByteArray rtf = rtfData(text, TextFont { QStringLiteral("Sans"), 13 });
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Sans;}{\\f1\\fnil\\fcharset0 Odd\\{Face\\};}}"));
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red0\\green128\\blue255;}"));
    EXPECT_FALSE(rtf.contains("listtable"));
    // The last paragraph has no end of its own, so no \par closes it.
    EXPECT_EQ(body(rtf),
        "\\pard\\tqr\\tx1000\\tx1600\\fi-400\\li600\\sb60\\sa120\\qc{\\f1\\fs21\\b\\i\\cf1\\ul\\ulc1 One}\\par\n"
        "\\pard\\fi0\\li0{\\f0\\fs26 Two}\n}\n");
}

TEST(RtfWriter, OneListPerOutermostListWithItsOwnMarkers)
{
    // The lists are separate objects made in the same way; the two outermost ones must still get
    // separate list numbers, while the inner one becomes a level of its outermost list.
    const auto first = std::make_shared<const TextList>();
    const auto firstInner = std::make_shared<const TextList>();
    const auto second = std::make_shared<const TextList>();
    AttributedText text(QStringLiteral("\t-\tA\n"), listItem(TextListNesting({ first }), 0));
    text.append(QStringLiteral("\t-\tB\n"), listItem(TextListNesting({ first, firstInner }), 36));
    // With no marker in the text to copy, the writer falls back to a bullet, U+2022 or 8226.
    text.append(QStringLiteral("C\n"), listItem(TextListNesting({ second }), 0)); // no marker in the text
    const QByteArray rtf = rtfData(text);

    EXPECT_EQ(rtf.count("{\\list\\listtemplateid"), 2);
    // Both lists define nine levels, whether used or not: 2 * 9 = 18.
    EXPECT_EQ(rtf.count("{\\listlevel"), 18);
    EXPECT_TRUE(rtf.contains("{\\leveltext\\leveltemplateid100\\'01\\uc0 -;}"));
    // Template ids count up from 100 times the list number, so level 1 of list 1 has 101 and level
    // 0 of list 2 has 200.
    EXPECT_TRUE(rtf.contains("{\\leveltext\\leveltemplateid101\\'01\\uc0 -;}{\\levelnumbers;}\\fi0\\li720\\lin720 }"));
    EXPECT_TRUE(rtf.contains("{\\leveltext\\leveltemplateid200\\'01\\uc0 \\u8226 ;}"));
    EXPECT_TRUE(rtf.contains("{\\listoverride\\listid2\\listoverridecount0\\ls2}"));
    // The marker and its tabs move from the text into \listtext, so the run itself holds only the
    // item's title. B keeps \ls1 and changes only \ilvl, because it sits inside the first list.
    EXPECT_EQ(body(rtf),
        "\\pard\\ls1\\ilvl0\\fi0\\li0{\\listtext\\tab -\\tab }{\\f0\\fs24 A}\\par\n"
        "\\pard\\ls1\\ilvl1\\fi0\\li720{\\listtext\\tab -\\tab }{\\f0\\fs24 B}\\par\n"
        "\\pard\\ls2\\ilvl0\\fi0\\li0{\\listtext\\tab \\u8226?\\tab }{\\f0\\fs24 C}\\par\n"
        // An empty plain paragraph closes the last list item, so LibreOffice keeps it in its list.
        "\\pard\\par\n}\n");

    // Text that does not end in a list item needs no closing paragraph.
    AttributedText unended(QStringLiteral("\t-\tA"), listItem(TextListNesting({ first }), 0));
    EXPECT_TRUE(rtfData(unended).endsWith("{\\f0\\fs24 A}\n}\n"));
    AttributedText plainLast(QStringLiteral("\t-\tA\n"), listItem(TextListNesting({ first }), 0));
    plainLast.append(QStringLiteral("B\n"), TextAttributes());
    EXPECT_TRUE(rtfData(plainLast).endsWith("{\\f0\\fs24 B}\\par\n}\n"));
}
