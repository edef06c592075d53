#include "Model/ExportImport/Importer/PlainTextImporter.h"

#include "ImportTestSupport.h"
#include "Model/Graph/NodeID.h"

#include <QBuffer>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::importtest;

namespace {

// ⇥ and ␣ in the cases below stand for a tab and a blank.
QString visible(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("⇥"), QStringLiteral("\t")).replace(QStringLiteral("␣"), QStringLiteral(" "));
}

}

TEST(PlainTextImporter, OutlinesByIndentationBulletsAndBlankLines)
{
    struct Case {
        const char* text;
        const char* outline; // "(none)" for an empty forest
    };
    const Case cases[] = {
        { "", "(none)" },
        { "•", "(none)" },
        { "\n", "" },
        { "␣␣␣", "" },
        { "•␣", "" },
        { "-␣⇥\n␣\n", "" },
        { "A\n⇥B\n⇥C\nD", "A\n\tB\n\tC\nD" },
        { "A\n␣␣B\n␣␣␣␣C\n␣␣D", "A\n\tB\n\t\tC\n\tD" },
        { "A\n␣␣␣␣␣␣␣␣B\n␣␣C", "A\n\tB\n\tC" },
        { "A\n␣␣␣␣B\n␣␣␣␣␣␣␣␣C", "A\n\tB\n\t\tC" },
        { "␣␣A\n␣␣B", "A\n\tB" },
        { "␣␣A\n␣␣B\nC\n⇥D", "A\n\tB\nC\n\tD" },
        { "-␣A\n-␣B", "A\n\tB" },
        { "-A\n-B", "A\nB" },
        { "--Item\n---Sub", "-Item\n\t--Sub" },
        { "•␣First\n⇥•␣Second", "First\n\tSecond" },
        { "A\n␣␣-␣B\n⇥-␣C", "A\n\tB\n\tC" },
        // Each of the seven bullets, once, whitespace before it kept for the level.
        { "•A\n-B\n*C\n‣D\n◦E\n⁃F\n∙G", "A\nB\nC\nD\nE\nF\nG" },
        { "⇥∙␣x\n⇥⇥‣y", "x\n\ty" },
        { "-␣-␣x", "-␣x" },
        { "+␣x\n→y", "+␣x\n→y" },
        // Only the run of the first character's kind counts; there is no tab width.
        { "A\n⇥␣␣B\n␣⇥C", "A\n\tB\n\tC" },
        // Blank lines and lines of a bullet and blanks neither make nodes nor end a tree.
        { "A\n\n␣␣\n-␣\n⇥B\n\n⇥C", "A\n\tB\n\tC" },
        // Trailing blanks stay; leading whitespace never does.
        { "x␣␣␣", "x␣␣␣" },
        { "⇥⇥x", "x" },
        { "A\r\n⇥B\r\nC", "A\n\tB\nC" },
        { "A\r⇥B\u2028⇥C\u2029D\u0085E\x0b""F\x0c""G", "A\n\tB\n\tC\nD\nE\nF\nG" },
        // User-perceived characters: a mark joins the blank or bullet before it, a tab stays itself.
        { "A\n␣\u0301B", "A\nB" },
        { "A\n␣␣\u0301B", "A\n\tB" },
        { "-\u0301␣x", "-\u0301␣x" },
        { "•\u20dd␣A\n␣␣B", "•\u20dd␣A\n\tB" },
        { "e\u0301te\u0301\n⇥\u0301x", "e\u0301te\u0301\n\t\u0301x" },
        { "👩‍👩‍👧\n⇥🇫🇷", "👩‍👩‍👧\n\t🇫🇷" },
    };
    for (const Case& c : cases) {
        const QString text = visible(c.text);
        const NodeID before = nodeUIDCounter();
        const QList<Node> forest = PlainTextImporter().nodes(text);
        const QString expected = QString::fromUtf8(c.outline);
        if (expected == u"(none)") {
            EXPECT_TRUE(forest.isEmpty()) << c.text;
            EXPECT_EQ(nodeUIDCounter(), before) << c.text;
            continue;
        }
        EXPECT_EQ(outline(forest), visible(c.outline)) << c.text;
        // One fresh id per node, in list order, which is pre-order.
        ASSERT_EQ(nodeUIDCounter(), before + forest.size()) << c.text;
        for (qsizetype i = 0; i < forest.size(); ++i)
            EXPECT_EQ(forest.at(i).uid, before + 1 + i) << c.text;
    }
}

TEST(PlainTextImporter, RecordsCarryTheImportStyleAndNodeDefaults)
{
    const QList<Node> forest = PlainTextImporter().nodes(QStringLiteral("Trip\n  Tent"));
    ASSERT_EQ(forest.size(), 2);
    const NodeStyle style = PlainTextImporter::importStyle();
    EXPECT_EQ(style.font, Font::system(32.0));
    EXPECT_EQ(style.textAlignment, 2);
    EXPECT_EQ(style.borderColor, Color::black());
    EXPECT_EQ(style.fillColor, Color::white());
    EXPECT_EQ(style.borderWidth, StrokeThickness::medium);
    EXPECT_EQ(style.imagePosition, ImagePosition::trailing);
    for (const Node& node : forest) {
        EXPECT_EQ(node.style, style);
        EXPECT_EQ(node.center, QPointF(0, 0));
        EXPECT_EQ(node.size, QSizeF(0, 0));
        EXPECT_TRUE(node.autoSize);
        EXPECT_FALSE(node.isFolded);
        EXPECT_TRUE(node.url.isEmpty());
        EXPECT_TRUE(node.note.isEmpty());
        EXPECT_FALSE(node.layoutOptions.has_value());
        EXPECT_FALSE(node.image().has_value());
    }
    EXPECT_EQ(forest.at(0).parentUID, std::nullopt);
    EXPECT_EQ(forest.at(0).childrenUIDs, QList<NodeID> { forest.at(1).uid });
    EXPECT_EQ(forest.at(1).parentUID, forest.at(0).uid);
}

TEST(PlainTextImporter, LevelsAndBulletsOfSingleLines)
{
    struct Case {
        const char* line;
        int level;
        const char* cleaned;
    };
    const Case cases[] = {
        { "-␣Item", 1, "␣Item" },
        { "␣␣-␣Item", 3, "␣␣␣Item" },
        { "⇥-␣Item", 1, "⇥␣Item" },
        { "-Item", 0, "Item" },
        { "--Item", 1, "-Item" },
        { "⇥⇥⇥x", 3, "⇥⇥⇥x" },
        { "␣⇥x", 1, "␣⇥x" },
        { "\u00a0x", 0, "\u00a0x" },
        { "\u3000•x", 0, "\u3000x" },
        { "", 0, "" },
    };
    for (const Case& c : cases) {
        const QString cleaned = PlainTextImporter::cleanedTitle(visible(c.line));
        EXPECT_EQ(cleaned, visible(c.cleaned)) << c.line;
        EXPECT_EQ(PlainTextImporter::indentLevel(cleaned), c.level) << c.line;
    }
}

TEST(PlainTextImporter, DeepAndLongOutlinesReadWithoutRecursion)
{
    // Each line one tab deeper than the last: one chain.
    QString deep;
    constexpr int levels = 5000;
    for (int i = 0; i < levels; ++i)
        deep += QString(i, u'\t') + QStringLiteral("n\n");
    const QList<Node> chain = PlainTextImporter().nodes(deep);
    ASSERT_EQ(chain.size(), levels);
    for (int i = 1; i < levels; ++i)
        ASSERT_EQ(chain.at(i).parentUID, chain.at(i - 1).uid);
    EXPECT_TRUE(chain.constLast().childrenUIDs.isEmpty());

    // 200,000 siblings under one line.
    QString wide = QStringLiteral("top\n");
    for (int i = 0; i < 200000; ++i)
        wide += QStringLiteral("\tx\n");
    const QList<Node> flat = PlainTextImporter().nodes(wide);
    ASSERT_EQ(flat.size(), 200001);
    EXPECT_EQ(flat.constFirst().childrenUIDs.size(), 200000);
}

namespace {

// A device that hands out one byte a read, so that every line and every character meets the end
// of what has been read so far.
class TricklingDevice : public QIODevice {
public:
    explicit TricklingDevice(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qsizetype reads = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (maxSize <= 0 || m_at >= m_bytes.size())
            return 0;
        ++reads;
        *data = m_bytes.at(m_at++);
        return 1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// What reading the bytes must give: the forest of their decoded text, or none when they are not
// UTF-8, as the whole text's decoder tells.
std::optional<QString> expectedOutline(const QByteArray& bytes, qsizetype& size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QList<Node> forest = PlainTextImporter().nodes(text);
    size = forest.size();
    return outline(forest);
}

void expectSameAsDecodedText(const QByteArray& bytes, QIODevice& device, const char* label)
{
    qsizetype size = 0;
    const std::optional<QString> expected = expectedOutline(bytes, size);
    const NodeID before = nodeUIDCounter();
    const std::optional<QList<Node>> forest = PlainTextImporter().nodesFromUtf8(device);
    ASSERT_EQ(forest.has_value(), expected.has_value()) << label;
    if (!forest) {
        EXPECT_EQ(nodeUIDCounter(), before) << label;
        return;
    }
    EXPECT_EQ(forest->size(), size) << label;
    EXPECT_EQ(outline(*forest), *expected) << label;
    ASSERT_EQ(nodeUIDCounter(), before + forest->size()) << label;
    for (qsizetype i = 0; i < forest->size(); ++i)
        EXPECT_EQ(forest->at(i).uid, before + 1 + i) << label;
}

}

TEST(PlainTextImporter, UTF8ReadsAsItsDecodedText)
{
    const char* const cases[] = {
        "",
        "\n",
        "A\n\tB\n\t\tC\nD",
        "A\n  B\n    C\n  D\n",
        "A\n\t  B\n \tC",
        "-\tA\n\t- B\n\t\t\xe2\x80\xa2 C",
        "A\n\n  \n- \n\tB",
        // Every newline; U+2027 and a no-break blank are none.
        "A\r\n\tB\xc2\x85\tC\xe2\x80\xa8\tD\xe2\x80\xa9" "E\x0b\tF\x0c\tG\rH",
        "A\xe2\x80\xa7" "B\xc2\xa0" "C\n\t\xc2\xa0" "D",
        // Titles starting outside ASCII, a combining mark after the indentation, four-byte characters.
        "\xc3\xa9t\xc3\xa9\n\t\xc3\xa9\n\t\t\xcc\x81x\n \xf0\x9f\x98\x80 \xf0\x9f\x87\xab\xf0\x9f\x87\xb7",
        "\t\xe2\x80\xa3x\n\t\t\xe2\x88\x99 y",
        // Only the file's first byte-order mark goes; any other is a character of its title.
        "\xef\xbb\xbf",
        "\xef\xbb\xbf\tA\n\tB",
        "\xef\xbb\xbf\xef\xbb\xbf" "A\n\t\xef\xbb\xbf" "B\n\xef\xbb\xbf\xef\xbb\xbf\n\tC\xef\xbb\xbf",
        // Not UTF-8: stray, cut-off and overlong sequences, surrogates, a cut-off mark or newline.
        "\xff",
        "\x80" "A",
        "A\n\t\xc3",
        "A\n\t\xe2\x80",
        "A\xe2\x80\n\tB",
        "A\xc2\n\tB",
        "\t\xed\xa0\x80",
        "\t\xc0\xaf",
        "\xef\xbb",
        "A\n\xef\xbb" "B",
        "\tA\xf4\x90\x80\x80",
    };
    for (const char* c : cases) {
        const QByteArray bytes(c);
        QBuffer whole;
        whole.setData(bytes);
        whole.open(QIODevice::ReadOnly);
        expectSameAsDecodedText(bytes, whole, c);
        TricklingDevice trickling(bytes);
        expectSameAsDecodedText(bytes, trickling, c);
        EXPECT_EQ(trickling.reads, bytes.size()) << c;
    }
}

TEST(PlainTextImporter, UTF8LinesLongerThanAReadAndCharactersAcrossReads)
{
    // A chain whose last lines outgrow any buffer a reader might keep, and newlines and titles of
    // several bytes at every offset around a power of two.
    QByteArray deep;
    for (int depth : { 0, 1, 2, 3000000, 3000001, 2 })
        deep += QByteArray(depth, '\t') + "step\n";
    QBuffer device(&deep);
    device.open(QIODevice::ReadOnly);
    expectSameAsDecodedText(deep, device, "deep");

    for (const char* piece : { "\xe2\x80\xa8\t", "\xc2\x85\t", "\xc3\xa9", "\t\xe2\x80\xa2 x", "\xf0\x9f\x98\x80" }) {
        for (qsizetype offset = (1 << 20) - 4; offset <= (1 << 20) + 1; ++offset) {
            QByteArray bytes = "A\n\t" + QByteArray(offset - 3, 'b') + piece + "c\n\td";
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            expectSameAsDecodedText(bytes, buffer, piece);
        }
    }
}
