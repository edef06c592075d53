// test-widgets
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspectorTestSupport.h"

#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Values/FontManager.h"

#include <QTest>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// These tests drive the inspector's edits and check what reaches the records, the undo stack and
// the document's listeners. The usual path is to select nodes, put a control into a state, call
// the action behind it, then compare the records before, after and once undone. Edits run inside
// an editing session whose commit makes one undo step; drags and typing hold it open over several
// values. Layout, resizing and listener messages differ from edit to edit, and those differences
// are much of what is checked. Controls are set from code and actions called directly, except
// where real clicks and keys are sent.
class NodeStyleInspectorEditsTest : public NodeStyleInspectorFixture
{
protected:
    // The records of the nodes as the graph holds them now.
    QList<Node> records(const QList<Node>& nodes)
    {
        // Read through stored(), not taken from the nodes passed in, because those are copies that
        // may be older than the latest edit.
        QList<Node> result;
        for (const Node& node : nodes)
            result << stored(node);
        return result;
    }
};

// Every field of a node record, so a test sees any field an edit should have left alone.
void expectSameRecord(const Node& actual, const Node& expected)
{
    EXPECT_EQ(actual.style, expected.style) << actual.title.toStdString();
    EXPECT_EQ(actual.shape, expected.shape);
    EXPECT_EQ(actual.childrenShouldInheritShape, expected.childrenShouldInheritShape);
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.center, expected.center);
    EXPECT_EQ(actual.autoSize, expected.autoSize);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.layoutOptions, expected.layoutOptions);
    // The timestamps are compared too, so an inspector edit that marked the node as modified would
    // fail here.
    EXPECT_EQ(actual.modifiedTimestamp, expected.modifiedTimestamp);
    EXPECT_EQ(actual.createdTimestamp, expected.createdTimestamp);
}

// One row of the table below. act works the controls and runs the action, label is the undo text
// it must leave, and expected makes the same change by hand on a copy of the old record.
struct EditCase {
    const char* name;
    std::function<void(NodeStyleInspector&)> act;
    const char* label;
    std::function<void(Node&)> expected;
};

// Edits that change only their own field of the selected nodes; none lays anything out.
TEST_F(NodeStyleInspectorEditsTest, EachEditIsOneUndoStepChangingOnlyItsField)
{
    using I = NodeStyleInspector;
    // Setting a control from code must not run its action by itself, or a row that sets it and
    // then calls the action would leave two undo steps instead of one.
    const EditCase cases[] = {
        { "inheritance on",
            [](I& i) {
                i.shapeInheritanceChecker->setChecked(true);
                i.toggleShapeInheritance();
            },
            "Change Shape Inheritance", [](Node& n) { n.childrenShouldInheritShape = true; } },
        { "inheritance mixed",
            [](I& i) {
                i.shapeInheritanceChecker->setTristate(true);
                // In Qt a partially checked box still answers true to isChecked(). The false
                // expected here can therefore be reached only by looking at the check state; a
                // mixed selection is switched off, not on.
                i.shapeInheritanceChecker->setCheckState(Qt::PartiallyChecked);
                i.toggleShapeInheritance();
            },
            "Change Shape Inheritance", [](Node& n) { n.childrenShouldInheritShape = false; } },
        { "border dashed2",
            [](I& i) {
                selectOnly(i.borderStyleSegment, QStringLiteral("dashed2"));
                i.applyBorderStyle();
            },
            "Change Border Style", [](Node& n) { n.style.borderStyle = StrokeStyle::dashed2; } },
        { "border minimum", [](I& i) { i.minBorderThicknessAction(); }, "Change Border Thickness",
            [](Node& n) { n.style.borderWidth = StrokeThickness::invisible; } },
        { "border maximum", [](I& i) { i.maxBorderThicknessAction(); }, "Change Border Thickness",
            [](Node& n) { n.style.borderWidth = StrokeThickness::thickest; } },
        { "border slider",
            [](I& i) {
                i.borderThicknessSlider->setValue(4);
                i.borderThicknessSelectorAction();
            },
            "Change Border Thickness", [](Node& n) { n.style.borderWidth = StrokeThickness::thick; } },
        { "branch dashed2",
            [](I& i) {
                selectOnly(i.branchStyleSegment, QStringLiteral("dashed2"));
                i.applyBranchStyle();
            },
            "Change Branch Style", [](Node& n) { n.style.branchStyle = StrokeStyle::dashed2; } },
        { "branch minimum", [](I& i) { i.minBranchThicknessAction(); }, "Change Branch Thickness",
            [](Node& n) { n.style.branchWidth = StrokeThickness::thinnest; } },
        { "branch maximum", [](I& i) { i.maxBranchThicknessAction(); }, "Change Branch Thickness",
            [](Node& n) { n.style.branchWidth = StrokeThickness::thickest; } },
        { "branch slider",
            [](I& i) {
                i.branchThicknessSlider->setValue(0);
                i.branchThicknessSelectorAction();
            },
            "Change Branch Thickness", [](Node& n) { n.style.branchWidth = StrokeThickness::invisible; } },
        { "no alignment segment",
            [](I& i) {
                // With no segment lit, the edit does not stop but stores 2, the alignment of the
                // second segment.
                for (int s = 0; s < 4; ++s)
                    i.fontAlignmentSegment->setSelected(false, s);
                i.fontAlignmentSegmentDidChange();
            },
            "Change Text Alignment", [](Node& n) { n.style.textAlignment = 2; } },
        { "left and right segments",
            [](I& i) {
                // Two lit segments cannot both be stored. The third wins over the first and gives
                // 1, so the order in which the action asks the segments matters.
                i.fontAlignmentSegment->setSelected(true, 0);
                i.fontAlignmentSegment->setSelected(true, 2);
                i.fontAlignmentSegmentDidChange();
            },
            "Change Text Alignment", [](Node& n) { n.style.textAlignment = 1; } },
        { "unbold italic underlined",
            [](I& i) {
                // The action reads all three segments and writes them together. From bold a and
                // regular b, both nodes end with the italic face at 16 and underlined.
                // Strike-through has no segment, but the expected record shows that it is cleared
                // as well.
                i.fontVariantSegment->setSelected(false, 0);
                i.fontVariantSegment->setSelected(true, 1);
                i.fontVariantSegment->setSelected(true, 2);
                i.fontVariantSegmentDidChange();
            },
            "Change Font Style",
            [](Node& n) {
                n.style.font = fontWithName(QStringLiteral("Helvetica Neue Italic"), 16).value();
                n.style.isUnderlined = true;
                n.style.isStrikeThrough = false;
            } },
    };
    // The start values make the font row meaningful: a is bold and struck through, so both have to
    // be removed. The override flag is one more value that the edits have to carry along
    // unchanged.
    editNode(a, [](Node& n) {
        n.style.font = fontWithName(QStringLiteral("Helvetica Neue Bold"), 16).value();
        n.style.isStrikeThrough = true;
        n.style.userOverrides = NodeStyle::UserOverride(quint64(8));
    });
    editNode(b, [](Node& n) { n.style.font = fontWithName(QStringLiteral("Helvetica Neue"), 16).value(); });
    select({ a, b });
    // Taken after the set-up edits, which add no undo steps, so this is the state that each undo
    // below must return to.
    const QList<Node> before = records({ a, b });

    for (const EditCase& test : cases) {
        SCOPED_TRACE(test.name);
        test.act(*inspector);
        // The step undone at the end of the previous round is dropped when a new one is pushed, so
        // the index is 1 in every round and does not grow with the table.
        EXPECT_EQ(undo().index(), 1) << "one step on top of the undone one";
        EXPECT_EQ(undo().undoText(), QString::fromLatin1(test.label));
        EXPECT_FALSE(document.isInEditingSession());
        // The nodes are changed inside the session without a message for each of them; listeners
        // learn of the change from the commit.
        EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "commitEditingSession" }))
            << "no per-node message";
        for (const Node& original : before) {
            Node expected = original;
            test.expected(expected);
            expectSameRecord(stored(original), expected);
        }
        undo().undo();
        for (const Node& original : before)
            expectSameRecord(stored(original), original);
        listener.drained();
        // Brings the controls back to the restored records. The alignment and font rows set only
        // some of their inputs, and leftovers from the row before could change their result.
        select({ a, b });
    }
}

// With no segment lit there is no style to apply, so these two actions log a message and return
// before a session is opened. An empty shape or alignment control is handled differently and does
// lead to an edit.
TEST_F(NodeStyleInspectorEditsTest, StyleSegmentsWithoutASelectedItemLogAndChangeNothing)
{
    select({ a });
    for (OVIconSegmentControl* control : { inspector->borderStyleSegment, inspector->branchStyleSegment })
        selectOnly(control, QString());
    const QString border = captured([&] { inspector->applyBorderStyle(); });
    const QString branch = captured([&] { inspector->applyBranchStyle(); });
    // Compares the end of the output only, as a log line may begin with text that is not part of
    // the message.
    EXPECT_TRUE(border.trimmed().endsWith(QStringLiteral("applyBorderStyle() - cant apply border style with identifier empty")))
        << border.toStdString();
    EXPECT_TRUE(branch.trimmed().endsWith(QStringLiteral("applyBranchStyle() - cant apply branch style with identifier empty")))
        << branch.toStdString();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(document.isInEditingSession());
}

// The thickness actions do not check whether they change anything: they commit a session for an
// empty selection and for a value that is already set.
TEST_F(NodeStyleInspectorEditsTest, EditsMakeStepsEvenForNoChangeAndJoinAnOpenSession)
{
    select({});
    inspector->maxBorderThicknessAction();
    EXPECT_EQ(undo().count(), 1) << "no node selected, still a step";
    select({ a });
    inspector->maxBorderThicknessAction();
    inspector->maxBorderThicknessAction();
    EXPECT_EQ(undo().count(), 3) << "the value the nodes already have, still a step";

    // Starts a session that belongs to some other action. The inspector's edit does not open a
    // second one; it writes into this one and commits it, so both changes form a single step under
    // the first label.
    document.beginEditingSession(QStringLiteral("Move Nodes"));
    editNode(a, [](Node& n) { n.title = QStringLiteral("Moved"); });
    inspector->minBranchThicknessAction();
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undo().count(), 4);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Move Nodes"));
    undo().undo();
    EXPECT_EQ(stored(a).style.branchWidth, StrokeThickness::medium);
}

// A change of shape starts a new layout of the trees concerned, except those whose root is set to
// manual. The selection has one node in each kind of tree.
TEST_F(NodeStyleInspectorEditsTest, ShapeEditLaysTheTreesOutUnlessTheyAreManual)
{
    // Both nodes are moved far from where a layout would put them, so a later change of position
    // can be told from a layout that did nothing.
    editNode(a, [](Node& n) { n.center = QPointF(900, 900); });
    editNode(d, [](Node& n) { n.center = QPointF(-700, 800); });
    editNode(r2, [](Node& n) {
        n.layoutOptions = LayoutOptions(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
            LayoutOptions::BranchType::rounded, true);
    });
    select({ a, d });
    const QMap<NodeID, QPointF> before = centers();
    // The action reads the shape from the segment, so the segment has to be set before the call.
    selectOnly(inspector->shapeSegment, QStringLiteral("cloud"));
    inspector->applyNodeShape();

    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Node Shape"));
    EXPECT_EQ(stored(a).shape, NodeShape::cloud);
    EXPECT_EQ(stored(d).shape, NodeShape::cloud);
    EXPECT_EQ(stored(c).shape, c.shape) << "not pushed down to children";
    EXPECT_NE(stored(a).center, QPointF(900, 900)) << "the automatic tree is laid out";
    EXPECT_EQ(stored(d).center, QPointF(-700, 800)) << "the manual tree keeps its positions";
    undo().undo();
    // The undo step includes the positions moved by the layout, not only the shape.
    EXPECT_EQ(centers(), before);
    EXPECT_EQ(stored(a).shape, a.shape);

    // An empty shape segment counts as roundedRect here, while the border and branch style actions
    // refuse an empty segment.
    selectOnly(inspector->shapeSegment, QString());
    inspector->applyNodeShape();
    EXPECT_EQ(stored(a).shape, NodeShape::roundedRect) << "no item selected";
}

// Moving through colours sends a stream of values, of which the last is marked final. The first
// opens the session, each is written and announced at once, and the final one commits, so six
// colours make one undo step.
TEST_F(NodeStyleInspectorEditsTest, ColourDragIsOneStepAndEveryColourIsAnnounced)
{
    select({ a, b, c });
    const Color before = stored(a).style.fillColor;
    OVColorWell* well = inspector->fillColorWell;
    // The red part runs from 0 to 0.5. For i from 0 to 4 the session stays open after the call,
    // and at i = 5 it is closed.
    for (int i = 0; i < 6; ++i) {
        const bool last = i == 5;
        well->setSelectedColor(Color::sRGB(0.1 * i, 0.2, 0.3));
        // The final flag is set on the well as well as passed to the call, so the two agree as
        // they would when a user drags.
        well->setSelectedColorIsFinalColor(last);
        inspector->colorWell(well, well->selectedColor(), last);
        EXPECT_EQ(stored(b).style.fillColor, Color::sRGB(0.1 * i, 0.2, 0.3)) << "written at once";
        EXPECT_EQ(document.isInEditingSession(), !last);
    }
    QStringList heard = listener.drained();
    EXPECT_EQ(heard.first(), QStringLiteral("beginEditingSession"));
    EXPECT_EQ(heard.last(), QStringLiteral("commitEditingSession"));
    // A colour edit names its nodes in a message for each value, so that views can follow the
    // drag. The thickness and style edits send nothing between begin and commit.
    EXPECT_EQ(heard.filter(QStringLiteral("updateNodes nodeSetFillColor [A, B, C]")).size(), 6);
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Fill Color"));
    EXPECT_EQ(stored(a).style.borderColor, a.style.borderColor);
    EXPECT_EQ(stored(a).style.userOverrides, a.style.userOverrides);
    undo().undo();
    EXPECT_EQ(stored(a).style.fillColor, before) << "back to the colour before the drag";
}

// A branch colour that has not become final leaves its session open. The next final colour, here
// from the font well, commits both together, and the step keeps the label of the one that opened
// it.
TEST_F(NodeStyleInspectorEditsTest, UnfinishedColourJoinsWithTheNextFinalOne)
{
    select({ a });
    inspector->branchColorWell->setSelectedColor(Color::red());
    inspector->branchColorWell->setSelectedColorIsFinalColor(false);
    inspector->colorWell(inspector->branchColorWell, Color::red(), false);
    EXPECT_FALSE(undo().canUndo()) << "a colour still moving adds no step";
    inspector->fontColorWell->setSelectedColor(Color::orange());
    inspector->fontColorWell->setSelectedColorIsFinalColor(true);
    inspector->colorWell(inspector->fontColorWell, Color::orange(), true);
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Branch Color"));
    EXPECT_EQ(stored(a).style.branchColor, Color::red());
    EXPECT_EQ(stored(a).style.textColor, Color::orange());

    // The colour is marked final, so a well that was wrongly accepted would commit a step and
    // raise the count.
    OVColorWell stranger;
    stranger.setSelectedColorIsFinalColor(true);
    inspector->colorWell(&stranger, Color::red(), true);
    EXPECT_EQ(undo().count(), 1) << "a well the inspector does not own changes nothing";
}

// Changing the family looks up a face for each node by itself, with the node's own traits and
// size, so a selection of mixed fonts stays mixed: a remains bold at 14, b regular at 20.
TEST_F(NodeStyleInspectorEditsTest, FamilyChangeKeepsEachNodesTraitsAndSize)
{
    editNode(a, [](Node& n) { n.style.font = fontWithName(QStringLiteral("Duo Sans Bold"), 14).value(); });
    editNode(b, [](Node& n) { n.style.font = fontWithName(QStringLiteral("Duo Sans"), 20).value(); });
    select({ a, b });
    // Kept for comparison because a change of family does not fit the nodes again, whereas a
    // change of size does.
    const QSizeF sizeA = stored(a).size;
    ASSERT_TRUE(inspector->fontNameDropdown->selectItemWithTitle(QStringLiteral("Helvetica Neue")));
    inspector->fontNameDropdownAction();
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Font"));
    EXPECT_EQ(stored(a).style.font, fontWithName(QStringLiteral("Helvetica Neue Bold"), 14).value());
    EXPECT_EQ(stored(b).style.font, fontWithName(QStringLiteral("Helvetica Neue"), 20).value());
    EXPECT_EQ(stored(a).size, sizeA) << "no resize";

    // A family without an italic face: the bold italic node keeps bold... and the family is taken.
    editNode(a, [](Node& n) { n.style.font = fontWithName(QStringLiteral("Helvetica Neue Bold Italic"), 14).value(); });
    select({ a });
    ASSERT_TRUE(inspector->fontNameDropdown->selectItemWithTitle(QStringLiteral("Duo Sans")));
    inspector->fontNameDropdownAction();
    // The lookup asks for bold and italic together. Duo Sans has a bold but no italic face, so no
    // single face matches, and the node gets the regular one at the same size of 14.
    EXPECT_EQ(stored(a).style.font, fontWithName(QStringLiteral("Duo Sans"), 14).value())
        << "no face with both traits: the family's regular face";

    // A title the catalogue has no font for: the nodes keep theirs, the step is made all the same.
    inspector->fontNameDropdown->addItemWithTitle(QStringLiteral("No Such Family"));
    inspector->fontNameDropdown->selectItemWithTitle(QStringLiteral("No Such Family"));
    const int steps = undo().count();
    inspector->fontNameDropdownAction();
    EXPECT_EQ(undo().count(), steps + 1);
    EXPECT_EQ(stored(a).style.font, fontWithName(QStringLiteral("Duo Sans"), 14).value());
}

// Each key writes the size to the nodes within one open session, and leaving the field or pressing
// Return commits it. Fitting the nodes is part of this path, but a tree layout is not.
TEST_F(NodeStyleInspectorEditsTest, TypedSizeIsOneStepCommittedWhenTheFieldIsLeft)
{
    select({ a, b });
    const QList<Node> before = records({ a, b });
    QLineEdit* field = inspector->fontSizeTextField;
    field->clear();
    // The keys pass through the sizes 1, 12 and 120. Had they each made a step, the count of 1
    // further down would be 3.
    QTest::keyClicks(field, QStringLiteral("120"));
    EXPECT_TRUE(document.isInEditingSession());
    EXPECT_EQ(stored(a).style.font.pointSize, 120);
    EXPECT_EQ(listener.drained(), QStringList { "beginEditingSession" }) << "the canvas waits for the commit";
    EXPECT_EQ(field->text(), QStringLiteral("120")) << "a resynchronisation meanwhile leaves the field alone";

    // Return makes a QLineEdit emit editingFinished, which is what ends the session here.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Font Size"));
    for (const Node& node : before) {
        const Node now = stored(node);
        // A size set by the user is marked as an override in the node's style. The colour edits
        // above leave these flags as they are.
        EXPECT_TRUE(now.style.userOverrides.contains(NodeStyle::UserOverride::fontSize));
        EXPECT_EQ(now.size, autosize(now).size) << "fitted to the new size";
        EXPECT_GT(now.size.height(), node.size.height());
        EXPECT_EQ(now.center, node.center) << "no layout on this path";
    }
    undo().undo();
    for (const Node& node : before)
        expectSameRecord(stored(node), node);

    // Emptying the field, typing a 0 or a refused character opens nothing.
    listener.drained();
    select({ a });
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // The 0 is accepted as text but is not a usable size, and the x is refused by the field.
    // Neither may open a session, or it would stay open with nothing to commit.
    QTest::keyClicks(field, QStringLiteral("0x"));
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    EXPECT_FALSE(document.isInEditingSession());
    QTest::keyClick(field, Qt::Key_Return);
    // The step made earlier has been undone, so index 0 means that Return added nothing after it.
    EXPECT_EQ(undo().index(), 0);
}

// The stepper applies its value at once as a finished edit. Unlike typing, it also lays out the
// tree, and it fits the node even when autoSize is off.
TEST_F(NodeStyleInspectorEditsTest, StepperSetsTheSizeFitsTheNodesAndLaysTheTreeOut)
{
    editNode(a, [](Node& n) {
        n.autoSize = false;
        n.center = QPointF(900, 900);
    });
    select({ a });
    // Sets the starting value without applying it. The click then goes from 40 to 41, and the text
    // field has to follow.
    inspector->fontSizeStepper->setIntegerValue(40);
    QTest::mouseClick(inspector->fontSizeStepper->upButton(), Qt::LeftButton);
    EXPECT_EQ(inspector->fontSizeTextField->text(), QStringLiteral("41"));
    const Node now = stored(a);
    EXPECT_EQ(now.style.font.pointSize, 41);
    EXPECT_TRUE(now.style.userOverrides.contains(NodeStyle::UserOverride::fontSize));
    EXPECT_EQ(now.size, autosize(now).size) << "fitted although autoSize is off";
    EXPECT_NE(now.center, QPointF(900, 900)) << "the tree is laid out";
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Font Size"));
}

// The options read from the controls are written to the root of each tree that holds a selected
// node, and the selected nodes lose options of their own. Nodes that were not selected keep
// theirs, even below a changed root.
TEST_F(NodeStyleInspectorEditsTest, LayoutOptionsGoToTheTreeRootsAndLeaveTheSelectedNodes)
{
    editNode(a, [](Node& n) { n.layoutOptions = LayoutOptions(); });
    editNode(c, [](Node& n) { n.layoutOptions = LayoutOptions(); });
    // a and b are in the tree of r and d is in that of r2, so three selected nodes lead to two
    // changed roots.
    select({ a, b, d });
    const QMap<NodeID, QPointF> before = centers();
    inspector->layoutTypeSelector->selectItemWithTitle(QStringLiteral("Vertical"));
    // Left to Right is the horizontal name for ascending. Together with the vertical type, the
    // expected set holds ascending, so the item stands for the direction and not for its wording.
    inspector->layoutDirectionSelector->selectItemWithTitle(QStringLiteral("Left to Right"));
    inspector->branchTypeSelector->selectItemWithTitle(QStringLiteral("Angular"));
    inspector->isLayoutManualCheckbox->setChecked(false);
    // One call is enough for all four settings, because the action reads every layout control. The
    // sender decides only whether the tree is balanced.
    inspector->changeLayout(inspector->layoutTypeSelector);

    const LayoutOptions expected(LayoutOptions::LayoutType::vertical, LayoutOptions::LayoutDirection::ascending,
        LayoutOptions::BranchType::angular, true);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Node Layout Options"));
    EXPECT_EQ(stored(r).layoutOptions, expected);
    EXPECT_EQ(stored(r2).layoutOptions, expected) << "both trees get the same set";
    EXPECT_FALSE(stored(a).layoutOptions.has_value()) << "a selected node loses its own options";
    EXPECT_FALSE(stored(b).layoutOptions.has_value());
    EXPECT_TRUE(stored(c).layoutOptions.has_value()) << "others below the root keep theirs";
    // The new set is manual, yet this change still lays the trees out; a shape change would have
    // left them where they are.
    EXPECT_NE(centers(), before) << "laid out, manual or not";
    listener.drained();
    EXPECT_EQ(inspector->layoutBox->title(), QStringLiteral("Layout"));

    inspector->resetLayout();
    EXPECT_EQ(undo().undoText(), QStringLiteral("Reset Node Layout Options"));
    EXPECT_FALSE(stored(r).layoutOptions.has_value());
    EXPECT_FALSE(stored(r2).layoutOptions.has_value());
    // Two undos, one for the reset and one for the change. After them the roots have no options
    // again, and a has back the options that it lost.
    undo().undo();
    undo().undo();
    EXPECT_EQ(centers(), before);
    EXPECT_FALSE(stored(r).layoutOptions.has_value());
    EXPECT_TRUE(stored(a).layoutOptions.has_value());

    // Without a selected node there is no tree root to write to, so both layout actions return
    // without a session. The thickness actions would have made a step here.
    select({});
    const int steps = undo().count();
    inspector->changeLayout(inspector->branchTypeSelector);
    inspector->resetLayout();
    EXPECT_EQ(undo().count(), steps) << "no selection, no step";
    EXPECT_TRUE(listener.drained().isEmpty());
}

// Which sender balances: the type and direction pop-ups do, the branch pop-up does not, the
// checkbox only when it turns the layout automatic with the balanced direction.
TEST_F(NodeStyleInspectorEditsTest, LayoutChangeBalancesByItsSender)
{
    struct Case {
        const char* name;
        int sender; // 0 type, 1 direction, 2 branch, 3 checkbox
        bool automatic;
        bool balanced;
    };
    // The direction is balanced in all rows, so the sender and the checkbox alone decide the
    // result. The branch pop-up lays the tree out without moving children across.
    const Case cases[] = {
        { "type pop-up", 0, true, true },
        { "direction pop-up", 1, true, true },
        { "branch pop-up", 2, true, false },
        { "checkbox on", 3, true, true },
        { "checkbox off", 3, false, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // R2 with four children, all to the right of it.
        Node root = add(QStringLiteral("Wide"), std::nullopt, QPointF(3000, 0));
        QList<Node> children;
        // The children are placed at heights -150, -50, 50 and 150, all 200 to the right of the
        // root.
        for (int i = 0; i < 4; ++i)
            children << add(QStringLiteral("W%1").arg(i), root.uid, QPointF(3200, -150 + 100 * i));
        select({ stored(root) });
        inspector->layoutTypeSelector->selectItemWithTitle(QStringLiteral("Horizontal"));
        inspector->layoutDirectionSelector->selectItemWithTitle(QStringLiteral("Balanced"));
        inspector->isLayoutManualCheckbox->setChecked(test.automatic);
        // The order has to match the numbers in the sender field of the table.
        QObject* senders[] = { inspector->layoutTypeSelector, inspector->layoutDirectionSelector,
            inspector->branchTypeSelector, inspector->isLayoutManualCheckbox };
        inspector->changeLayout(senders[test.sender]);
        // Counts the children that now lie left of the root. They all started on its right, so a
        // count above 0 can come only from balancing.
        int left = 0;
        for (const Node& child : children)
            left += stored(child).center.x() < stored(root).center.x();
        EXPECT_EQ(left > 0, test.balanced) << left << " children on the left";
        editGraph([&](Graph& graph) { graph.removeNodes({ root }); });
    }
}

// Here r is both a selected node and the root that receives the options. Clearing the options of
// selected nodes must therefore not remove the set just written to r.
TEST_F(NodeStyleInspectorEditsTest, LayoutChangeOfASelectedRootKeepsTheNewSet)
{
    select({ r, a });
    inspector->layoutTypeSelector->selectItemWithTitle(QStringLiteral("Horizontal"));
    inspector->layoutDirectionSelector->selectItemWithTitle(QStringLiteral("Balanced"));
    inspector->isLayoutManualCheckbox->setChecked(true);
    inspector->changeLayout(inspector->isLayoutManualCheckbox);
    EXPECT_EQ(stored(r).layoutOptions,
        LayoutOptions(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
            LayoutOptions::BranchType::rounded, false));
}

// Copies the style and shape of the first selected node into the project's defaults for that
// node's level. Other levels and existing nodes are untouched; the new default shows when a node
// is created or reset.
TEST_F(NodeStyleInspectorEditsTest, SetAsDefaultChangesWhatNewAndResetNodesGet)
{
    editNode(a, [](Node& n) {
        n.shape = NodeShape::cloud;
        n.style.fillColor = Color::red();
        n.style.textAlignment = 0;
        n.style.isUnderlined = true;
        n.style.userOverrides = NodeStyle::UserOverride::fontSize;
    });
    select({ a, r });
    EXPECT_EQ(inspector->setAsDefaultStyleButton->text(), QStringLiteral("Set as default for main nodes"));
    // Held as a copy, so that it keeps the old state for the comparisons made after the action and
    // after the undos.
    const ProjectStyle before = document.project().projectStyle;
    inspector->setNodeStyleAsDefault();

    const ProjectStyle& after = document.project().projectStyle;
    EXPECT_EQ(undo().undoText(), QStringLiteral("Set Node Style As Default"));
    EXPECT_EQ(after.current.mainNodeStyle, stored(a).style);
    EXPECT_EQ(after.current.mainNodeShape, NodeShape::cloud);
    EXPECT_EQ(after.current.rootNodeStyle, before.current.rootNodeStyle) << "only the first node's level";
    EXPECT_EQ(after.current.subNodeStyle, before.current.subNodeStyle);
    EXPECT_EQ(after.defaults, before.defaults);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(stored(b).style, b.style) << "existing nodes keep their look";
    EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "commitEditingSession" }));

    // Creating the child and resetting b share one session and so one step. The two undos at the
    // end take back this step and then the new default.
    document.beginEditingSession(QStringLiteral("New Child Node"));
    // A child of a root is a main node, the level whose default was just changed.
    const std::optional<Node> child = document.createChildNode(stored(r), QStringLiteral("New"), std::nullopt, false, false);
    document.resetNodeStyle({ stored(b) });
    document.commitEditingSession();
    ASSERT_TRUE(child.has_value());
    // Fills of main nodes come from the theme's palette; the rest of the style is the new default.
    EXPECT_TRUE(stored(*child).style.isUnderlined);
    EXPECT_EQ(stored(*child).style.textAlignment, 0);
    EXPECT_EQ(stored(b).shape, NodeShape::cloud) << "a reset main node takes the new default";
    EXPECT_TRUE(stored(b).style.isUnderlined);

    undo().undo();
    undo().undo();
    EXPECT_EQ(document.project().projectStyle, before);

    // With no first node there is no level and no style to take over, so no step is made.
    select({});
    const int steps = undo().count();
    inspector->setNodeStyleAsDefault();
    EXPECT_EQ(undo().count(), steps);
}

// Sends real mouse clicks to check that the buttons are connected to their actions, which the
// table of edits calls directly.
TEST_F(NodeStyleInspectorEditsTest, ThicknessEndsAndResetButtonsSendTheirActions)
{
    select({ a });
    QTest::mouseClick(inspector->maxBorderthicknessButton, Qt::LeftButton);
    EXPECT_EQ(stored(a).style.borderWidth, StrokeThickness::thickest);
    QTest::mouseClick(inspector->minBranchThicknessButton, Qt::LeftButton);
    EXPECT_EQ(stored(a).style.branchWidth, StrokeThickness::thinnest);
    EXPECT_EQ(undo().count(), 2);
}

}
