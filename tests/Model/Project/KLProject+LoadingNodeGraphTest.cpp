// test-label: storage
#include "Model/Graph/NodeID.h"
#include "Model/Project/KLProject+Loading.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Storage/StorageTestSupport.h"
#include "Platform/Coding/ImageDecoding.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

using namespace kiteline;
using namespace kiteline::storagetest;

namespace {

using Kind = ProjectLoadingProblem::Kind;

// Each test fills a new database file with SQL text, runs the loader on it through load(), and
// then reads the records back from m_project. Most tests check two results together: the problems
// returned and the records that were kept in spite of them.
class NodeGraphLoaderTest : public StorageTest {
protected:
    // Loads the node graph of a database holding the program's tables and the given rows.
    QList<ProjectLoadingProblem> load(const QString& statements)
    {
        // The counter gives every load in a test a file of its own (db1.sqlite, db2.sqlite and so
        // on), so tests that load several times never mix the rows of one case with those of
        // another.
        const QString file = path(QStringLiteral("db%1.sqlite").arg(++m_count));
        makeEmptyDocumentDatabase(file);
        if (!statements.isEmpty())
            sql(file, statements);
        // A new project for each load keeps records of an earlier load from satisfying the
        // expectations of a later one.
        m_project = KLProject();
        return loadNodeGraphFrom(m_project, openForReading(file));
    }
    // The record is returned by value, so it is a snapshot. An absent id yields a default record
    // rather than a failure, which is why has() exists for checks of mere presence.
    Node node(NodeID uid) const { return m_project.graph.nodeBin().value(uid); }
    bool has(NodeID uid) const { return m_project.graph.nodeBin().contains(uid); }

    KLProject m_project;
    int m_count = 0;
};

// Reduces problems to their kinds in reported order. Comparing the result with a list checks
// number, severity and sequence at once, without tying the test to the message texts.
QList<Kind> kinds(const QList<ProjectLoadingProblem>& problems)
{
    QList<Kind> result;
    for (const auto& problem : problems)
        result.append(problem.kind);
    return result;
}

TEST_F(NodeGraphLoaderTest, emptyTablesGiveAnEmptyGraph)
{
    EXPECT_TRUE(load("").isEmpty());
    EXPECT_TRUE(m_project.graph.nodeBin().isEmpty());
}

TEST_F(NodeGraphLoaderTest, nodesRowsMakeTheRecords)
{
    // Taken before the load because a NULL creation time is replaced by the time of loading. The
    // expectation on node 2 can therefore only be a lower bound.
    const double before = currentTimestamp();
    // The two reported rows are the one with a NULL id and the one whose parent is the text 'one'.
    // NULL times, a repeated id and a title for the unknown node 9 are all accepted without a
    // problem.
    const auto problems = load("INSERT INTO nodes VALUES (1, NULL, 100.5, 200.5);"
                               "INSERT INTO nodes VALUES (2, 1, NULL, NULL);"
                               "INSERT INTO nodes VALUES (NULL, 1, 1, 1);"
                               "INSERT INTO nodes VALUES (3, 'one', 1, 1);"
                               "INSERT INTO nodes VALUES (1, NULL, 300.5, 400.5);" // a later row replaces the record
                               "INSERT INTO node_titles VALUES (9, 9, 'nobody');");
    EXPECT_EQ(kinds(problems), (QList<Kind> { Kind::minorProblem, Kind::minorProblem }));
    EXPECT_EQ(m_project.graph.nodeBin().keys(), (QList<NodeID> { 1, 2 }));
    EXPECT_EQ(node(1).parentUID, std::nullopt);
    EXPECT_EQ(node(1).createdTimestamp, 300.5);
    EXPECT_EQ(node(1).modifiedTimestamp, 400.5);
    EXPECT_EQ(node(2).parentUID, 1);
    EXPECT_GE(node(2).createdTimestamp, before);
    // The two times fall back differently: a NULL creation time becomes the current time, while a
    // NULL modification time becomes -1.
    EXPECT_EQ(node(2).modifiedTimestamp, -1.0);
    // Starting values of fields no table set.
    const Node bare = node(2);
    EXPECT_EQ(bare.center, QPointF(0, 0));
    EXPECT_EQ(bare.size, QSizeF(0, 0));
    EXPECT_TRUE(bare.autoSize);
    EXPECT_EQ(bare.shape, NodeShape::underline);
    EXPECT_EQ(bare.layoutOptions, std::nullopt);
    EXPECT_TRUE(bare.style == NodeStyle {});
    // No child order was stored, so the list is built from the parent id in node 2's own row.
    EXPECT_EQ(node(1).childrenUIDs, QList<NodeID> { 2 }); // repaired
}

TEST_F(NodeGraphLoaderTest, perNodeFallbacks)
{
    // Node 1 mostly receives NULLs, node 2 values of a wrong type or unknown name, and node 3
    // little beyond a good position. Comparing the three separates the fallback of a bad value
    // from the starting value of a field without a row.
    const auto problems = load(
        "INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, NULL, 1, 1);"
        "INSERT INTO nodes VALUES (3, NULL, 1, 1);"
        "INSERT INTO node_positions VALUES (1, 1, 5.5, NULL);"              // row failure
        "INSERT INTO node_positions VALUES (2, 2, 'left', 1.0);"            // row failure: another storage class
        "INSERT INTO node_positions VALUES (3, 3, 7.0, -8.0);"
        "INSERT INTO node_sizes VALUES (1, 1, NULL, NULL, NULL);"
        "INSERT INTO node_sizes VALUES (2, 2, 0, 10.0, x'00');"
        "INSERT INTO node_titles VALUES (1, 1, NULL); INSERT INTO node_titles VALUES (2, 2, 'Two');"
        "INSERT INTO node_urls VALUES (2, 2, x'00'); INSERT INTO node_notes VALUES (2, 2, 'note');"
        "INSERT INTO node_shapes VALUES (1, 1, NULL, NULL); INSERT INTO node_shapes VALUES (2, 2, 'hexagon', 1);"
        "INSERT INTO node_folds VALUES (1, 1, NULL); INSERT INTO node_folds VALUES (2, 2, 1);"
        "INSERT INTO node_layout_options VALUES (1, 1, 'vertical', x'00', NULL, NULL);"
        "INSERT INTO node_layout_options VALUES (2, 2, 'Vertical', 'sideways', 'line', 1);");
    EXPECT_EQ(kinds(problems), (QList<Kind> { Kind::minorProblem, Kind::minorProblem, Kind::minorProblem }));
    // A position is taken whole or not at all: the readable 5.5 is dropped along with the NULL
    // beside it.
    EXPECT_EQ(node(1).center, QPointF(0, 0));
    EXPECT_EQ(node(2).center, QPointF(0, 0));
    EXPECT_EQ(node(3).center, QPointF(7, -8));
    EXPECT_TRUE(node(1).autoSize);
    EXPECT_EQ(node(1).size, QSizeF(128, 64));
    EXPECT_FALSE(node(2).autoSize);
    // Width and height are judged separately. The stored 10 is kept, and only the blob in the
    // height column is replaced by 64.
    EXPECT_EQ(node(2).size, QSizeF(10, 64));
    EXPECT_EQ(node(3).size, QSizeF(0, 0)); // no row
    EXPECT_EQ(node(1).title, "");
    EXPECT_EQ(node(2).title, "Two");
    EXPECT_EQ(node(2).url, "");
    EXPECT_EQ(node(2).note, "note");
    // A row with a NULL shape gives roundedRect, but node 3, which has no row, keeps the starting
    // underline. The mere presence of a row changes the result.
    EXPECT_EQ(node(1).shape, NodeShape::roundedRect);
    EXPECT_FALSE(node(1).childrenShouldInheritShape);
    EXPECT_EQ(node(2).shape, NodeShape::roundedRect); // the name reader has no hexagon
    EXPECT_TRUE(node(2).childrenShouldInheritShape);
    EXPECT_EQ(node(3).shape, NodeShape::underline);
    EXPECT_FALSE(node(1).isFolded);
    EXPECT_TRUE(node(2).isFolded);
    // Only the type is readable here. A blob direction becomes balanced, a NULL branch type
    // becomes rounded and a NULL flag becomes false.
    EXPECT_EQ(node(1).layoutOptions, LayoutOptions(LayoutOptions::LayoutType::vertical,
        LayoutOptions::LayoutDirection::balanced, LayoutOptions::BranchType::rounded, false));
    // Names are matched with their case, so 'Vertical' is unknown and gives horizontal. The
    // unknown text 'sideways' gives ascending, whereas the blob of node 1 gave balanced: an
    // unknown name and an unreadable value have different fallbacks.
    EXPECT_EQ(node(2).layoutOptions, LayoutOptions(LayoutOptions::LayoutType::horizontal,
        LayoutOptions::LayoutDirection::ascending, LayoutOptions::BranchType::line, true));
}

TEST_F(NodeGraphLoaderTest, sizesAndPositionsOutOfRangeFallBack)
{
    // Sizes fall back per side as unreadable ones do (128 by 64), positions as a failed row (0, 0);
    // each row reports one problem, so no infinity or empty node reaches layout or drawing.
    struct Case
    {
        const char* row;
        QSizeF size;
        QPointF center;
    };
    // SQLite reads 1e999 as infinity, while 1e300 is finite but still too large. In the third case
    // the width 90 survives and -1e999 becomes 64; in the last, the good 5.0 is lost with its
    // partner. The position cases have no size row, hence their size of (0, 0).
    const QList<Case> cases {
        { "INSERT INTO node_sizes VALUES (1, 1, 0, 1e999, -4.0)", QSizeF(128, 64), QPointF() },
        { "INSERT INTO node_sizes VALUES (1, 1, 1, 0.0, 0.0)", QSizeF(128, 64), QPointF() },
        { "INSERT INTO node_sizes VALUES (1, 1, 0, 90.0, -1e999)", QSizeF(90, 64), QPointF() },
        { "INSERT INTO node_sizes VALUES (1, 1, 0, 1e300, 40.0)", QSizeF(128, 40), QPointF() },
        { "INSERT INTO node_positions VALUES (1, 1, -1e999, 5.0)", QSizeF(0, 0), QPointF() },
        { "INSERT INTO node_positions VALUES (1, 1, 5.0, 1e300)", QSizeF(0, 0), QPointF() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto problems = load(QStringLiteral("INSERT INTO nodes VALUES (1, NULL, 1, 1);") + c.row);
        // One problem is expected per row, even in the cases where both sides are replaced.
        EXPECT_EQ(kinds(problems), QList<Kind> { Kind::minorProblem });
        EXPECT_EQ(node(1).size, c.size);
        EXPECT_EQ(node(1).center, c.center);
    }
    // Very small and very large values that are still accepted: they must come through unchanged
    // and without a problem, so a tighter range check would fail here.
    EXPECT_TRUE(load("INSERT INTO nodes VALUES (1, NULL, 1, 1);"
                     "INSERT INTO node_sizes VALUES (1, 1, 0, 0.5, 1e6);"
                     "INSERT INTO node_positions VALUES (1, 1, -1e9, 1e9);")
                    .isEmpty());
    EXPECT_EQ(node(1).size, QSizeF(0.5, 1e6));
    EXPECT_EQ(node(1).center, QPointF(-1e9, 1e9));
}

TEST_F(NodeGraphLoaderTest, stylesAndPictures)
{
    // Two fields differ from the defaults, so a style that was silently dropped could not compare
    // equal to this one.
    NodeStyle style;
    style.borderColor = Color::orange();
    style.font = Font::named("Helvetica", 14);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    testPicture().save(&buffer, "PNG");
    // Both values go into a single arg() call, which replaces %1 and %2 in one pass. Text inside
    // the JSON that looked like a place marker would therefore be left alone. The picture is
    // written as hex digits for an SQL blob literal.
    const auto problems = load(QStringLiteral(
        "INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, NULL, 1, 1);"
        "INSERT INTO nodes VALUES (3, NULL, 1, 1);"
        "INSERT INTO node_styles VALUES (1, 1, '%1');"
        "INSERT INTO node_styles VALUES (2, 2, '{\"borderWidth\": ');"
        "INSERT INTO node_styles VALUES (3, 3, NULL);"
        "INSERT INTO node_images VALUES (1, 1, x'%2');"
        "INSERT INTO node_images VALUES (2, 2, NULL);"
        "INSERT INTO node_images VALUES (3, 3, x'00112233');")
                                   .arg(jsonValue(style), QString::fromLatin1(png.toHex())));
    // An assertion rather than an expectation, since problems[0] and problems[2] are indexed next
    // and a shorter list would be read past its end.
    ASSERT_EQ(kinds(problems), (QList<Kind> { Kind::minorProblem, Kind::minorProblem, Kind::minorProblem }));
    EXPECT_TRUE(problems[0].text.contains(" => ")) << problems[0].text.toStdString();
    // The last problem belongs to node 3, whose four bytes are not a picture in any known format.
    // Its record stays, without an image.
    EXPECT_TRUE(problems[2].text.endsWith(" => can not unarchive image")) << problems[2].text.toStdString();
    EXPECT_TRUE(node(1).style == style);
    EXPECT_TRUE(node(2).style == NodeStyle {});
    EXPECT_TRUE(node(3).style == NodeStyle {});
    ASSERT_TRUE(node(1).image());
    EXPECT_EQ(node(1).image()->size(), QSize(40, 30));
    EXPECT_FALSE(node(2).image());
    EXPECT_FALSE(node(3).image());
}

TEST_F(NodeGraphLoaderTest, picturesBeyondTheDecodingBudgetStayPendingAndNoneIsLost)
{
    // Flat 2048 x 2048 pictures of a few kilobytes each: a file of them must not take seconds a
    // picture to open. Those beyond the budget are kept undecoded, each decoded when first needed.
    QImage flat(2048, 2048, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Filling it with one value also makes it compress to
    // very little, so the stored size pays for only a small part of the pixels.
    flat.fill(0);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "TIFF");
    writer.setCompression(1); // LZW, as documents store pictures
    ASSERT_TRUE(writer.write(flat));
    // The cost of one picture is its pixel count, 2048 x 2048 = 4194304, less the pixels that its
    // stored bytes allow for. Only this remainder is charged against the allowance.
    const qint64 costEach = qint64(2048) * 2048 - tiff.size() * ImageDecodingBudget::pixelsPerStoredByte;
    // Rounds down, because a picture that fits only in part is not decoded. If the allowance were
    // worth 5.5 pictures, fit would be 5 and count 8, leaving three pending.
    const int fit = int(ImageDecodingBudget::defaultAllowance / costEach);
    const int count = fit + 3;
    QString statements;
    // Ids rise in the order of insertion, so node(count) is the last picture stored and is
    // expected among those the budget no longer covers.
    for (int id = 1; id <= count; ++id)
        statements += QStringLiteral(
            "INSERT INTO nodes VALUES (%1, NULL, 1, 1); INSERT INTO node_images VALUES (%1, %1, x'%2');")
                          .arg(id)
                          .arg(QString::fromLatin1(tiff.toHex()));
    const auto problems = load(statements);
    // Running out of budget is not a loading problem: a pending picture is postponed, not lost.
    EXPECT_TRUE(problems.isEmpty()) << problems.value(0).text.toStdString();
    int decoded = 0;
    // hasImage() must be true for decoded and pending pictures alike. Neither query may decode
    // anything, or the count compared with fit would be wrong.
    for (const Node& n : m_project.graph.nodeBin()) {
        EXPECT_TRUE(n.hasImage());
        decoded += n.hasPendingImage() ? 0 : 1;
    }
    EXPECT_EQ(decoded, fit);
    ASSERT_TRUE(node(count).hasPendingImage());
    // decodedImage() reports only what is already decoded, and it leaves a pending picture
    // pending. The loop below uses image(), which decodes on demand.
    EXPECT_FALSE(node(count).decodedImage());
    for (const Node& n : m_project.graph.nodeBin()) {
        ASSERT_TRUE(n.image()) << n.uid;
        // The stored side of 2048 comes out as 1024, so pictures of this size are scaled down, and
        // those decoded late are scaled like those decoded during the load.
        EXPECT_EQ(n.image()->size(), QSize(1024, 1024));
    }
    // Decoded once, for every copy of the record.
    EXPECT_FALSE(node(count).hasPendingImage());
    EXPECT_TRUE(node(count).decodedImage());
}

TEST_F(NodeGraphLoaderTest, childOrdersAndTheirRepair)
{
    // Repairs are written to standard output, so capturing has to begin before the load and end
    // right after it.
    testing::internal::CaptureStdout();
    // By parent ids, 1 has the children 2 and 3, and 2 has 4 and 5. The list [3,77,3] loses 77 and
    // gains 2, giving 3, 3, 2; the list [5] gains 4, giving 5, 4.
    const auto problems = load("INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, 1, 1, 1);"
                               "INSERT INTO nodes VALUES (3, 1, 1, 1); INSERT INTO nodes VALUES (4, 2, 1, 1);"
                               "INSERT INTO nodes VALUES (5, 2, 1, 1);"
                               "INSERT INTO node_children_order VALUES (9, 9, 'not json');" // names no node: skipped
                               "INSERT INTO node_children_order VALUES (1, 1, '[3,77,3]');"
                               "INSERT INTO node_children_order VALUES (2, 2, '[5]');");
    const std::string out = testing::internal::GetCapturedStdout();
    // An id of no node is dropped with a problem; a repeated one stays; the missing child is appended.
    ASSERT_EQ(kinds(problems), QList<Kind> { Kind::majorProblem });
    EXPECT_EQ(
        problems[0].text, "The children of node 1 name nodes that are not in the document (77); they were removed.");
    EXPECT_EQ(node(1).childrenUIDs, (QList<NodeID> { 3, 3, 2 }));
    EXPECT_EQ(node(2).childrenUIDs, (QList<NodeID> { 5, 4 }));
    // Each repair is logged, below a root and deeper alike, in the order the children were visited.
    const std::string root
        = " loadNodeGraphFrom(database:) - appending 2 to 1 because it wasn there in the sorted array!\n";
    // Log lines are compared letter for letter, including the leading space and the spelling, so a
    // change to the logged text must be made here too.
    const std::string deeper
        = " loadNodeGraphFrom(database:) - appending 4 to 2 because it wasn there in the sorted array!\n";
    // Two lines for two appended children. Dropping 77 is reported as a problem but prints
    // nothing.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    ASSERT_NE(out.find(root), std::string::npos) << out;
    EXPECT_GT(out.find(deeper), out.find(root)) << out;

    // An unreadable row fails alone: the rows after it keep their order.
    const auto broken = load("INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, 1, 1, 1);"
                             "INSERT INTO nodes VALUES (3, 1, 1, 1); INSERT INTO nodes VALUES (4, 3, 1, 1);"
                             "INSERT INTO nodes VALUES (5, 3, 1, 1); INSERT INTO nodes VALUES (6, 2, 1, 1);"
                             "INSERT INTO nodes VALUES (7, 2, 1, 1);"
                             "INSERT INTO node_children_order VALUES (1, 1, '[1.5]');"
                             "INSERT INTO node_children_order VALUES (3, 3, '[5,4]');"
                             "INSERT INTO node_children_order VALUES (2, 2, NULL);"
                             "INSERT INTO node_children_order VALUES (6, 'six', '[]');"
                             "INSERT INTO node_children_order VALUES (7, 7, '[]');");
    EXPECT_EQ(kinds(broken), (QList<Kind> { Kind::minorProblem, Kind::minorProblem, Kind::minorProblem }));
    EXPECT_EQ(node(1).childrenUIDs, (QList<NodeID> { 2, 3 })); // repaired in table order
    EXPECT_EQ(node(3).childrenUIDs, (QList<NodeID> { 5, 4 }));
    EXPECT_EQ(node(2).childrenUIDs, (QList<NodeID> { 6, 7 }));
}

TEST_F(NodeGraphLoaderTest, affinitiesFollowPositions)
{
    // Node 2 lies exactly on its parent, which settles ties as right and below. Node 3 at (-5,
    // 9.5) is left of 10 and above 10; as 9.5 is positive, a comparison with zero instead of the
    // parent would wrongly give below.
    EXPECT_TRUE(load("INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, 1, 1, 1);"
                     "INSERT INTO nodes VALUES (3, 1, 1, 1);"
                     "INSERT INTO node_positions VALUES (1, 1, 10.0, 10.0);"
                     "INSERT INTO node_positions VALUES (2, 2, 10.0, 10.0);"
                     "INSERT INTO node_positions VALUES (3, 3, -5.0, 9.5);")
                    .isEmpty());
    EXPECT_EQ(node(2).horizontalAffinity, HorizontalAffinity::right);
    EXPECT_EQ(node(2).verticalAffinity, VerticalAffinity::below);
    EXPECT_EQ(node(3).horizontalAffinity, HorizontalAffinity::left);
    EXPECT_EQ(node(3).verticalAffinity, VerticalAffinity::above);
}

TEST_F(NodeGraphLoaderTest, tinyFontsTakeTheThemeFontOfTheirLevel)
{
    // A size of 1.0 is replaced and 1.5 is kept, so the limit lies between them. Node 5 carries
    // the larger font to show that being a root is not in itself a reason for replacement.
    NodeStyle tiny;
    tiny.font = Font::named("Helvetica", 1.0);
    NodeStyle small;
    small.font = Font::named("Helvetica", 1.5);
    QString statements;
    for (int id : { 1, 2, 3, 4, 5 })
        statements += QStringLiteral("INSERT INTO node_styles VALUES (%1, %1, '%2');")
                          .arg(id)
                          .arg(jsonValue(id == 5 ? small : tiny));
    // The levels are 1 as root, 2 as main node, 3 as sub node, and 4 with a parent id, 99, that no
    // row defines.
    const auto problems = load("INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, 1, 1, 1);"
                               "INSERT INTO nodes VALUES (3, 2, 1, 1); INSERT INTO nodes VALUES (4, 99, 1, 1);"
                               "INSERT INTO nodes VALUES (5, NULL, 1, 1);"
        + statements);
    const ProjectStyle::Values& theme = m_project.projectStyle.current;
    EXPECT_EQ(node(1).style.font, theme.rootNodeStyle.font);
    EXPECT_EQ(node(2).style.font, theme.mainNodeStyle.font);
    EXPECT_EQ(node(3).style.font, theme.subNodeStyle.font);
    EXPECT_EQ(node(4).style.font, theme.subNodeStyle.font); // an orphan counts as a sub node
    EXPECT_EQ(node(5).style.font, small.font);
    // The orphan keeps its parent id and the starting affinities, and is reported.
    EXPECT_EQ(node(4).parentUID, 99);
    EXPECT_EQ(node(4).horizontalAffinity, HorizontalAffinity::right);
    EXPECT_EQ(kinds(problems), QList<Kind> { Kind::majorProblem });
}

TEST_F(NodeGraphLoaderTest, loopsInStoredLinksAreCutAndReported)
{
    // 1 -> 2 -> 3 -> 1 by parent links, and 4 its own parent.
    const auto parentLoops = load("INSERT INTO nodes VALUES (1, 3, 1, 1); INSERT INTO nodes VALUES (2, 1, 1, 1);"
                                  "INSERT INTO nodes VALUES (3, 2, 1, 1); INSERT INTO nodes VALUES (4, 4, 1, 1);");
    // One problem for each loop, not for each node in it: the loop of three and the node that is
    // its own parent give two.
    EXPECT_EQ(kinds(parentLoops), (QList<Kind> { Kind::majorProblem, Kind::majorProblem }));
    // The cut leaves a forest: every node hangs below exactly one of the two roots.
    int roots = 0;
    qsizetype reached = 0;
    // Which link of the longer loop is cut is left open. The test instead adds up the subtrees of
    // all roots: 3 nodes and 1 node make 4, so none is left unreachable or counted twice.
    for (const Node& n : m_project.graph.nodeBin()) {
        if (n.parentUID)
            continue;
        ++roots;
        reached += m_project.graph.subtree(n).size();
    }
    EXPECT_EQ(roots, 2);
    EXPECT_EQ(reached, 4);
    EXPECT_EQ(node(4).parentUID, std::nullopt);
    EXPECT_TRUE(node(4).childrenUIDs.isEmpty());

    // Child lists that lead back up: 1 lists 2, 2 lists 1.
    const auto childLoops = load("INSERT INTO nodes VALUES (1, NULL, 1, 1); INSERT INTO nodes VALUES (2, 1, 1, 1);"
                                 "INSERT INTO node_children_order VALUES (1, 1, '[2]');"
                                 "INSERT INTO node_children_order VALUES (2, 2, '[1,2]');");
    // Both entries in the list of 2 are refused, 1 because it is the parent and 2 because it is
    // the node itself. The list of 1 is untouched.
    EXPECT_EQ(kinds(childLoops), (QList<Kind> { Kind::majorProblem, Kind::majorProblem }));
    EXPECT_EQ(node(1).childrenUIDs, QList<NodeID> { 2 });
    EXPECT_TRUE(node(2).childrenUIDs.isEmpty());
}

TEST_F(NodeGraphLoaderTest, missingTablesAndNoConnection)
{
    // Each missing table costs one minor problem and does not stop the load. The problem for nodes
    // comes first, as the index below relies on.
    const auto problems = load("DROP TABLE nodes; DROP TABLE node_titles; DROP TABLE node_children_order;");
    EXPECT_EQ(kinds(problems), (QList<Kind> { Kind::minorProblem, Kind::minorProblem, Kind::minorProblem }));
    EXPECT_TRUE(problems[0].text.contains("no such table: nodes")) << problems[0].text.toStdString();

    // Starting from fullProject() rather than a blank project lets the empty bin below show that a
    // failed load also clears the graph it was given.
    KLProject project = fullProject();
    EXPECT_EQ(loadNodeGraphFrom(project, Database()),
        QList<ProjectLoadingProblem> { ProjectLoadingProblem::majorProblem("Database is not opened") });
    EXPECT_TRUE(project.graph.nodeBin().isEmpty());
}

TEST_F(NodeGraphLoaderTest, viewsInPlaceOfTablesAreNotRun)
{
    // A crafted file whose "nodes" never ends: only stored tables are read.
    const auto problems = load("DROP TABLE nodes; CREATE VIEW nodes AS WITH RECURSIVE n(id) AS (SELECT 1 UNION ALL "
                               "SELECT id + 1 FROM n) SELECT id, NULL AS parentID, 1.0 AS createdTS, 1.0 AS modifiedTS "
                               "FROM n;");
    ASSERT_EQ(kinds(problems), QList<Kind> { Kind::minorProblem });
    EXPECT_TRUE(problems[0].text.contains("no such table: nodes")) << problems[0].text.toStdString();
    EXPECT_TRUE(m_project.graph.nodeBin().isEmpty());
}

TEST_F(NodeGraphLoaderTest, loadedIdsRaiseTheCounter)
{
    load("INSERT INTO nodes VALUES (40, 41, 1, 1);");
    // The counter must pass parent ids as well as node ids. Were 41 handed out to a new node, node
    // 40 would suddenly become its child.
    EXPECT_GT(nextNodeUID(), 41);
    // The largest id leaves no room for a higher one in 64 bits. Only the survival of the record
    // is checked here, not the next id.
    load("INSERT INTO nodes VALUES (9223372036854775807, NULL, 1, 1);");
    EXPECT_TRUE(has(std::numeric_limits<qint64>::max()));
}

}

// Child orders in the form this program writes and in others: each reads as the JSON reader reads it,
// whatever road it takes.
TEST_F(NodeGraphLoaderTest, childOrdersReadTheSameInEveryForm)
{
    struct Case {
        // The list exactly as stored in the database, placed unchanged between SQL quotes.
        const char* text;
        QList<NodeID> expected; // empty: the row fails and the children come in table order
    };
    // The long ids would reveal a detour through double, which would turn 123456789012345678 into
    // 123456789012345680. The forms expected to fail are not valid JSON, such as a leading zero or
    // a trailing comma, except [12.5], which is valid but holds no whole number.
    const Case cases[] = {
        { "[12,5,7]", { 12, 5, 7 } },
        { "[ 12 , 5,7 ]", { 12, 5, 7 } },
        { "[7,-3,12,5]", { 7, -3, 12, 5 } },
        { "[123456789012345678,5,7,12]", { 123456789012345678, 5, 7, 12 } },
        { "[9223372036854775807,12,5,7]", { 9223372036854775807, 12, 5, 7 } },
        { "[0,12,5,7]", { 0, 12, 5, 7 } },
        { "[012,5,7]", {} },
        { "[12,,5]", {} },
        { "[12,5,7,]", {} },
        { "[12,5,7", {} },
        { "[12.5]", {} },
    };
    // Every id used in an expected list must appear here, otherwise the loader would drop it as
    // unknown and report a problem. The sequence is also the order in which the rows are inserted.
    const QList<NodeID> children { -3, 0, 5, 7, 12, 123456789012345678, 9223372036854775807 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString statements = QStringLiteral("INSERT INTO nodes VALUES (1, NULL, 1, 1);");
        for (const NodeID child : children)
            statements += QStringLiteral("INSERT INTO nodes VALUES (%1, 1, 1, 1);").arg(child);
        statements += QStringLiteral("INSERT INTO node_children_order VALUES (1, 1, '%1');").arg(QLatin1String(c.text));
        // Most cases leave children out of the list, and each one appended prints a line. The
        // capture only keeps these out of the test output, so its text is discarded.
        testing::internal::CaptureStdout();
        const auto problems = load(statements);
        testing::internal::GetCapturedStdout();
        QList<NodeID> expected = c.expected;
        if (expected.isEmpty()) {
            EXPECT_EQ(kinds(problems), QList<Kind> { Kind::minorProblem });
            expected = children;
        } else {
            EXPECT_TRUE(problems.isEmpty());
            // Children missing from the stored list follow it in table order. For [12,5,7] the
            // tail is -3, 0, 123456789012345678, 9223372036854775807.
            for (const NodeID child : children)
                if (!expected.contains(child))
                    expected.append(child);
        }
        EXPECT_EQ(node(1).childrenUIDs, expected);
    }
}
