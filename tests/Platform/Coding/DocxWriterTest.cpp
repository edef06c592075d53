/*
 * Checks the XML that docxData writes for attributed text. Each package is unpacked with
 * unzipFile, then the document body is compared whole or searched, and the styles and numbering
 * parts are searched for fragments. The comparison is on bytes, so the order of elements and
 * attributes belongs to the expected result.
 */
#include "Platform/Coding/DocxWriter.h"

#include "Platform/Storage/Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// The named part of the package, read through our own unzip.
QByteArray part(const QByteArray& docx, const QString& name)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("d.docx"));
    // A short write counts as a failure too, and each failure gives an empty part.
    if (!file.open(QIODevice::WriteOnly) || file.write(docx) != docx.size())
        return {};
    // Closing flushes the bytes to disk before unzipFile opens the archive by name.
    file.close();
    const QString out = dir.filePath("parts");
    QDir().mkpath(out);
    if (!unzipFile(file.fileName(), out).succeeded())
        return {};
    QFile entry(out + u'/' + name);
    return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
}

// Cuts out what lies between the body tags, or gives nothing if one is absent. The 8 is the length
// of the start tag: with start at 10 and end at 30, the content is the 12 bytes from offset 18.
QByteArray body(const QByteArray& document)
{
    const qsizetype start = document.indexOf("<w:body>");
    const qsizetype end = document.indexOf("</w:body>");
    return start < 0 || end < 0 ? QByteArray() : document.mid(start + 8, end - start - 8);
}

bool wellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    // An error also puts the reader at its end, so broken XML ends the loop and hasError tells the
    // two apart.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

}

TEST(DocxWriter, RunsAndParagraphSettings)
{
    TextAttributes attributes;
    attributes.font = TextFont { QStringLiteral("Odd\u0001 \"Face\""), 10.5, true, false };
    attributes.foregroundColor = Color::sRGB(0, 0.5, 1);
    attributes.isStrikeThrough = true;
    ParagraphStyle style;
    style.alignment = 3;
    style.firstLineHeadIndent = 10;
    style.headIndent = 30;
    style.paragraphSpacing = 6;
    style.tabStops = { { 50, ParagraphStyle::TabStop::Alignment::center } };
    attributes.paragraphStyle = style;

    AttributedText text(QStringLiteral("a\tb\u2028c\u0002\n"), attributes);
    text.append(QStringLiteral("plain"), {});
    const QByteArray docx = docxData(text, TextFont { QStringLiteral("Sans"), 13 });
    const QByteArray document = part(docx, "word/document.xml");
    EXPECT_TRUE(wellFormed(document));
    // Lengths are in twentieths of a point: the tab stop at 50 becomes 1000 and the spacing of 6
    // becomes 120. The first line starts 20 points left of the head indent of 30, hence left 600
    // and hanging 400. Font size counts in half points, so 10.5 gives 21. The characters U+0001
    // and U+0002, which XML 1.0 forbids, are dropped.
    EXPECT_EQ(body(document),
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"1000\"/></w:tabs>"
        "<w:spacing w:before=\"0\" w:after=\"120\"/><w:ind w:left=\"600\" w:hanging=\"400\"/><w:jc w:val=\"both\"/></w:pPr>"
        "<w:r><w:rPr><w:rFonts w:ascii=\"Odd &quot;Face&quot;\" w:hAnsi=\"Odd &quot;Face&quot;\" "
        "w:eastAsia=\"Odd &quot;Face&quot;\" w:cs=\"Odd &quot;Face&quot;\"/><w:b/><w:strike/>"
        "<w:color w:val=\"0080FF\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/></w:rPr>"
        "<w:t xml:space=\"preserve\">a</w:t><w:tab/><w:t xml:space=\"preserve\">b</w:t><w:br/>"
        "<w:t xml:space=\"preserve\">c</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:ind w:left=\"0\" w:firstLine=\"0\"/></w:pPr><w:r><w:rPr/>"
        "<w:t xml:space=\"preserve\">plain</w:t></w:r></w:p>");
    EXPECT_TRUE(part(docx, "word/styles.xml").contains("<w:rFonts w:ascii=\"Sans\""));
    EXPECT_TRUE(part(docx, "word/styles.xml").contains("<w:sz w:val=\"26\"/>"));
}

TEST(DocxWriter, OneNumberingPerOutermostList)
{
    const auto first = std::make_shared<const TextList>();
    const auto second = std::make_shared<const TextList>();
    AttributedText text;
    for (const auto& list : { first, second }) {
        TextAttributes attributes;
        ParagraphStyle style;
        style.textLists = TextListNesting({ list });
        attributes.paragraphStyle = style;
        text.append(QStringLiteral("\t\u2022\titem\n"), attributes);
    }
    const QByteArray docx = docxData(text);
    const QByteArray numbering = part(docx, "word/numbering.xml");
    EXPECT_TRUE(wellFormed(numbering));
    EXPECT_EQ(numbering.count("<w:abstractNum "), 2);
    // Numbering ids count from 1 and abstract ones from 0, so the second list has 2 and 1.
    EXPECT_TRUE(numbering.contains("<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"));
    const QByteArray document = part(docx, "word/document.xml");
    EXPECT_EQ(document.count("<w:numId w:val=\"1\"/>"), 1);
    EXPECT_EQ(document.count("<w:numId w:val=\"2\"/>"), 1);
    EXPECT_EQ(document.count(">item<"), 2);
}
