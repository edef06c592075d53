/*
 * Feeds docx packages to docxPlainText and compares the plain text that comes back. Most tests
 * build their package on the spot: documentXml wraps a body fragment, package zips it, and plain
 * reads it, turning a thrown MessageError into text so that one string can show success or
 * failure. Two tests read stored documents from the test data folder instead, and one takes its
 * package from docxData. In the expected strings a newline ends a paragraph, U+2028 marks a line
 * break inside one, and leading tabs give the list level.
 */
#include "Platform/Coding/DocxReader.h"

#include "Platform/Coding/DocxWriter.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/Zip.h"
#include "Platform/Values/TextList.h"
#include "Platform/Values/TextListNesting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace kiteline;

namespace {

// The namespace documentXml binds to its prefix unless a caller passes another, as the strict case
// does.
const QByteArray wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A package of the given parts, zipped as a word processor would.
QByteArray package(const QList<std::pair<QString, QByteArray>>& parts)
{
    // Removed with all its content on return, so the archive's bytes are read out before the
    // function ends.
    QTemporaryDir dir;
    // The parts go into a subfolder, so that the archive written beside it is not inside the
    // folder being zipped.
    const QString root = dir.filePath(QStringLiteral("p"));
    for (const auto& [name, bytes] : parts) {
        const QString path = root + u'/' + name;
        // QFile::open creates no directories, so a name such as word/document.xml needs its folder
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The QFile goes out of scope at the end of each round, which flushes and closes it before
        // zipFolder reads the folder.
        file.write(bytes);
    }
    const QString archive = dir.filePath(QStringLiteral("a.docx"));
    if (!zipFolder(root, archive, 6))
        return {};
    QFile file(archive);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The prefix names the elements and the namespace declaration alike, so the body has to use the
// same one: w by default, q in the strict case. The mc prefix is declared too because some bodies
// contain mc:AlternateContent. The prolog goes in unchanged ahead of the root element, which lets
// a caller add a DOCTYPE with entities.
QByteArray documentXml(const QByteArray& body, const QByteArray& prefix = "w",
    const QByteArray& uri = wordNamespace, const QByteArray& prolog = "<?xml version=\"1.0\"?>")
{
    return prolog + "<" + prefix + ":document xmlns:" + prefix + "=\"" + uri
        + "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><" + prefix + ":body>" + body
        + "</" + prefix + ":body></" + prefix + ":document>";
}

// Returns the text, or an error marker followed by the message when a MessageError is thrown. An
// exception of another type passes through and fails the test.
QString plain(const QByteArray& docx)
{
    try {
        return docxPlainText(docx);
    } catch (const MessageError& error) {
        return QStringLiteral("<error> ") + error.text();
    }
}

// The package holds this one part and no relationships, so these tests also rely on the reader
// finding word/document.xml by its name.
QString plainBody(const QByteArray& body)
{
    return plain(package({ { QStringLiteral("word/document.xml"), documentXml(body) } }));
}

}

TEST(DocxReader, ParagraphsRunsAndWhatIsLeftOut)
{
    struct Case {
        const char* body;
        const char* text;
    };
    // In the first case two runs join without a separator and the empty paragraph still adds its
    // own newline. In the second, br and cr both become U+2028, noBreakHyphen becomes U+2011, and
    // w:char is read as hexadecimal, so 2022 gives the bullet U+2022.
    const Case cases[] = {
        { "<w:p><w:r><w:t>One</w:t></w:r><w:r><w:t xml:space=\"preserve\"> two</w:t></w:r></w:p><w:p/>", "One two\n\n" },
        { "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/><w:noBreakHyphen/>"
          "<w:sym w:font=\"Symbol\" w:char=\"2022\"/></w:r></w:p>",
            "a\tb\u2028c\u2028\u2011•\n" },
        // A manual line break stays inside its paragraph; page and column breaks end the line.
        { "<w:p><w:r><w:t>a</w:t><w:br w:type=\"textWrapping\"/><w:t>b</w:t><w:br w:type=\"page\"/><w:t>c</w:t>"
          "<w:br w:type=\"column\"/><w:t>d</w:t></w:r></w:p>",
            "a\u2028b\nc\nd\n" },
        // Tab stops, deleted text, field instructions and fallback content are no text.
        { "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>kept</w:t></w:r>"
          "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins><w:r><w:t> new</w:t></w:r></w:ins></w:p>",
            "kept new\n" },
        { "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>HYPERLINK x</w:instrText></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>link</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:hyperlink><w:r><w:t>!</w:t></w:r></w:hyperlink></w:p>",
            "link!\n" },
        { "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"x\"><w:t>choice</w:t></mc:Choice>"
          "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>",
            "choice\n" },
        { "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B1</w:t></w:r></w:p>"
          "</w:tc></w:tr></w:tbl><w:sdt><w:sdtContent><w:p><w:r><w:t>control</w:t></w:r></w:p></w:sdtContent></w:sdt>",
            "A1\nB1\ncontrol\n" },
        // Text outside a run or in another namespace is no document text.
        { "<w:p><w:t>stray</w:t><x:r xmlns:x=\"urn:x\"><x:t>other</x:t></x:r><w:r><w:t>&amp;&#233;</w:t></w:r></w:p>",
            "&é\n" },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing body,
    // labelled by its XML.
    for (const Case& c : cases)
        EXPECT_EQ(plainBody(c.body), QString::fromUtf8(c.text)) << c.body;

    // Any prefix names the namespace; strict documents use their own.
    EXPECT_EQ(plain(package({ { QStringLiteral("word/document.xml"),
                  documentXml("<q:p><q:r><q:t>strict</q:t></q:r></q:p>", "q",
                      "http://purl.oclc.org/ooxml/wordprocessingml/main") } })),
        "strict\n");
}

TEST(DocxReader, NumberedParagraphsStartWithOneTabPerLevel)
{
    auto item = [](const char* level, const char* numId, const char* text) {
        return QByteArray("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"") + level + "\"/><w:numId w:val=\"" + numId
            + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    // Levels 0, 1 and 2 give no, one and two tabs. The fourth item has level 1 but numId 0, which
    // means no numbering, so it gets no tab. Level 12 is held to the highest level, 8, and gives
    // eight tabs.
    EXPECT_EQ(plainBody(item("0", "1", "A") + item("1", "1", "B") + item("2", "1", "C") + item("1", "0", "Unnumbered")
                  + item("12", "3", "Deep") + "<w:p><w:r><w:t>Plain</w:t></w:r></w:p>"),
        "A\n\tB\n\t\tC\nUnnumbered\n\t\t\t\t\t\t\t\tDeep\nPlain\n");
    // A level changed by a tracked change counts as it is now.
    EXPECT_EQ(plainBody("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr><w:pPrChange>"
                        "<w:pPr><w:numPr><w:ilvl w:val=\"3\"/></w:numPr></w:pPr></w:pPrChange></w:pPr>"
                        "<w:r><w:t>x</w:t></w:r></w:p>"),
        "\tx\n");
}

// Both parts are readable documents with different text, so the result tells which one was chosen:
// the relationship's target goes before word/document.xml.
TEST(DocxReader, FindsTheMainPartThroughTheRelationships)
{
    // The target begins with a slash, meaning the package root, while the zip entry is named
    // doc/main.xml without one; the reader has to bring the two together.
    const QByteArray relationships = "<?xml version=\"1.0\"?><Relationships xmlns=\""
                                     "http://schemas.openxmlformats.org/package/2006/relationships\">"
                                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships/officeDocument\" Target=\"/doc/main.xml\"/>"
                                     "</Relationships>";
    EXPECT_EQ(plain(package({ { QStringLiteral("_rels/.rels"), relationships },
                  { QStringLiteral("doc/main.xml"), documentXml("<w:p><w:r><w:t>main</w:t></w:r></w:p>") },
                  { QStringLiteral("word/document.xml"), documentXml("<w:p><w:r><w:t>other</w:t></w:r></w:p>") } })),
        "main\n");
}

TEST(DocxReader, RefusesDamagedAndHostilePackages)
{
    QTemporaryDir dir;
    // A real file with known content, which the external entity case refers to by its path.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("top secret");
    // Closed here so that the content is on disk before a package that points to it is read.
    file.close();

    // Entity a holds ten characters and each of b to j refers five times to the one before it. A
    // single reference to j would expand to 10 times 5 to the 9th power, 19,531,250 characters,
    // from a few hundred bytes of XML.
    QByteArray laughs = "<!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">";
    // The casts are needed because n - 1 has type int and would not be appended as a letter.
    for (char n = 'b'; n <= 'j'; ++n)
        laughs += QByteArray("<!ENTITY ") + n + " \"" + QByteArray("&") + char(n - 1) + ";" + "&" + char(n - 1) + ";&"
            + char(n - 1) + ";&" + char(n - 1) + ";&" + char(n - 1) + ";\">";
    laughs += "]>";

    struct Case {
        const char* what;
        QByteArray docx;
    };
    const QList<Case> cases {
        { "no zip", "plain text, not a package" },
        { "no main part", package({ { QStringLiteral("other.xml"), "<x/>" } }) },
        { "broken XML", package({ { QStringLiteral("word/document.xml"), "<w:document><w:body><w:p>" } }) },
        { "external entity",
            package({ { QStringLiteral("word/document.xml"),
                documentXml("<w:p><w:r><w:t>&xxe;</w:t></w:r></w:p>", "w", wordNamespace,
                    "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY xxe SYSTEM \"file://" + secret.toUtf8()
                        + "\">]>") } }) },
        { "entity expansion",
            package({ { QStringLiteral("word/document.xml"),
                documentXml("<w:p><w:r><w:t>&j;</w:t></w:r></w:p>", "w", wordNamespace,
                    "<?xml version=\"1.0\"?>" + laughs) } }) },
    };
    for (const Case& c : cases) {
        const QString text = plain(c.docx);
        // The common start of the message is checked, and the rest may differ with the cause.
        EXPECT_TRUE(text.startsWith(QStringLiteral("<error> The Word document cannot be read: "))) << c.what << ": "
                                                                                                   << text.toStdString();
        // The error text must not quote the file either, so this is checked on the message itself.
        EXPECT_FALSE(text.contains(QStringLiteral("top secret"))) << c.what;
    }
}

// The writer gets each title behind a tab, bullet, tab marker, and none of that marker is expected
// back. The level comes from the paragraph style's lists instead: the second paragraph lies in two
// lists and so starts with one tab, while the tab inside its title is kept.
TEST(DocxReader, ReadsWhatTheWriterWrites)
{
    auto outer = std::make_shared<TextList>();
    auto inner = std::make_shared<TextList>();
    // Calling nested leaves level0 as it is, so the third paragraph can return to the outer list.
    const TextListNesting level0 = TextListNesting().nested(outer);
    const TextListNesting level1 = level0.nested(inner);
    AttributedText text;
    auto paragraph = [&](const TextListNesting& lists, const QString& title) {
        TextAttributes attributes;
        ParagraphStyle style;
        style.textLists = lists;
        attributes.paragraphStyle = style;
        text.append(QStringLiteral("\t•\t") + title + QStringLiteral("\n"), attributes);
    };
    paragraph(level0, QStringLiteral("Trip <&> “Köln”"));
    paragraph(level1, QStringLiteral("Packing\tlist"));
    paragraph(level0, QStringLiteral("Budget 🏕"));
    EXPECT_EQ(plain(docxData(text)), QStringLiteral("Trip <&> “Köln”\n\tPacking\tlist\nBudget 🏕\n"));
}

TEST(DocxReader, ReadsAWordProcessorsOutline)
{
    QFile file(QStringLiteral(KITELINE_TEST_DATA "/outlines/word-processor.docx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty string after the last newline and any blank paragraph, so
    // this compares the order and level of the lines only.
    EXPECT_EQ(plain(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
        (QStringList { QStringLiteral("Trip planning — “summer” café"), "Packing", "\tTent", "\tStove & fuel",
            "\t\tMatches", "Route", "Budget", "Food" }));
}

TEST(DocxReader, KeepsAManualLineBreakInsideItsListItem)
{
    QFile file(QStringLiteral(KITELINE_TEST_DATA "/outlines/pandoc-line-break.docx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared whole, since the kind of break matters: a newline in place of U+2028 would turn the
    // first item into two.
    EXPECT_EQ(plain(file.readAll()),
        QStringLiteral("Train tickets\u2028and seat reservations\n\tOutbound\n\tReturn\nHotel\n"));
}

// Each body is read twice, as it is and with a foreign element at its end, and both readings must
// agree. What the text should be is left to the tests above.
TEST(DocxReader, EveryBodyReadsAlikeThroughEitherXmlReader)
{
    // A name outside ASCII in a foreign element sends the part to the general reader, which
    // leaves the text as it is.
    const QByteArray foreign = "<x:\xc3\xa9l\xc3\xa9ment xmlns:x=\"urn:x\"/>";
    // The bodies include input at the edges: w:char d800 is a lone surrogate and zz no hexadecimal
    // number, a numId of 0 stands between spaces, levels 12 and -3 lie outside 0 to 8, and a
    // Fallback and a paragraph each sit inside another of their kind.
    const char* const bodies[] = {
        "<w:p><w:r><w:t>One</w:t></w:r><w:r><w:t xml:space=\"preserve\"> two &amp; &#233;</w:t></w:r></w:p><w:p/>",
        "<w:p><w:r><w:t>a</w:t><w:tab/><w:br/><w:br w:type=\"textWrapping\"/><w:br w:type=\"page\"/><w:cr/>"
        "<w:noBreakHyphen/><w:sym w:char=\"2022\"/><w:sym w:char=\"d800\"/><w:sym w:char=\"zz\"/></w:r><w:tab/></w:p>",
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\"/></w:tabs></w:pPr><w:del><w:r><w:t>gone</w:t></w:r></w:del>"
        "<w:moveFrom><w:r><w:t>moved</w:t></w:r></w:moveFrom><w:r><w:instrText>x</w:instrText><w:t>kept</w:t></w:r></w:p>",
        "<w:p><w:r><mc:AlternateContent><mc:Choice><w:t>choice</w:t></mc:Choice><mc:Fallback><w:t>old</w:t>"
        "<mc:Fallback/></mc:Fallback></mc:AlternateContent><w:t>after</w:t></w:r></w:p>",
        "<w:p><w:t>stray</w:t><x:r xmlns:x=\"urn:x\"><x:t>other</x:t></x:r></w:p>",
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"2\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>A</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"12\"/><w:numId w:val=\" 0 \"/></w:numPr></w:pPr><w:r><w:t>B</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"-3\"/></w:numPr><w:pPrChange><w:numPr><w:ilvl w:val=\"5\"/></w:numPr>"
        "</w:pPrChange></w:pPr><w:r><w:t>C</w:t></w:r><w:p><w:r><w:t>nested</w:t></w:r></w:p><w:r><w:t>D</w:t></w:r></w:p>",
    };
    for (const char* body : bodies) {
        const QString text = plainBody(body);
        // Two equal error texts would satisfy the comparison below, so errors are ruled out first.
        EXPECT_FALSE(text.startsWith(QStringLiteral("<error>"))) << body << ": " << text.toStdString();
        EXPECT_EQ(plainBody(body + foreign), text) << body;
    }
}
