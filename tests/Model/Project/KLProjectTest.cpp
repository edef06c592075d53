// test-label: document
#include "Model/Project/KLProject.h"

#include "Themes/BuiltInThemes.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

Color gray(double white) { return Color::calibratedWhite(white); }

// The four colours lie 0.01 apart, so an equality check shows which field a colour was copied
// from. A shade of 0.3 gives border 0.30, branch 0.31, fill 0.32 and text 0.33. Border and branch
// differ on purpose: where a test finds them equal on a node, the code under test made them so.
// Callers must keep their shades more than 0.03 apart or two levels would share a gray.
NodeStyle levelStyleOf(double shade, StrokeThickness width, Font font)
{
    NodeStyle style;
    style.borderColor = gray(shade);
    style.branchColor = gray(shade + 0.01);
    style.fillColor = gray(shade + 0.02);
    style.textColor = gray(shade + 0.03);
    style.borderWidth = width;
    style.branchWidth = width;
    style.borderStyle = StrokeStyle::solid;
    style.branchStyle = StrokeStyle::solid;
    style.font = font;
    return style;
}

// A theme whose every colour tells where it came from: level styles in grays, palette entries in red
// and blue strokes with their own fills.
ProjectStyle testTheme(QList<PaletteEntry> palette, bool dynamicMainNodeColors = true)
{
    // Builds the values in place through a reference to the style's current set and copies them to
    // the defaults at the end, so the theme starts out with both sets equal.
    ProjectStyle style;
    style.name = QStringLiteral("Test");
    ProjectStyle::Values& values = style.current;
    values.backgroundColor = Color::white();
    values.rootNodeStyle = levelStyleOf(0.1, StrokeThickness::thick, Font::named(QStringLiteral("Helvetica"), 20));
    values.mainNodeStyle = levelStyleOf(0.3, StrokeThickness::medium, Font::named(QStringLiteral("Helvetica"), 16));
    values.subNodeStyle = levelStyleOf(0.5, StrokeThickness::thin, Font::named(QStringLiteral("Helvetica"), 14));
    values.rootNodeShape = NodeShape::ellipse;
    values.mainNodeShape = NodeShape::roundedRect;
    values.subNodeShape = NodeShape::underline;
    values.dynamicMainNodeColors = dynamicMainNodeColors;
    values.palette = palette;
    style.defaults = values;
    return style;
}

// The pale colour comes first as the fill and the saturated one second as the stroke. Two entries
// are enough to show the wrap-around, because a third main node has to start again at the first.
const PaletteEntry redEntry { Color::sRGB(1, 0.8, 0.8), Color::sRGB(1, 0, 0) };
const PaletteEntry blueEntry { Color::sRGB(0.8, 0.8, 1), Color::sRGB(0, 0, 1) };

// Another theme with other colours, fonts and widths, for applying over the first.
ProjectStyle otherTheme(bool dynamicMainNodeColors = true)
{
    // Takes a palette of green and yellow strokes, so no palette colour of the first theme can be
    // mistaken for one of this theme after it is applied.
    ProjectStyle style = testTheme(
        { { Color::sRGB(0.8, 1, 0.8), Color::sRGB(0, 1, 0) }, { Color::sRGB(1, 1, 0.8), Color::sRGB(1, 1, 0) } },
        dynamicMainNodeColors);
    style.name = QStringLiteral("Other");
    ProjectStyle::Values& values = style.current;
    values.rootNodeStyle = levelStyleOf(0.6, StrokeThickness::thickest, Font::named(QStringLiteral("Avenir"), 24));
    values.mainNodeStyle = levelStyleOf(0.7, StrokeThickness::thinnest, Font::named(QStringLiteral("Avenir"), 18));
    values.subNodeStyle = levelStyleOf(0.8, StrokeThickness::thinnest, Font::named(QStringLiteral("Avenir"), 12));
    // The helper makes each border solid. A dashed one here lets a test see that the border style
    // really came from this theme's main style.
    values.mainNodeStyle.borderStyle = StrokeStyle::dashed;
    values.rootNodeShape = NodeShape::rect;
    values.mainNodeShape = NodeShape::cloud;
    values.subNodeShape = NodeShape::diamond;
    // Has to come after the changes above, because testTheme had already filled the defaults with
    // the first theme's levels and shapes.
    style.defaults = values;
    return style;
}

class ProjectWithTheme : public ::testing::Test
{
protected:
    // Runs on a project without nodes, so it just sets the theme that later creations draw on. The
    // first two flags let the theme replace borders and shapes, and the third asks for autosizing.
    void SetUp() override { project.apply(testTheme({ redEntry, blueEntry }), true, true, false); }

    // Fetches the graph's present copy of a node. Creation methods return a snapshot, and adding a
    // child later changes the parent's child list in the graph but not in that snapshot, so tests
    // pass stored(parent) rather than the old value. The lookup is dereferenced unchecked: the
    // node must be in the graph.
    Node stored(const Node& node) const { return *project.graph.node(node.uid); }

    KLProject project;
};

}

TEST(KLProjectRecord, InitialValue)
{
    const KLProject project;
    EXPECT_EQ(project.dataSchemaVersion, 2);
    EXPECT_EQ(project.title, QString());
    EXPECT_EQ(project.author, QString());
    EXPECT_EQ(project.notes, QString());
    EXPECT_TRUE(project.graph.nodeBin().isEmpty());
    EXPECT_TRUE(project.graph.connections().isEmpty());
    EXPECT_EQ(project.projectStyle.name, QStringLiteral("Omaha"));
    EXPECT_EQ(project.projectStyle, omahaTheme());
    EXPECT_EQ(project.grid.type, GridType::noGrid);
    EXPECT_EQ(project.grid.size, QSizeF(24, 24));
    EXPECT_EQ(project.baseLayoutOptions,
        LayoutOptions(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
            LayoutOptions::BranchType::rounded, false));
    EXPECT_TRUE(project.selectedNodeUIDs.isEmpty());
}

TEST(KLProjectRecord, SelectNodesKeepsOrderDuplicatesAndUnknownIds)
{
    KLProject project;
    const Node a = project.createRootNode(QStringLiteral("A"), QPointF(0, 0));
    const Node b = project.createRootNode(QStringLiteral("B"), QPointF(300, 0));
    Node stranger;
    // An id that belongs to no node of this project. Selecting it must still work, since the
    // selection takes the ids of the nodes it is handed without looking them up in the graph.
    stranger.uid = 987654321;

    // Each call replaces the previous selection instead of adding to it. Here the list gets three
    // entries, with a's id both first and last, and the next call leaves just one.
    project.selectNodes({ a, b, a });
    EXPECT_EQ(project.selectedNodeUIDs, (QList<NodeID> { a.uid, b.uid, a.uid }));
    project.selectNodes({ stranger });
    EXPECT_EQ(project.selectedNodeUIDs, (QList<NodeID> { 987654321 }));
    project.selectNodes({});
    EXPECT_TRUE(project.selectedNodeUIDs.isEmpty());
}

TEST(KLProjectRecord, CopyIsIndependent)
{
    KLProject original;
    const Node root = original.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    original.selectNodes({ root });

    // The steps below change a different part of the copy each: a node's title, the node set, the
    // selection and the theme. A part shared between both projects would show up in the checks on
    // the original.
    KLProject copy = original;
    Node changed = *copy.graph.node(root.uid);
    changed.title = QStringLiteral("Changed");
    copy.graph.updateNodes({ changed });
    // The child also has to be entered in its parent's child list, so this touches a node both
    // projects hold as well as adding a new one.
    copy.createChildNode(changed, QStringLiteral("Child"), QPointF(200, 0));
    copy.selectedNodeUIDs.clear();
    copy.projectStyle.current.backgroundColor = Color::red();

    EXPECT_EQ(original.graph.nodeBin().size(), 1);
    EXPECT_EQ(original.graph.node(root.uid)->title, QStringLiteral("Root"));
    EXPECT_EQ(original.selectedNodeUIDs, QList<NodeID> { root.uid });
    EXPECT_EQ(original.projectStyle, omahaTheme());
}

// ---- Applying a theme

TEST_F(ProjectWithTheme, ApplyingToAnEmptyProjectOnlyStoresTheTheme)
{
    // A fresh project is used instead of the fixture's, so the theme being replaced is the initial
    // one. Autosizing is requested too, which must cope with having no nodes.
    KLProject empty;
    KLProject expected = empty;
    empty.apply(otherTheme(), true, true, true);
    EXPECT_EQ(empty.projectStyle, otherTheme());
    expected.projectStyle = otherTheme();
    EXPECT_TRUE(empty.graph.nodeBin().isEmpty());
    EXPECT_EQ(empty.grid, expected.grid);
    EXPECT_EQ(empty.title, expected.title);
}

TEST_F(ProjectWithTheme, PaletteGoesByRankOfIdNotByDisplayOrder)
{
    // Ids grow in order of creation, so among the root's children A has rank 0, B rank 1 and C
    // rank 2. With two palette entries rank 2 wraps round to entry 0, which is why C is red like
    // A.
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, -50));
    const Node b = project.createChildNode(stored(root), QStringLiteral("B"), QPointF(200, 0));
    const Node c = project.createChildNode(stored(root), QStringLiteral("C"), QPointF(200, 50));
    EXPECT_EQ(a.style.borderColor, redEntry.strokeColor);
    EXPECT_EQ(b.style.borderColor, blueEntry.strokeColor);
    EXPECT_EQ(c.style.borderColor, redEntry.strokeColor);
    EXPECT_EQ(b.style.fillColor, blueEntry.fillColor);

    // Reordering the children on the canvas changes no palette entry.
    Node reordered = stored(root);
    // Chosen so that counting by list position would give another result: C would be 0 and red, A
    // 1 and blue, B 2 and red again. A and B would swap colours, which the checks below would
    // catch.
    reordered.childrenUIDs = { c.uid, a.uid, b.uid };
    project.graph.updateNodes({ reordered });
    // Applying the project's own theme again recomputes the colours. Without it the nodes would
    // just keep the ones they got when created.
    project.apply(project.projectStyle, true, true, false);
    EXPECT_EQ(stored(a).style.borderColor, redEntry.strokeColor);
    EXPECT_EQ(stored(b).style.borderColor, blueEntry.strokeColor);
    EXPECT_EQ(stored(c).style.borderColor, redEntry.strokeColor);
    EXPECT_EQ(*project.paletteIndex(stored(b)), 1);
}

TEST_F(ProjectWithTheme, AfterApplyingSubtreesTakeTheirMainNodesColours)
{
    // Two branches of different depth. A11 sits two levels below its main node, so it shows that
    // colours travel down the whole subtree and not just to direct children.
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    const Node b = project.createChildNode(stored(root), QStringLiteral("B"), QPointF(200, 100));
    const Node a1 = project.createChildNode(stored(a), QStringLiteral("A1"), QPointF(400, 0));
    const Node a2 = project.createChildNode(stored(a), QStringLiteral("A2"), QPointF(400, 50));
    const Node a11 = project.createChildNode(stored(a1), QStringLiteral("A11"), QPointF(600, 0));
    const Node b1 = project.createChildNode(stored(b), QStringLiteral("B1"), QPointF(400, 100));

    project.apply(otherTheme(), true, true, false);
    // Refers to the project's own theme after the call, so the expected colours are those of the
    // theme just applied.
    const ProjectStyle::Values& values = project.projectStyle.current;
    // Main nodes draw their branch in the palette stroke as well. The theme's separate branch gray
    // of 0.71 must not appear here.
    for (const Node& main : { stored(a), stored(b) })
        EXPECT_EQ(main.style.branchColor, main.style.borderColor) << main.title.toStdString();
    EXPECT_EQ(stored(a).style.borderColor, values.palette[0].strokeColor);
    EXPECT_EQ(stored(b).style.borderColor, values.palette[1].strokeColor);
    // Sub nodes mix two sources: border, branch and fill come from the main node above them, while
    // shape and font come from the theme's sub level.
    for (const Node& sub : { stored(a1), stored(a2), stored(a11) }) {
        EXPECT_EQ(sub.style.borderColor, stored(a).style.borderColor) << sub.title.toStdString();
        EXPECT_EQ(sub.style.branchColor, stored(a).style.borderColor) << sub.title.toStdString();
        EXPECT_EQ(sub.style.fillColor, stored(a).style.fillColor) << sub.title.toStdString();
        EXPECT_EQ(sub.shape, NodeShape::diamond);
        EXPECT_EQ(sub.style.font, values.subNodeStyle.font);
    }
    EXPECT_EQ(stored(b1).style.borderColor, stored(b).style.borderColor);
    // The root takes its level style unchanged, so its branch stays at 0.61 while its border is
    // 0.6. The palette does not apply to it.
    EXPECT_EQ(stored(root).style, values.rootNodeStyle);
    EXPECT_EQ(stored(root).shape, NodeShape::rect);
}

TEST_F(ProjectWithTheme, WithoutDynamicMainColoursMainAndSubNodesTakeTheMainStyleFill)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    const Node a1 = project.createChildNode(stored(a), QStringLiteral("A1"), QPointF(400, 0));

    // Without dynamic colours the palette still gives the stroke, but the fill is the main style's
    // gray of 0.72. The sub node gets that fill too, not the 0.82 of its own level, because it
    // follows its main node.
    project.apply(otherTheme(false), true, true, false);
    const Color mainFill = project.projectStyle.current.mainNodeStyle.fillColor;
    EXPECT_EQ(stored(a).style.fillColor, mainFill);
    EXPECT_EQ(stored(a1).style.fillColor, mainFill);
    EXPECT_EQ(stored(a).style.borderColor, project.projectStyle.current.palette[0].strokeColor);
}

TEST_F(ProjectWithTheme, BordersAndShapesAreKeptOnlyWhenAsked)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    // The widths, line styles and shape set here occur in neither theme. If one of them is found
    // after applying, it was kept and not set again by chance.
    a.style.borderWidth = StrokeThickness::thicker;
    a.style.borderStyle = StrokeStyle::dotted;
    a.style.branchStyle = StrokeStyle::dashed3;
    a.style.branchWidth = StrokeThickness::invisible;
    a.style.userOverrides
        = NodeStyle::UserOverride { NodeStyle::UserOverride::borderStyle, NodeStyle::UserOverride::branchStyle };
    a.shape = NodeShape::triangle;
    a.childrenShouldInheritShape = true;
    // Must be stored before A1 is created, because the new child takes its shape from the parent
    // it is given from the graph.
    project.graph.updateNodes({ a });
    const Node a1 = project.createChildNode(stored(a), QStringLiteral("A1"), QPointF(400, 0));
    EXPECT_EQ(a1.shape, NodeShape::triangle);

    // Both runs work on copies of the project, so the second starts from the same edited nodes and
    // not from the result of the first.
    KLProject keeping = project;
    keeping.apply(otherTheme(), false, false, false);
    const Node kept = *keeping.graph.node(a.uid);
    EXPECT_EQ(kept.style.borderWidth, StrokeThickness::thicker);
    EXPECT_EQ(kept.style.borderStyle, StrokeStyle::dotted);
    EXPECT_EQ(kept.style.branchStyle, StrokeStyle::dashed3);
    EXPECT_EQ(kept.style.branchWidth, StrokeThickness::invisible);
    // Declining borders and shapes does not protect colours: stroke and fill move to the new
    // palette all the same.
    EXPECT_EQ(kept.style.borderColor, keeping.projectStyle.current.palette[0].strokeColor);
    EXPECT_EQ(kept.style.fillColor, keeping.projectStyle.current.palette[0].fillColor);
    EXPECT_EQ(kept.shape, NodeShape::triangle);
    EXPECT_EQ(keeping.graph.node(a1.uid)->shape, NodeShape::triangle);

    // Overrides of border and branch style do not stop a theme that applies borders.
    KLProject replacing = project;
    // The override flags themselves survive, as checked below, although the border and branch
    // styles they mark are replaced. Of the flags used in these tests, the font size one does hold
    // back a theme.
    replacing.apply(otherTheme(), true, true, false);
    const Node replaced = *replacing.graph.node(a.uid);
    const NodeStyle& mainStyle = replacing.projectStyle.current.mainNodeStyle;
    EXPECT_EQ(replaced.style.borderWidth, mainStyle.borderWidth);
    EXPECT_EQ(replaced.style.borderStyle, mainStyle.borderStyle);
    EXPECT_EQ(replaced.style.branchStyle, mainStyle.branchStyle);
    EXPECT_EQ(replaced.style.userOverrides, a.style.userOverrides);
    EXPECT_EQ(replaced.shape, NodeShape::cloud);
    // The level shape also below a parent that passes its shape on.
    EXPECT_EQ(replacing.graph.node(a1.uid)->shape, NodeShape::diamond);
}

TEST_F(ProjectWithTheme, AUserFontSizeSurvivesANewTheme)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    Node sized = project.createChildNode(stored(root), QStringLiteral("Sized"), QPointF(200, 0));
    // Both nodes get size 31, but just this one carries the font size flag. The flag, not the
    // unusual size, decides: under a theme with an 18 point main font this node ends at 31 in the
    // new family, and the plain one at 18.
    sized.style.font = sized.style.font.withSize(31);
    sized.style.userOverrides.insert(NodeStyle::UserOverride::fontSize);
    project.graph.updateNodes({ sized });
    Node plain = project.createChildNode(stored(root), QStringLiteral("Plain"), QPointF(200, 100));
    plain.style.font = plain.style.font.withSize(31);
    project.graph.updateNodes({ plain });

    project.apply(otherTheme(), true, true, false);
    const Font themeFont = project.projectStyle.current.mainNodeStyle.font;
    EXPECT_EQ(stored(sized).style.font, themeFont.withSize(31));
    EXPECT_EQ(stored(plain).style.font, themeFont);
}

TEST_F(ProjectWithTheme, ApplyingAutosizesEveryNodeWhenAsked)
{
    const Node root = project.createRootNode(QStringLiteral("A title long enough to need room"), QPointF(0, 0));
    Node shrunk = stored(root);
    shrunk.size = QSizeF(1, 1);
    // Autosizing is switched off on the node itself as well. The request made through the last
    // argument of apply still resizes it, so that argument outranks the node's own setting.
    shrunk.autoSize = false;
    project.graph.updateNodes({ shrunk });

    KLProject keeping = project;
    keeping.apply(otherTheme(), true, true, false);
    EXPECT_EQ(keeping.graph.node(root.uid)->size, QSizeF(1, 1));
    project.apply(otherTheme(), true, true, true);
    EXPECT_GT(stored(root).size.width(), 1.0);
    // The node grows around its centre, so autosizing does not shift it on the canvas.
    EXPECT_EQ(stored(root).center, root.center);
}

// ---- Styling rules for new and reset nodes

TEST_F(ProjectWithTheme, ResettingASubNodeTakesItsParentsColoursAsStored)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    Node a1 = project.createChildNode(stored(a), QStringLiteral("A1"), QPointF(400, 0));
    // Neither colour is in the palette or a level style, so finding them on the child proves they
    // were read from the stored parent and not worked out again from the theme.
    a.style.borderColor = Color::magenta();
    a.style.fillColor = Color::orange();
    project.graph.updateNodes({ a });
    // These edits stay in the local copy. The reset works on the node passed in and returns a
    // restyled one, leaving it to the caller to store the result.
    a1.style.font = a1.style.font.withSize(40);
    a1.style.userOverrides.insert(NodeStyle::UserOverride::fontSize);

    const QList<Node> reset = project.resetNodeStyle({ a1 });
    ASSERT_EQ(reset.size(), 1);
    EXPECT_EQ(reset[0].style.borderColor, Color::magenta());
    // The parent's branch colour was not edited, so magenta here shows that the child's branch
    // takes the parent's border colour.
    EXPECT_EQ(reset[0].style.branchColor, Color::magenta());
    EXPECT_EQ(reset[0].style.fillColor, Color::orange());
    EXPECT_EQ(reset[0].style.font, project.projectStyle.current.subNodeStyle.font);
    // A reset drops the overrides and with them the size of 40, going back to the sub level's 14
    // points. That is the opposite of applying a theme, which respects a font size the user set.
    EXPECT_TRUE(reset[0].style.userOverrides.isEmpty());
    EXPECT_EQ(reset[0].shape, NodeShape::underline);
    // The project itself is not changed.
    EXPECT_EQ(stored(a1).style.font.pointSize, project.projectStyle.current.subNodeStyle.font.pointSize);
}

TEST_F(ProjectWithTheme, ResettingBelowAShapePassingParentTakesItsShape)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    const Node a1 = project.createChildNode(stored(a), QStringLiteral("A1"), QPointF(400, 0));
    // A1 already exists, so changing the parent's shape alone does nothing to it. Level styling
    // looks at the stored parent each time: without the inherit flag it picks the theme's sub
    // shape, with the flag the hexagon. Applying a theme differs, as it uses the level shape in
    // both cases.
    a.shape = NodeShape::hexagon;
    project.graph.updateNodes({ a });
    EXPECT_EQ(project.levelStyledNode(stored(a1)).shape, NodeShape::underline);
    a.childrenShouldInheritShape = true;
    project.graph.updateNodes({ a });
    EXPECT_EQ(project.levelStyledNode(stored(a1)).shape, NodeShape::hexagon);
}

TEST_F(ProjectWithTheme, MainNodesTakeTheRootsBranchWidth)
{
    Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    root = stored(root);
    // The theme has medium branches for main nodes and thick ones for roots, so the thinnest width
    // can have come from nowhere but the edited root.
    root.style.branchWidth = StrokeThickness::thinnest;
    project.graph.updateNodes({ root });
    const Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    EXPECT_EQ(project.levelStyledNode(a).style.branchWidth, StrokeThickness::thinnest);
}

TEST_F(ProjectWithTheme, NodesWhoseParentIsMissingAreStyledWithoutFailing)
{
    Node orphan(QStringLiteral("Orphan"), NodeStyle(), QPointF(0, 0), QSizeF(10, 10));
    // No node has this id. Having a parent id at all keeps the orphan from counting as a root, and
    // with no root found above it, it is treated as a sub node.
    orphan.parentUID = 555555555;
    project.graph.updateNodes({ orphan });
    EXPECT_EQ(project.nodeType(orphan), NodeType::sub);
    // With no known siblings to rank among, the orphan falls back to the first palette entry for
    // its strokes. Its fill stays the sub style's gray of 0.52, since there is no parent to take
    // one from.
    EXPECT_EQ(*project.paletteIndex(orphan), 0);
    const Node styled = project.levelStyledNode(orphan);
    EXPECT_EQ(styled.style.borderColor, redEntry.strokeColor);
    EXPECT_EQ(styled.style.branchColor, redEntry.strokeColor);
    EXPECT_EQ(styled.style.fillColor, project.projectStyle.current.subNodeStyle.fillColor);
    // A walk down from the roots would miss this node, because no child list names it. Applying a
    // theme has to restyle such nodes too.
    project.apply(otherTheme(), true, true, false);
    EXPECT_EQ(stored(orphan).style.borderColor, project.projectStyle.current.palette[0].strokeColor);
}

TEST(KLProjectStyling, AnEmptyPaletteKeepsTheLevelStylesColours)
{
    KLProject project;
    // With no entries there is nothing to rank against, so the palette index has no value and
    // callers must test it before use. Dynamic main colours are on here, yet the main style's own
    // border of 0.3 and fill of 0.32 are used.
    project.apply(testTheme({}), true, true, false);
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node a = project.createChildNode(*project.graph.node(root.uid), QStringLiteral("A"), QPointF(200, 0));
    const Node a1 = project.createChildNode(*project.graph.node(a.uid), QStringLiteral("A1"), QPointF(400, 0));
    Node orphan(QStringLiteral("Orphan"), NodeStyle(), QPointF(0, 0), QSizeF(10, 10));
    orphan.parentUID = 444444444;
    project.graph.updateNodes({ orphan });

    const ProjectStyle::Values& values = project.projectStyle.current;
    EXPECT_FALSE(project.paletteIndex(a).has_value());
    EXPECT_EQ(a.style.borderColor, values.mainNodeStyle.borderColor);
    EXPECT_EQ(a.style.fillColor, values.mainNodeStyle.fillColor);
    EXPECT_EQ(a1.style.borderColor, a.style.borderColor);
    // The orphan has neither a palette nor a parent to take colours from, so the sub style's
    // border of 0.5 is what remains.
    EXPECT_EQ(project.levelStyledNode(orphan).style.borderColor, values.subNodeStyle.borderColor);

    project.apply(testTheme({}), true, true, true);
    EXPECT_EQ(project.graph.node(a.uid)->style.borderColor, values.mainNodeStyle.borderColor);
    // The result holds one node for each node given, including the one whose parent is missing.
    EXPECT_EQ(project.resetNodeStyle({ a, a1, orphan }).size(), 3);
}

// ---- Creating nodes

TEST_F(ProjectWithTheme, NewRootsStepDownFromTakenCentres)
{
    // A taken centre pushes the new root down by 72, and the check is repeated at the new place:
    // the third one finds 20 and then 92 occupied and lands at 164. Just the exact centre counts,
    // so the fourth, one unit to the right, stays put even though it overlaps.
    const Node first = project.createRootNode(QStringLiteral("1"), QPointF(10, 20));
    const Node second = project.createRootNode(QStringLiteral("2"), QPointF(10, 20));
    const Node third = project.createRootNode(QStringLiteral("3"), QPointF(10, 20));
    const Node near = project.createRootNode(QStringLiteral("4"), QPointF(11, 20));
    EXPECT_EQ(first.center, QPointF(10, 20));
    EXPECT_EQ(second.center, QPointF(10, 92));
    EXPECT_EQ(third.center, QPointF(10, 164));
    EXPECT_EQ(near.center, QPointF(11, 20));
}

TEST(KLProjectNodes, FreeCenterEndsWithoutHeight)
{
    Node a(QStringLiteral("a"), NodeStyle(), QPointF(0, 0), QSizeF(10, 10));
    // The step down depends on the height. With a height of zero it would not move at all and the
    // search could not end, so the wanted point is returned although it is taken.
    EXPECT_EQ(KLProject::freeCenter({ a }, QPointF(0, 0), QSizeF(10, 0)), QPointF(0, 0));
    // Negative zero compares equal to zero, so this centre counts as taken. For a height of 10 the
    // step is 15.
    EXPECT_EQ(KLProject::freeCenter({ a }, QPointF(0, -0.0), QSizeF(10, 10)), QPointF(0, 15));
    EXPECT_EQ(KLProject::freeCenter({}, QPointF(3, 4), QSizeF(10, 10)), QPointF(3, 4));
}

TEST_F(ProjectWithTheme, ANewRootHasTheRootLookAndFreshId)
{
    // The counter is shared by the whole program and other tests advance it, so the expected id is
    // relative to the value read here. Creating a root must use up exactly one id.
    const NodeID before = nodeUIDCounter();
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    EXPECT_EQ(root.uid, before + 1);
    EXPECT_EQ(nodeUIDCounter(), before + 1);
    EXPECT_EQ(root.modifiedTimestamp, -1.0);
    EXPECT_FALSE(root.parentUID.has_value());
    EXPECT_EQ(root.shape, NodeShape::ellipse);
    // The theme's root style has branch 0.11 and border 0.1, so the creation copies the border
    // colour to the branch. Applying a theme leaves the two apart.
    EXPECT_EQ(root.style.branchColor, root.style.borderColor);
    EXPECT_EQ(root.style.borderColor, project.projectStyle.current.rootNodeStyle.borderColor);
    EXPECT_EQ(root.center, QPointF(0, 0));
    EXPECT_EQ(stored(root).size, root.size);
}

TEST_F(ProjectWithTheme, ANewChildIsTheLastChildAtThePointAsked)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 10));
    // This copy is read after A was added, so its child list already names A, and B is appended
    // behind it.
    Node reordered = stored(root);
    const Node b = project.createChildNode(reordered, QStringLiteral("B"), QPointF(200, 70));
    EXPECT_EQ(stored(root).childrenUIDs, (QList<NodeID> { a.uid, b.uid }));
    EXPECT_EQ(b.parentUID, root.uid);
    EXPECT_EQ(b.center, QPointF(200, 70));
    EXPECT_EQ(b.modifiedTimestamp, -1.0);
    EXPECT_EQ(b.shape, NodeShape::roundedRect);
    EXPECT_EQ(b.style.font, project.projectStyle.current.mainNodeStyle.font);
}

TEST_F(ProjectWithTheme, NewChildrenInheritWhatTheUserChangedOnTheirParent)
{
    Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    // The root still matches its level style, so nothing counts as changed and the child gets the
    // main style's medium border instead of the root's thick one.
    const Node plainMain = project.createChildNode(stored(root), QStringLiteral("Plain"), QPointF(200, 0));
    EXPECT_EQ(plainMain.style.borderWidth, project.projectStyle.current.mainNodeStyle.borderWidth);

    root = stored(root);
    // Now the root departs from the theme in width and line style, and the next main node takes
    // both over. Its colour still comes from the palette: it is the second child, hence blue.
    root.style.borderWidth = StrokeThickness::thinnest;
    root.style.borderStyle = StrokeStyle::dotted;
    project.graph.updateNodes({ root });
    const Node main = project.createChildNode(stored(root), QStringLiteral("Main"), QPointF(200, 100));
    EXPECT_EQ(main.style.borderWidth, StrokeThickness::thinnest);
    EXPECT_EQ(main.style.borderStyle, StrokeStyle::dotted);
    EXPECT_EQ(main.style.borderColor, blueEntry.strokeColor);

    Node styledMain = stored(main);
    // Differs from the solid style of both the main and the sub level, so the new sub node can
    // have got it just from this parent.
    styledMain.style.branchStyle = StrokeStyle::dashed;
    project.graph.updateNodes({ styledMain });
    const Node sub = project.createChildNode(stored(main), QStringLiteral("Sub"), QPointF(400, 100));
    EXPECT_EQ(sub.style.branchStyle, StrokeStyle::dashed);
    EXPECT_EQ(sub.style.borderColor, styledMain.style.borderColor);
    EXPECT_EQ(sub.style.branchColor, styledMain.style.branchColor);
    EXPECT_EQ(sub.style.fillColor, styledMain.style.fillColor);
    EXPECT_EQ(sub.shape, NodeShape::underline);

    // Below a sub node whose border width is the main style's, the sub style's width is kept.
    Node subParent = stored(sub);
    // Medium differs from the sub level's thin, but a width is judged as changed against the main
    // style, even on a sub node. It therefore counts as untouched and is not passed on.
    subParent.style.borderWidth = project.projectStyle.current.mainNodeStyle.borderWidth;
    project.graph.updateNodes({ subParent });
    const Node subSub = project.createChildNode(stored(sub), QStringLiteral("SubSub"), QPointF(600, 100));
    EXPECT_EQ(subSub.style.borderWidth, project.projectStyle.current.subNodeStyle.borderWidth);
}

TEST_F(ProjectWithTheme, AShapePassedOnIsPassedOnAgain)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    a.shape = NodeShape::octagon;
    a.childrenShouldInheritShape = true;
    project.graph.updateNodes({ a });
    const Node a1 = project.createChildNode(stored(a), QStringLiteral("A1"), QPointF(400, 0));
    EXPECT_EQ(a1.shape, NodeShape::octagon);
    // The flag is copied along with the shape. Without that the octagon would stop at this node,
    // and the grandchild below would get the sub level's shape.
    EXPECT_TRUE(a1.childrenShouldInheritShape);
    const Node a11 = project.createChildNode(stored(a1), QStringLiteral("A11"), QPointF(600, 0));
    EXPECT_EQ(a11.shape, NodeShape::octagon);
}

TEST_F(ProjectWithTheme, ANewParentForARootMakesItAMainNode)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node child = project.createChildNode(stored(root), QStringLiteral("Child"), QPointF(200, 0));
    const Node grandChild = project.createChildNode(stored(child), QStringLiteral("Grand"), QPointF(400, 0));
    const KLProject before = project;
    // The call is for roots. For a node that has a parent it returns no value and adds nothing to
    // the graph.
    EXPECT_FALSE(project.createParentNodeForRoot(stored(child), QStringLiteral("X"), child.center, child.size));
    EXPECT_EQ(project.graph.nodeBin().size(), before.graph.nodeBin().size());

    Node formerRoot = stored(root);
    // Set just on the copy passed in. The former root is restyled as a main node by the call, so
    // this colour must give way to the first palette entry, which it gets as the sole child.
    formerRoot.style.borderColor = Color::magenta();
    const std::optional<Node> top
        = project.createParentNodeForRoot(formerRoot, QStringLiteral("Top"), root.center, root.size);
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->parentUID);
    EXPECT_EQ(top->childrenUIDs, QList<NodeID> { root.uid });
    EXPECT_EQ(top->shape, NodeShape::ellipse);
    // The new top node has the root level style as it stands, with its separate branch colour,
    // unlike a node made by createRootNode.
    EXPECT_EQ(top->style, project.projectStyle.current.rootNodeStyle);
    const Node nowMain = stored(root);
    EXPECT_EQ(nowMain.parentUID, top->uid);
    EXPECT_EQ(nowMain.style.borderColor, redEntry.strokeColor);
    EXPECT_EQ(nowMain.shape, NodeShape::roundedRect);
    EXPECT_EQ(nowMain.title, QStringLiteral("Root"));
    // The former main node keeps its style although it is a sub node now.
    EXPECT_EQ(stored(child).style, child.style);
    EXPECT_EQ(stored(grandChild).style, grandChild.style);
}

TEST_F(ProjectWithTheme, ANodeInsertedAboveAMainNodeBecomesTheRootsLastChild)
{
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 0));
    const Node a = project.createChildNode(stored(root), QStringLiteral("A"), QPointF(200, 0));
    const Node b = project.createChildNode(stored(root), QStringLiteral("B"), QPointF(200, 100));
    Node styledRoot = stored(root);
    // Root edits are passed to an inserted node as they are to a new child, which the branch style
    // check on the middle node relies on.
    styledRoot.style.branchStyle = StrokeStyle::dotted;
    project.graph.updateNodes({ styledRoot });

    const Node middle = project.insertParentNode(stored(root), stored(a), QStringLiteral("Middle"), a.center, a.size);
    // A is taken out of the root's list and the new node is added at the end instead of in A's old
    // place, so [A, B] becomes [B, Middle].
    EXPECT_EQ(stored(root).childrenUIDs, (QList<NodeID> { b.uid, middle.uid }));
    EXPECT_EQ(middle.parentUID, root.uid);
    EXPECT_EQ(middle.childrenUIDs, QList<NodeID> { a.uid });
    EXPECT_EQ(middle.style.branchStyle, StrokeStyle::dotted);
    EXPECT_EQ(middle.style.borderStyle, styledRoot.style.borderStyle);
    // The rank is counted with A already moved away: B is 0 and the new node 1, hence blue. Were A
    // still counted, the new node would have rank 2 and wrap round to red.
    EXPECT_EQ(middle.style.borderColor, blueEntry.strokeColor);
    EXPECT_EQ(stored(a).parentUID, middle.uid);
    EXPECT_EQ(stored(a).style, a.style);
}

TEST_F(ProjectWithTheme, ApplyingAThemeEndsOnParentAndChildLinksThatLoop)
{
    // C and D name each other as parent and child; no root reaches them.
    Node c(QStringLiteral("C"), NodeStyle(), QPointF(0, 0), QSizeF(10, 10));
    Node d(QStringLiteral("D"), NodeStyle(), QPointF(50, 0), QSizeF(10, 10));
    c.parentUID = d.uid;
    c.childrenUIDs = { d.uid };
    d.parentUID = c.uid;
    d.childrenUIDs = { c.uid };
    // Under a root, main node M lists the root among its own children.
    const Node root = project.createRootNode(QStringLiteral("Root"), QPointF(0, 200));
    Node m = project.createChildNode(stored(root), QStringLiteral("M"), QPointF(200, 200));
    // Going down from the root now leads to M and back to the root. A walk that did not notice
    // nodes it had already handled would not end.
    m.childrenUIDs.append(root.uid);
    project.graph.updateNodes({ c, d, m });

    // Autosizing is on as well, so that pass also has to finish on the looping links.
    project.apply(otherTheme(), true, true, true);

    const ProjectStyle::Values& values = project.projectStyle.current;
    // Climbing from C or D never meets a root, so neither has a main node to follow. Both get the
    // first palette stroke and the sub level's shape, like a node whose parent is missing.
    EXPECT_EQ(stored(c).style.borderColor, values.palette[0].strokeColor);
    EXPECT_EQ(stored(d).style.borderColor, values.palette[0].strokeColor);
    EXPECT_EQ(stored(c).shape, values.subNodeShape);
    EXPECT_EQ(stored(m).style.branchColor, stored(m).style.borderColor);
    EXPECT_EQ(stored(m).shape, values.mainNodeShape);
    // Being listed as M's child does not turn the root into a sub node, since its own missing
    // parent id makes it a root.
    EXPECT_EQ(stored(root).shape, values.rootNodeShape);
}
