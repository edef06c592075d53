// test-widgets
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspectorTestSupport.h"

#include "Themes/BuiltInThemes.h"

#include <QApplication>
#include <QTest>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// These tests put node records into the fixture's document, select some of them and read back what
// the inspector's controls show. In most tests editNode changes the stored record, select makes
// the inspector take it up, and the expectations then look at the wells, segments, sliders and
// pop-ups. The rest cover when controls are enabled, when an open editing session holds back a
// refresh, and what happens as the inspector is shown, hidden or destroyed. Document, undo stack,
// listener and inspector come from the fixture, except in the last test, which builds an inspector
// with no document set on it.
class NodeStyleInspectorControlStateTest : public NodeStyleInspectorFixture { };

// Unwraps with value(), so a face that is not in the catalogue throws and fails the test there,
// instead of letting it go on with some other font.
Font face(const char* name, double size) { return fontWithName(QString::fromLatin1(name), size).value(); }

// Gives one node a style in which border and branch differ in line style, width and colour, so a
// control that read the wrong one of the pair would show a wrong value.
TEST_F(NodeStyleInspectorControlStateTest, OneNodeShowsEverySectionOfItsStyle)
{
    editNode(c, [](Node& node) {
        node.shape = NodeShape::ellipse;
        node.childrenShouldInheritShape = true;
        node.style.fillColor = Color::red();
        node.style.borderStyle = StrokeStyle::dashed;
        node.style.borderWidth = StrokeThickness::thicker;
        node.style.borderColor = Color::orange();
        node.style.branchStyle = StrokeStyle::dotted;
        node.style.branchWidth = StrokeThickness::thin;
        node.style.branchColor = Color::magenta();
        node.style.textColor = Color::calibratedWhite(0.5);
        node.style.font = face("Helvetica Neue Bold", 12.5);
        node.style.isUnderlined = true;
        node.style.textAlignment = 1;
    });
    select({ c });

    EXPECT_EQ(inspector->fillColorWell->selectedColor(), Color::red());
    EXPECT_EQ(selectedIdentifiers(inspector->shapeSegment), QStringList { "ellipse" });
    EXPECT_TRUE(inspector->shapeInheritanceChecker->isChecked());
    EXPECT_TRUE(inspector->shapeInheritanceChecker->isEnabled());
    EXPECT_EQ(selectedIdentifiers(inspector->borderStyleSegment), QStringList { "dashed" });
    // Thickness sliders carry the position of the width in its scale: invisible is 0, thinnest 1,
    // thin 2, thick 4 and thicker 5. The border is thicker, so 5; the branch below is thin, so 2.
    EXPECT_EQ(inspector->borderThicknessSlider->value(), 5);
    EXPECT_EQ(inspector->borderColorWell->selectedColor(), Color::orange());
    EXPECT_EQ(selectedIdentifiers(inspector->branchStyleSegment), QStringList { "dotted" });
    EXPECT_EQ(inspector->branchThicknessSlider->value(), 2);
    EXPECT_EQ(inspector->branchColorWell->selectedColor(), Color::magenta());
    EXPECT_EQ(inspector->fontColorWell->selectedColor(), Color::calibratedWhite(0.5));
    // The segments are bold, italic and underline in that order. The bold face lights the first,
    // isUnderlined lights the third, and nothing in the record is italic.
    EXPECT_EQ(segmentStates(inspector->fontVariantSegment), (QList<bool> { true, false, true }));
    EXPECT_EQ(inspector->fontSizeStepper->integerValue(), 12) << "the whole part of 12.5";
    EXPECT_EQ(inspector->fontSizeTextField->text(), QStringLiteral("12"));
    EXPECT_EQ(inspector->fontNameDropdown->titleOfSelectedItem(), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(segmentStates(inspector->fontAlignmentSegment), (QList<bool> { false, false, true, false }))
        << "stored right (1) is the third segment";
    EXPECT_EQ(inspector->setAsDefaultStyleButton->text(), QStringLiteral("Set as default for sub nodes"));
    // No layout options were stored on the root of c's tree, so the box shows the project's base
    // options. With nothing of its own to drop, the tree leaves the button for going back to the
    // base disabled.
    EXPECT_EQ(inspector->layoutBox->title(), QStringLiteral("Layout (Base)"));
    EXPECT_FALSE(inspector->useBaseLayoutButton->isEnabled());
    EXPECT_TRUE(document.project().selectedNodeUIDs == QList<NodeID> { c.uid });
    // This also relies on editNode writing the record without an undo step; otherwise the set-up
    // above would already have filled the stack.
    EXPECT_FALSE(undo().canUndo()) << "showing values makes no edit";
    EXPECT_FALSE(document.isInEditingSession());
}

// With several nodes selected the controls follow four rules. Fill, border width and font size
// come from the first node, bold from the last. Shape, border style and alignment light the
// segments of all selected nodes together, and the inheritance box is checked only if all of them
// inherit.
TEST_F(NodeStyleInspectorControlStateTest, SeveralNodesFollowFirstLastUnionAndAllRules)
{
    editNode(a, [](Node& node) {
        node.shape = NodeShape::ellipse;
        node.childrenShouldInheritShape = true;
        node.style.fillColor = Color::red();
        node.style.borderStyle = StrokeStyle::dashed;
        node.style.borderWidth = StrokeThickness::thinnest;
        node.style.font = face("Helvetica Neue Bold", 14);
        node.style.textAlignment = 0;
    });
    editNode(b, [](Node& node) {
        node.shape = NodeShape::rect;
        node.childrenShouldInheritShape = false;
        node.style.fillColor = Color::orange();
        node.style.borderStyle = StrokeStyle::dotted;
        node.style.borderWidth = StrokeThickness::thicker;
        node.style.font = face("Helvetica Neue", 20);
        node.style.textAlignment = 2;
    });

    // Holds just the values that depend on the order of the selection; the union and all rules
    // give the same answer for both orders and are written out in the loop.
    struct Case {
        QList<Node> selection;
        Color fill;
        int borderWidth;
        bool boldShown;
        int size;
    };
    // The same two nodes in both orders. With a first, the fill is red, the width 1 and the size
    // 14, and bold is off because b comes last with a regular face. Swapped, they are orange, 5
    // and 20, and bold is on because a is last.
    const Case cases[] = {
        { { a, b }, Color::red(), 1, false, 14 },
        { { b, a }, Color::orange(), 5, true, 20 },
    };
    for (const Case& test : cases) {
        select(test.selection);
        SCOPED_TRACE(test.selection.first().title.toStdString());
        // The identifiers come out as rect, ellipse for both selection orders, so they follow the
        // order of the segments and not that of the nodes.
        EXPECT_EQ(selectedIdentifiers(inspector->shapeSegment), (QStringList { "rect", "ellipse" }));
        EXPECT_EQ(selectedIdentifiers(inspector->borderStyleSegment), (QStringList { "dashed", "dotted" }));
        // Stored alignments 0 and 2 together light the first two segments. The stored number is
        // not the segment index: 2 belongs to the second segment and 1 to the third.
        EXPECT_EQ(segmentStates(inspector->fontAlignmentSegment), (QList<bool> { true, true, false, false }));
        EXPECT_FALSE(inspector->shapeInheritanceChecker->isChecked()) << "only some children inherit";
        EXPECT_EQ(inspector->fillColorWell->selectedColor(), test.fill) << "first node";
        EXPECT_EQ(inspector->borderThicknessSlider->value(), test.borderWidth) << "first node";
        EXPECT_EQ(inspector->fontSizeStepper->integerValue(), test.size) << "first node";
        EXPECT_EQ(inspector->fontVariantSegment->isSelectedForSegment(0), test.boldShown) << "last node";
    }

    // Node a has inherited since the set-up, so these two edits complete the set and the box turns
    // from unchecked to checked.
    editNode(b, [](Node& node) { node.childrenShouldInheritShape = true; });
    editNode(c, [](Node& node) { node.childrenShouldInheritShape = true; });
    select({ a, b, c });
    EXPECT_TRUE(inspector->shapeInheritanceChecker->isChecked()) << "all three inherit";
}

// The button title depends on the level of the first node alone, while the inheritance box is
// disabled as soon as a root is anywhere in the selection. The two rules are read from different
// nodes, which is why mixed selections are needed.
TEST_F(NodeStyleInspectorControlStateTest, LevelOfTheFirstNodeTitlesTheDefaultButtonAndRootsDisableInheritance)
{
    // This record goes in through insertRecord by itself. The last case expects the sub node title
    // and an enabled box for it, so a node that is neither root nor main falls into the sub group.
    Node orphan = plainNode(QStringLiteral("Orphan"), NodeID(987654321), QPointF(900, 900));
    insertRecord(orphan);
    struct Case {
        QList<Node> selection;
        const char* title;
        bool inheritanceEnabled;
    };
    // The pair c, r separates the rules: c is first and gives the sub node title, yet r in second
    // place still disables inheritance.
    const Case cases[] = {
        { { r }, "Set as default for root nodes", false },
        { { a, c }, "Set as default for main nodes", true },
        { { c, r }, "Set as default for sub nodes", false },
        { { orphan }, "Set as default for sub nodes", true },
    };
    for (const Case& test : cases) {
        select(test.selection);
        SCOPED_TRACE(test.title);
        EXPECT_EQ(inspector->setAsDefaultStyleButton->text(), QString::fromLatin1(test.title));
        EXPECT_EQ(inspector->shapeInheritanceChecker->isEnabled(), test.inheritanceEnabled);
    }
}

// A hexagon is a valid shape in the model but has no segment. The control then has to show no
// selection at all, and not keep the segment of the shape shown before.
TEST_F(NodeStyleInspectorControlStateTest, ShapesWithoutAnItemSelectNone)
{
    editNode(a, [](Node& node) { node.shape = NodeShape::hexagon; });
    select({ a });
    EXPECT_TRUE(selectedIdentifiers(inspector->shapeSegment).isEmpty());
}

// Bold and italic can be chosen only where the shown family has such a face. The node's own font
// does not matter here, as a stays selected while the family pop-up changes.
TEST_F(NodeStyleInspectorControlStateTest, VariantSegmentsFollowTheFacesOfTheShownFamily)
{
    select({ a });
    struct Case {
        const char* family;
        bool bold;
        bool italic;
    };
    // The order makes the segments switch both ways: italic goes off, on, off and on again, and
    // bold goes off for Odd Sans and returns. An update that could only disable would fail at the
    // second row.
    const Case cases[] = {
        { "Duo Sans", true, false },
        { "Slant Sans", true, true },
        { "Odd Sans", false, false },
        { "Helvetica Neue", true, true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.family);
        // Asserted because a missing family would leave the former one selected, and the checks
        // below would then judge the wrong faces.
        ASSERT_TRUE(inspector->fontNameDropdown->selectItemWithTitle(QString::fromLatin1(test.family)));
        inspector->updateFontVariantAvailability();
        EXPECT_EQ(inspector->fontVariantSegment->isEnabledForSegment(0), test.bold);
        EXPECT_EQ(inspector->fontVariantSegment->isEnabledForSegment(1), test.italic);
        EXPECT_TRUE(inspector->fontVariantSegment->isEnabledForSegment(2)) << "underline is never touched";
    }
}

// While any session is open, a refresh skips the size text field, since the user may be in the
// middle of a number. The stepper is refreshed all the same, so for that time the two may differ.
TEST_F(NodeStyleInspectorControlStateTest, SizeBeingTypedIsLeftAloneWhileASessionIsOpen)
{
    editNode(a, [](Node& node) { node.style.font = face("Helvetica Neue", 18); });
    select({ a });
    // In Qt, setText does not emit textEdited, so this puts a half-typed value in the field
    // without counting as typing by the user.
    inspector->fontSizeTextField->setText(QStringLiteral("7"));
    document.beginEditingSession(QStringLiteral("Elsewhere"));
    inspector->syncWithSelection();
    EXPECT_EQ(inspector->fontSizeTextField->text(), QStringLiteral("7"));
    EXPECT_EQ(inspector->fontSizeStepper->integerValue(), 18);
    document.cancelEditingSession();
    // With the session gone the same call overwrites the 7 with the stored size, so the text is
    // held back only for as long as the session lasts.
    inspector->syncWithSelection();
    EXPECT_EQ(inspector->fontSizeTextField->text(), QStringLiteral("18"));
}

// Layout options belong to the tree root. Selecting a node further down shows the root's options
// if it has some, and the project's base options if not.
TEST_F(NodeStyleInspectorControlStateTest, LayoutBoxShowsTheTreeRootsOptionsOrTheBase)
{
    editNode(r, [](Node& node) {
        node.layoutOptions = LayoutOptions(LayoutOptions::LayoutType::vertical, LayoutOptions::LayoutDirection::descending,
            LayoutOptions::BranchType::line, true);
    });
    select({ c });
    EXPECT_EQ(inspector->layoutBox->title(), QStringLiteral("Layout"));
    EXPECT_TRUE(inspector->useBaseLayoutButton->isEnabled());
    EXPECT_EQ(inspector->layoutTypeSelector->titleOfSelectedItem(), QStringLiteral("Vertical"));
    // The direction names depend on the layout type: ascending and descending read Top-Down and
    // Bottom-Up when vertical, Left to Right and Right to Left when horizontal. The item list
    // therefore has to be replaced before a title in it is selected.
    EXPECT_EQ(itemTitles(inspector->layoutDirectionSelector), (QStringList { "Top-Down", "Bottom-Up", "Balanced" }));
    EXPECT_EQ(inspector->layoutDirectionSelector->titleOfSelectedItem(), QStringLiteral("Bottom-Up"));
    EXPECT_EQ(inspector->branchTypeSelector->titleOfSelectedItem(), QStringLiteral("Line"));
    // The last argument of LayoutOptions means manual, and the checkbox shows its opposite. The
    // root was stored with true, so the box is unchecked.
    EXPECT_FALSE(inspector->isLayoutManualCheckbox->isChecked()) << "the checkbox stands for automatic layout";

    // Node d is in the other tree, whose root has no options. The values set on r must give way to
    // the base completely, including the list of direction names.
    setBaseOptions(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::ascending);
    select({ d });
    EXPECT_EQ(inspector->layoutBox->title(), QStringLiteral("Layout (Base)"));
    EXPECT_FALSE(inspector->useBaseLayoutButton->isEnabled());
    EXPECT_EQ(itemTitles(inspector->layoutDirectionSelector),
        (QStringList { "Left to Right", "Right to Left", "Balanced" }));
    EXPECT_EQ(inspector->layoutDirectionSelector->titleOfSelectedItem(), QStringLiteral("Left to Right"));
    EXPECT_EQ(inspector->layoutTypeSelector->titleOfSelectedItem(), QStringLiteral("Horizontal"));
    EXPECT_EQ(inspector->branchTypeSelector->titleOfSelectedItem(), QStringLiteral("Rounded"));
    EXPECT_TRUE(inspector->isLayoutManualCheckbox->isChecked());

    select({});
    EXPECT_EQ(inspector->layoutBox->title(), QStringLiteral("Layout (Base)"));
}

// The controls that act on nodes are disabled one by one when no node is selected, but their
// values are not cleared.
TEST_F(NodeStyleInspectorControlStateTest, EmptySelectionDisablesTheDirectControlsAndKeepsValues)
{
    editNode(a, [](Node& node) { node.style.borderWidth = StrokeThickness::thick; });
    select({ a });
    const QList<QWidget*> direct { inspector->fontNameDropdown, inspector->fontVariantSegment,
        inspector->fontSizeTextField, inspector->fontSizeStepper, inspector->fontAlignmentSegment,
        inspector->fontColorWell, inspector->shapeSegment, inspector->fillColorWell,
        inspector->borderThicknessSlider, inspector->borderColorWell, inspector->branchStyleSegment,
        inspector->resetNodeStyleButton, inspector->resetNodeSizeButton, inspector->setAsDefaultStyleButton };
    for (QWidget* control : direct)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // Qt reports a widget as disabled when one of its parents is, so this check, repeated below,
    // also proves that no container around the pop-up gets disabled.
    EXPECT_TRUE(inspector->layoutTypeSelector->isEnabled());

    // The second list holds an id that no node has. It must count as an empty selection, so the
    // inspector has to go by the nodes it finds and not by the number of ids.
    for (const QList<NodeID>& uids : { QList<NodeID> {}, QList<NodeID> { NodeID(424242) } }) {
        // The ids are written straight into the project because the select helper takes nodes, and
        // an id without a node could not be given to it. The change then has to be announced by
        // hand.
        editProject([&](KLProject& project) { project.selectedNodeUIDs = uids; });
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        listener.drained();
        for (QWidget* control : direct)
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_TRUE(inspector->layoutTypeSelector->isEnabled()) << "controls inside the box keep their state";
        EXPECT_EQ(inspector->borderThicknessSlider->value(), 4) << "values stay";
        // Enables the controls again; without this the second round would find them disabled
        // already and prove nothing.
        select({ a });
    }
}

// Begin and end of title editing arrive as messages, and the controls stay disabled from one to
// the other.
TEST_F(NodeStyleInspectorControlStateTest, TitleEditingDisablesEverythingUntilItEnds)
{
    select({ a });
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidBeginNodeTitleEditing(); });
    listener.drained();
    for (QWidget* control : QList<QWidget*> { inspector->fontNameDropdown, inspector->fontColorWell,
             inspector->resetNodeColorsButton, inspector->shapeSegment })
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    // A resynchronisation while a session is open refreshes values but enables nothing.
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    inspector->syncWithSelection();
    EXPECT_FALSE(inspector->fontNameDropdown->isEnabled());
    // The session is closed before the end message, so the controls return at a moment when no
    // session holds them back.
    document.commitEditingSession();
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidEndNodeTitleEditing(); });
    listener.drained();
    EXPECT_TRUE(inspector->fontNameDropdown->isEnabled());
    EXPECT_TRUE(inspector->shapeSegment->isEnabled());
}

// The fill well offers the theme's fill swatches, while the border, branch and font wells share
// its border swatches. White is appended to both lists.
TEST_F(NodeStyleInspectorControlStateTest, WellsAreSeededFromTheThemeAsBuilt)
{
    select({ a });
    const ProjectStyle& style = document.project().projectStyle;
    EXPECT_EQ(inspector->fillColorWell->swatchPaletteSeed(), appendingWhiteColor(style.fillColorSwatches()));
    for (OVColorWell* well : { inspector->borderColorWell, inspector->branchColorWell, inspector->fontColorWell })
        EXPECT_EQ(well->swatchPaletteSeed(), appendingWhiteColor(style.borderColorSwatches()));

    // Another theme: the inspector hears of it and seeds its wells anew.
    const ProjectStyle other = builtInStyles().last();
    // If both themes had the same swatches, the checks after the change would pass even with wells
    // that were not seeded again.
    ASSERT_NE(other.fillColorSwatches(), style.fillColorSwatches());
    document.beginEditingSession(QStringLiteral("Apply Theme"));
    document.applyStyleToDocument(other, true, true, false);
    document.commitEditingSession();
    listener.drained();
    EXPECT_EQ(inspector->fillColorWell->swatchPaletteSeed(), appendingWhiteColor(other.fillColorSwatches()));
    EXPECT_EQ(inspector->fontColorWell->swatchPaletteSeed(), appendingWhiteColor(other.borderColorSwatches()));
    // Seeding the palette must leave the well on the node's colour. The record is read afresh
    // because applying a theme may have changed it.
    EXPECT_EQ(inspector->fillColorWell->selectedColor(), stored(a).style.fillColor);
}

// Showing registers the inspector as a listener of the document and hiding removes it, so a hidden
// inspector keeps the values it last showed.
TEST_F(NodeStyleInspectorControlStateTest, HiddenInspectorHearsNothing)
{
    select({ a });
    inspector->inspectorDidShow();
    inspector->inspectorDidShow();
    int registrations = 0;
    // The inspector is cast to its listener base before comparing, since with several base classes
    // the address of that part can differ from the address of the object.
    for (KLDocumentEventListener* l : document.eventListeners())
        registrations += l == static_cast<KLDocumentEventListener*>(inspector.get());
    EXPECT_EQ(registrations, 1) << "showing twice registers once";

    inspector->inspectorDidHide();
    // The new width would move the slider to 0, so a message that still got through would be
    // visible.
    editNode(a, [](Node& node) { node.style.borderWidth = StrokeThickness::invisible; });
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
    listener.drained();
    EXPECT_EQ(inspector->borderThicknessSlider->value(), 3) << "still the value shown before hiding";
}

// Destroys the inspector while its size field has the focus and a typed size is uncommitted.
TEST_F(NodeStyleInspectorControlStateTest, ShownInspectorGoesAwayQuietly)
{
    select({ a });
    inspector->show();
    // A widget gets real keyboard focus only in an active window, and without focus its
    // destruction would cause no loss of focus to test.
    QApplication::setActiveWindow(inspector.get());
    inspector->fontSizeTextField->setFocus();
    inspector->fontSizeTextField->selectAll();
    QTest::keyClicks(inspector->fontSizeTextField, QStringLiteral("23"));
    ASSERT_TRUE(document.isInEditingSession());
    // The field loses the focus as the inspector goes; its end of editing must not reach it.
    inspector.reset();
    // The session was opened by typing, but it lives in the document and can be committed without
    // the inspector.
    document.commitEditingSession();
    EXPECT_EQ(stored(a).style.font.pointSize, 23) << "the size typed before the inspector went";
}

// An inspector with no document must survive being shown and updated. Most updates return without
// touching their controls; the alignment update clears its segments.
TEST(NodeStyleInspectorWithoutDocument, ChangesNothingButTheAlignmentSegments)
{
    KLDocument document;
    NodeStyleInspector inspector;
    // The family list is read from the font catalogue the next test replaces; let it arrive first.
    QSignalSpy filled(&inspector, &NodeStyleInspector::fontFamilyListDidFill);
    ASSERT_TRUE(filled.wait(10000));
    EXPECT_EQ(selectedIdentifiers(inspector.shapeSegment), QStringList { "underline" }) << "item 0 starts selected";
    EXPECT_EQ(selectedIdentifiers(inspector.borderStyleSegment), QStringList { "solid" });
    // Lights a segment first, so that the cleared row below is the work of updateAlignmentSection
    // and not just the initial state.
    inspector.fontAlignmentSegment->setSelected(true, 1);
    inspector.inspectorDidShow();
    inspector.updateShapeSection();
    inspector.updateLayoutSection();
    inspector.updateAlignmentSection();
    EXPECT_EQ(segmentStates(inspector.fontAlignmentSegment), (QList<bool> { false, false, false, false }));
    EXPECT_EQ(inspector.layoutBox->title(), QStringLiteral("Layout (Base)"));
    EXPECT_TRUE(inspector.fontNameDropdown->isEnabled());
    // This document was not handed to the inspector, so showing the inspector must not have
    // registered it here.
    EXPECT_TRUE(document.eventListeners().isEmpty());
}

}
