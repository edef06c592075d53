/*
 * Checks how a document resets the colours, the whole style or the size of given nodes, with the
 * project's theme as the source. The nodes start in a style that no theme gives, and the theme's
 * colours differ by source, so a comparison shows both which fields were written and where a value
 * came from. The fixture builds the tree and leaves an editing session open; a test then resets
 * some nodes and reads them back from the graph. Colours pass from parent to child, so the order
 * of levels matters, but not the order of the nodes given.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/TextMeasuring.h"

#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;

namespace {

// The four colours are 0.01 apart, so a shade of 0.3 gives 0.30, 0.31, 0.32 and 0.33. The test
// theme spaces its levels by 0.2, so their grays do not overlap.
NodeStyle levelStyleOf(double shade, StrokeThickness width)
{
    NodeStyle style;
    style.borderColor = Color::calibratedWhite(shade);
    style.branchColor = Color::calibratedWhite(shade + 0.01);
    style.fillColor = Color::calibratedWhite(shade + 0.02);
    style.textColor = Color::calibratedWhite(shade + 0.03);
    style.borderWidth = width;
    style.branchWidth = width;
    return style;
}

// Entry 1 has a fill of red 0.1 and a stroke of green 0.1, entry 2 has 0.2 for each. Indices start
// at 1, because 0 would make both colours black, and must not go beyond 10.
PaletteEntry entry(int index)
{
    return { Color::sRGB(0.1 * index, 0, 0), Color::sRGB(0, 0.1 * index, 0) };
}

// Every colour tells where it came from: level styles in grays, palette fills in red, strokes in green.
ProjectStyle testTheme(int paletteSize, bool dynamicMainNodeColors)
{
    ProjectStyle style;
    style.name = QStringLiteral("Test");
    ProjectStyle::Values& values = style.current;
    values.rootNodeStyle = levelStyleOf(0.1, StrokeThickness::thick);
    values.mainNodeStyle = levelStyleOf(0.3, StrokeThickness::medium);
    values.subNodeStyle = levelStyleOf(0.5, StrokeThickness::thin);
    values.rootNodeShape = NodeShape::ellipse;
    values.mainNodeShape = NodeShape::roundedRect;
    values.subNodeShape = NodeShape::underline;
    // Decides whether the fill of main nodes comes from the palette or from the main level style.
    // Their strokes come from the palette either way.
    values.dynamicMainNodeColors = dynamicMainNodeColors;
    // The first palette place holds entry(1). A size of 0 leaves the palette empty, which one test
    // needs.
    for (int i = 0; i < paletteSize; ++i)
        values.palette.append(entry(i + 1));
    // Copied last, so that the defaults contain everything set above.
    style.defaults = values;
    return style;
}

// A style no theme gives, with every field set, so any field a reset should keep shows.
NodeStyle oddStyle()
{
    NodeStyle style;
    style.borderColor = Color::sRGB(0.9, 0.1, 0.9);
    style.branchColor = Color::sRGB(0.8, 0.2, 0.8);
    style.fillColor = Color::sRGB(0.7, 0.3, 0.7);
    style.textColor = Color::sRGB(0.6, 0.4, 0.6);
    style.borderWidth = StrokeThickness::thickest;
    style.branchWidth = StrokeThickness::thinnest;
    style.borderStyle = StrokeStyle::dashed;
    style.branchStyle = StrokeStyle::dotted;
    style.textAlignment = Qt::AlignRight;
    style.font = Font::named(QStringLiteral("Nimbus Sans"), 31);
    style.userOverrides = NodeStyle::UserOverride::fontSize;
    style.isUnderlined = true;
    style.isStrikeThrough = true;
    style.imagePosition = ImagePosition::leading;
    return style;
}

// The usual tree is Root with M0, M1 and M2, then S below M0 and T below S. Three main nodes with
// two palette entries make the palette repeat.
class Reset : public kiteline::testing::DocumentFixture {
public:
    void SetUp() override
    {
        // Must come first, since build() works on the document that the base fixture sets up.
        DocumentFixture::SetUp();
        build(testTheme(2, true), 3);
    }

    // Root with `mainCount` main children; the first main node has sub S, and S has sub T.
    void build(const ProjectStyle& theme, int mainCount)
    {
        editProject([&](KLProject& project) { project.projectStyle = theme; });
        // Throws away the earlier tree, so a test can call this again with another theme. The
        // fixture's nodes are all replaced below.
        setGraph(Graph());
        mains.clear();
        // Parents are added before their children because a child needs the parent's id. The main
        // nodes are made one after another, so their ids rise from M0 on, which their palette
        // entries depend on.
        root = add(QStringLiteral("Root"), std::nullopt);
        for (int i = 0; i < mainCount; ++i)
            mains << add(QStringLiteral("M%1").arg(i), root.uid);
        s = add(QStringLiteral("S"), mains.first().uid);
        t = add(QStringLiteral("T"), s.uid);
        beginSession(QStringLiteral("Reset"));
    }

    // Reads the theme from the document on each call, so after another build() it gives the new
    // one.
    const ProjectStyle::Values& theme() { return document.project().projectStyle.current; }

    Node add(const QString& title, std::optional<NodeID> parent)
    {
        // The size is deliberately not fitted to the title, so a reset that refits a node shows.
        // The x position grows by 10 with each node already in the graph.
        Node node(title, oddStyle(), QPointF(10 * graph().nodeBin().size(), 5), QSizeF(300, 200));
        node.shape = NodeShape::cloud;
        node.parentUID = parent;
        return insertListed(node);
    }

    QList<Node> storedAll(const QList<Node>& nodes)
    {
        QList<Node> result;
        for (const Node& node : nodes)
            result << stored(node);
        return result;
    }

    // Only the four colours may differ from the odd style, and the text colour only for roots.
    void expectOnlyColorsChanged(const Node& node)
    {
        const NodeStyle before = oddStyle();
        const NodeStyle& after = stored(node).style;
        EXPECT_EQ(after.borderWidth, before.borderWidth);
        EXPECT_EQ(after.branchWidth, before.branchWidth);
        EXPECT_EQ(after.borderStyle, before.borderStyle);
        EXPECT_EQ(after.branchStyle, before.branchStyle);
        EXPECT_EQ(after.textAlignment, before.textAlignment);
        EXPECT_EQ(after.font, before.font);
        EXPECT_EQ(after.userOverrides, before.userOverrides);
        EXPECT_EQ(after.isUnderlined, before.isUnderlined);
        EXPECT_EQ(after.isStrikeThrough, before.isStrikeThrough);
        EXPECT_EQ(after.imagePosition, before.imagePosition);
        EXPECT_EQ(stored(node).shape, NodeShape::cloud);
        EXPECT_EQ(stored(node).size, QSizeF(300, 200));
    }

    Node root;
    QList<Node> mains;
    Node s;
    Node t;
};

}

TEST_F(Reset, ColoursOfAWholeTreeComeLevelByLevel)
{
    // Both settings must give the same strokes, and only the fills may differ.
    struct Case {
        bool dynamic;
    };
    for (const Case& k : { Case { true }, Case { false } }) {
        build(testTheme(2, k.dynamic), 3);
        // Given leaves first: the levels still go from the root down.
        document.resetNodeColors({ t, s, mains[2], mains[1], mains[0], root });

        struct Expected {
            Node node;
            Color border;
            Color branch;
            Color fill;
            Color text;
        };
        const NodeStyle& rootStyle = theme().rootNodeStyle;
        const Color mainFill = theme().mainNodeStyle.fillColor;
        const Color unchangedText = oddStyle().textColor;
        // Without dynamic colours the main nodes share the fill of their level style. The nodes
        // below inherit that fill from their parent.
        auto fill = [&](int index) { return k.dynamic ? entry(index).fillColor : mainFill; };
        // M2 has rank 2, and 2 modulo 2 is 0, so it gets the first entry again. S and T end up
        // with M0's colours, passed down one level at a time.
        const Expected table[] = {
            { root, rootStyle.borderColor, rootStyle.branchColor, rootStyle.fillColor, rootStyle.textColor },
            { mains[0], entry(1).strokeColor, entry(1).strokeColor, fill(1), unchangedText },
            { mains[1], entry(2).strokeColor, entry(2).strokeColor, fill(2), unchangedText },
            // The palette repeats after its last entry.
            { mains[2], entry(1).strokeColor, entry(1).strokeColor, fill(1), unchangedText },
            // Sub nodes take the colours their parent received one level up: border for the branch too.
            { s, entry(1).strokeColor, entry(1).strokeColor, fill(1), unchangedText },
            { t, entry(1).strokeColor, entry(1).strokeColor, fill(1), unchangedText },
        };
        for (const Expected& e : table) {
            const NodeStyle style = stored(e.node).style;
            const std::string what = e.node.title.toStdString() + (k.dynamic ? " dynamic" : " fixed");
            EXPECT_EQ(style.borderColor, e.border) << what;
            EXPECT_EQ(style.branchColor, e.branch) << what;
            EXPECT_EQ(style.fillColor, e.fill) << what;
            EXPECT_EQ(style.textColor, e.text) << what;
            expectOnlyColorsChanged(e.node);
        }
    }
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Reset, AMainNodesPaletteEntryFollowsTheRankOfItsId)
{
    // Seven main nodes share five entries, so the sixth and the seventh start again at the first.
    build(testTheme(5, true), 7);
    // Reversing the children's order must not change their colours.
    Node reordered = stored(root);
    std::reverse(reordered.childrenUIDs.begin(), reordered.childrenUIDs.end());
    insertRecord(reordered);

    document.resetNodeColors(mains);

    const int expected[] = { 1, 2, 3, 4, 5, 1, 2 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stored(mains[i]).style.borderColor, entry(expected[i]).strokeColor) << i;
}

TEST_F(Reset, ASubNodeAloneTakesItsParentsColoursAsTheyAre)
{
    document.resetNodeColors({ s });
    // M0 was not reset and still has its odd colours, so S takes these and not the ones a reset of
    // M0 would give.
    const NodeStyle parent = stored(mains[0]).style;
    EXPECT_EQ(stored(s).style.borderColor, parent.borderColor);
    // The odd style has different border and branch colours, so this tells that the branch takes
    // the parent's border and not its branch colour.
    EXPECT_EQ(stored(s).style.branchColor, parent.borderColor);
    EXPECT_EQ(stored(s).style.fillColor, parent.fillColor);
    EXPECT_EQ(stored(s).style.textColor, oddStyle().textColor);
}

TEST_F(Reset, ASubNodeWithAMissingParentAndAnEmptyPaletteStayUsable)
{
    Node orphan = stored(t);
    // No node has this id, so there is no parent to take colours from. The strokes then come from
    // the first palette entry, and the fill stays as it was.
    orphan.parentUID = 424242;
    insertRecord(orphan);
    document.resetNodeColors({ orphan });
    EXPECT_EQ(stored(t).style.borderColor, entry(1).strokeColor);
    EXPECT_EQ(stored(t).style.branchColor, entry(1).strokeColor);
    EXPECT_EQ(stored(t).style.fillColor, oddStyle().fillColor);

    // No palette entry to give: the palette colours stay, the rest resets.
    build(testTheme(0, false), 2);
    // M0 finds no stroke in the palette and keeps its odd border, and S then inherits that border.
    // The fill of M0 still resets, because it comes from the level style here.
    document.resetNodeColors({ root, mains[0], s });
    EXPECT_EQ(stored(root).style.borderColor, theme().rootNodeStyle.borderColor);
    EXPECT_EQ(stored(mains[0]).style.borderColor, oddStyle().borderColor);
    EXPECT_EQ(stored(mains[0]).style.fillColor, theme().mainNodeStyle.fillColor);
    EXPECT_EQ(stored(s).style.borderColor, oddStyle().borderColor);
}

TEST_F(Reset, TheStyleResetFollowsTheLevelsWithTheParentsNewColours)
{
    // The lowest node is given first. S can match M0's new colours only if the parent is reset
    // before it.
    document.resetNodeStyle({ s, mains[0], root });

    // A root takes the whole level style, fonts and overrides included, with no palette involved.
    EXPECT_EQ(stored(root).style, theme().rootNodeStyle);
    EXPECT_EQ(stored(root).shape, theme().rootNodeShape);
    const NodeStyle main = stored(mains[0]).style;
    EXPECT_EQ(stored(mains[0]).shape, theme().mainNodeShape);
    EXPECT_EQ(main.borderColor, entry(1).strokeColor);
    EXPECT_EQ(main.borderWidth, theme().mainNodeStyle.borderWidth);
    EXPECT_EQ(main.font, theme().mainNodeStyle.font);
    const NodeStyle sub = stored(s).style;
    EXPECT_EQ(stored(s).shape, theme().subNodeShape);
    EXPECT_EQ(sub.borderColor, main.borderColor);
    EXPECT_EQ(sub.fillColor, main.fillColor);
    // Only the colours come from the parent. The stroke width is that of the sub level, thin and
    // not medium.
    EXPECT_EQ(sub.borderWidth, theme().subNodeStyle.borderWidth);
    // Not refitted to the new font.
    EXPECT_EQ(stored(s).size, QSizeF(300, 200));
    // T was not given.
    EXPECT_EQ(stored(t).style.borderColor, oddStyle().borderColor);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Reset, TheSizeResetFitsTheTitleAndKeepsCentreAndFlag)
{
    Node longTitle = stored(mains[1]);
    longTitle.title = QStringLiteral("A title long enough to need more than one line of text in its node, surely");
    // Switching the flag off shows that an explicit reset fits the node all the same and does not
    // switch it on again.
    longTitle.autoSize = false;
    insertRecord(longTitle);

    // S is given twice, and the second time must not change the outcome.
    document.resetNodeSize({ longTitle, s, s });

    const Node after = stored(longTitle);
    EXPECT_EQ(after.size, autosize(longTitle).size);
    EXPECT_EQ(after.center, longTitle.center);
    EXPECT_FALSE(after.autoSize);
    EXPECT_EQ(stored(s).size, autosize(s).size);
    EXPECT_EQ(stored(s).center, s.center);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Reset, NothingGivenNothingWrittenAndMissingNodesPassedOver)
{
    // A copy of the whole graph, so later changes to the document cannot reach it.
    const Graph before = graph();
    Node gone = stored(s);
    gone.uid = 909090;
    // The three resets share one signature, so the same two calls can check each of them: an empty
    // list, and a node that the graph does not hold.
    for (auto reset : { &KLDocument::resetNodeStyle, &KLDocument::resetNodeColors, &KLDocument::resetNodeSize }) {
        (document.*reset)({});
        (document.*reset)({ gone });
    }
    // A reset may only change nodes that are stored. Writing back the one it was given would add
    // it to the graph.
    EXPECT_FALSE(graph().node(909090));
    for (const Node& node : before.nodeBin())
        EXPECT_FALSE(stored(node).contentDiffers(node)) << node.title.toStdString();
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Reset, OutsideASessionEachResetWarnsWithItsOwnSignature)
{
    // Ends the session that build() left open, without which no warning is due.
    document.commitEditingSession();
    struct Case {
        void (KLDocument::*reset)(const QList<Node>&);
        QString signature;
    };
    const Case cases[] = {
        { &KLDocument::resetNodeStyle, QStringLiteral("resetNodeStyle(nodes:)") },
        { &KLDocument::resetNodeColors, QStringLiteral("resetNodeColors(nodes:)") },
        { &KLDocument::resetNodeSize, QStringLiteral("resetNodeSize(nodes:)") },
    };
    for (const Case& k : cases) {
        const QString log = captured([&] { (document.*k.reset)({ root }); });
        // The signature is expected twice, once as the prefix of the log line and once in the
        // warning itself, so a text copied from another reset would fail.
        EXPECT_TRUE(log.contains(k.signature + QStringLiteral(" - warning. ") + k.signature
            + QStringLiteral(" func called while not being in an editing session!")))
            << log.toStdString();
    }
}

TEST_F(Reset, ParentLinksThatLoopNeitherHangNorCrash)
{
    // Closes a ring from Root through M0, S and T back to Root. No node is without a parent any
    // more, so a walk up the tree never reaches a top.
    Node looped = stored(root);
    looped.parentUID = t.uid;
    insertRecord(looped);
    Node last = stored(t);
    // Closes the ring downwards too, so following the children comes round again just as following
    // the parents does.
    last.childrenUIDs.append(root.uid);
    insertRecord(last);
    const QList<Node> all = graph().allNodes();
    document.resetNodeColors(all);
    document.resetNodeStyle(all);
    document.resetNodeSize(all);
    // Getting this far is the main result. The count adds that no node was lost or added on the
    // way round.
    EXPECT_EQ(graph().nodeBin().size(), all.size());
}
