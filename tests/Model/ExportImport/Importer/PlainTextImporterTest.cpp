#include "Model/ExportImport/Importer/PlainTextImporter.h"

#include "ImportTestSupport.h"
#include "Model/Graph/NodeID.h"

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
