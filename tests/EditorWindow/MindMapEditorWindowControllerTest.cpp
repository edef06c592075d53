// test-widgets
// test-lock: focus
#include "EditorWindowTestSupport.h"

#include "App/AppDelegate.h"
#include "App/CheatSheetWindowController.h"
#include "EditorWindow/NavbarController.h"
#include "ExportSheet/ExportWindowController.h"
#include "Inspector/InspectorBarController.h"
#include "Inspector/InspectorViews/ContentInspector/DocumentContentInspector/DocumentContentInspector.h"
#include "Inspector/InspectorViews/ContentInspector/NodeContentInspector/NodeContentInspector.h"
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"
#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Widgets/Appearance.h"
#include "Platform/Widgets/NonActivatingPanel.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/SystemLog.h"
#include "Platform/Widgets/UndoGroup.h"
#include "Views/OVVisualEffectView.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoGroup>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

using EditorWindowTest = EditorWindowFixture;

// The window is two nested splitters: navigator, editor and inspector side by side, with canvas
// and note pane stacked inside the editor. Code elsewhere reaches panes by index, so a changed
// order would make those indexes point at the wrong pane.
TEST_F(EditorWindowTest, PanesInTheirOrder)
{
    EXPECT_EQ(window()->objectName(), QStringLiteral("MindMapEditorWindowController"));
    EXPECT_EQ(window()->centralWidget(), cvc());
    EXPECT_EQ(document->editorWindowController(), controller);
    ASSERT_EQ(cvc()->count(), 3);
    QSplitter* outer = cvc()->splitView();
    // Qt names a splitter's orientation after the direction in which its panes are laid out, so
    // Horizontal puts them next to each other and Vertical, as in the inner splitter, puts them on
    // top of each other.
    EXPECT_EQ(outer->orientation(), Qt::Horizontal) << "side by side";
    EXPECT_EQ(outer->widget(0), cvc()->sidebarBackground());
    EXPECT_EQ(cvc()->navbarController()->parentWidget(), cvc()->sidebarBackground());
    EXPECT_EQ(cvc()->navbarController()->document(), document.get());
    EXPECT_EQ(outer->widget(1), editorContent());
    EXPECT_EQ(outer->widget(2)->objectName(), QStringLiteral("InspectorBarController"));
    EXPECT_TRUE(cvc()->item(0).isSidebar);
    EXPECT_EQ(cvc()->item(0).holdingPriority, 20);
    // The editor has the lowest holding priority, 10 against 20 on both sides, which goes with it
    // being the pane that takes up a change of window width.
    EXPECT_EQ(cvc()->item(1).holdingPriority, 10);
    EXPECT_EQ(cvc()->item(2).holdingPriority, 20);
    // The limit is checked as a ratio, not a fixed width: a minimum of 200 would require a maximum
    // of 400. The note pane's limit below is three times its minimum.
    EXPECT_EQ(cvc()->item(0).maximumThickness, 2 * cvc()->item(0).minimumThickness);
    EXPECT_EQ(cvc()->item(2).maximumThickness, 2 * cvc()->item(2).minimumThickness);

    SplitViewController* inner = editorContent()->splitViewController();
    EXPECT_EQ(inner->splitView()->orientation(), Qt::Vertical) << "stacked";
    EXPECT_EQ(inner->splitView()->widget(0), graphViewController()->view());
    EXPECT_EQ(inner->splitView()->widget(1), notePane());
    EXPECT_FALSE(inner->item(0).canCollapse);
    EXPECT_TRUE(inner->item(1).canCollapse);
    EXPECT_EQ(inner->item(1).maximumThickness, 3 * inner->item(1).minimumThickness);
    EXPECT_EQ(graphViewController()->document(), document.get());
    EXPECT_EQ(notePane()->document(), document.get());

    EXPECT_EQ(window()->findChild<Toolbar*>(), toolbar());
    EXPECT_EQ(toolbar()->itemIdentifiers(), ToolbarController::defaultItemIdentifiers());
    EXPECT_FALSE(window()->menuBar()->actions().isEmpty());
    EXPECT_EQ(controller->windowWillReturnUndoManager(), document->undoManager());
    // Undo is reached by two ways, through the window's undo manager and through the shared group,
    // and both must end at the document's stack or a menu item could undo in the wrong place.
    EXPECT_EQ(sharedUndoGroup().activeStack(), document->undoManager()->qUndoStack());
}

// These are the states a window takes when no toggle has been stored yet. The inner splitter's
// item 0 is the canvas and item 1 the note pane.
TEST_F(EditorWindowTest, FirstLaunchShowsOnlyTheInspectorBar)
{
    EXPECT_TRUE(cvc()->isCollapsed(MindMapEditorWindowContentViewController::navigatorItem));
    EXPECT_FALSE(cvc()->isCollapsed(MindMapEditorWindowContentViewController::editorItem));
    EXPECT_FALSE(cvc()->isCollapsed(MindMapEditorWindowContentViewController::inspectorItem));
    EXPECT_TRUE(editorContent()->splitViewController()->isCollapsed(1));
    EXPECT_FALSE(editorContent()->splitViewController()->isCollapsed(0));
}

// The toolbar buttons and the menu selectors are both used, since they must change the same pane
// and store the same setting. The setting holds the new state, so collapsing a shown inspector
// stores true.
TEST_F(EditorWindowTest, PaneTogglesStoreTheStateAfterTheToggle)
{
    const int inspector = MindMapEditorWindowContentViewController::inspectorItem;
    QTest::mouseClick(button(ToolbarController::toggleInspectorItem), Qt::LeftButton);
    RunLoop::drain();
    EXPECT_TRUE(cvc()->isCollapsed(inspector));
    EXPECT_TRUE(boolSetting(settingsKey::isInspectorCollapsed));
    ASSERT_TRUE(send(QStringLiteral("myToggleInspector:")));
    EXPECT_FALSE(cvc()->isCollapsed(inspector));
    EXPECT_FALSE(boolSetting(settingsKey::isInspectorCollapsed));

    ASSERT_TRUE(send(QStringLiteral("toggleSidebar:")));
    EXPECT_FALSE(cvc()->isCollapsed(MindMapEditorWindowContentViewController::navigatorItem));
    EXPECT_FALSE(boolSetting(settingsKey::isNavigatorBarCollapsed));

    QTest::mouseClick(button(ToolbarController::toggleNotesItem), Qt::LeftButton);
    RunLoop::drain();
    EXPECT_FALSE(editorContent()->splitViewController()->isCollapsed(1));
    EXPECT_FALSE(boolSetting(settingsKey::isNoteViewCollapsed));
    EXPECT_TRUE(notePane()->isVisible());
    // Unlike the toggle, this command has only one direction: sent while the pane is already
    // visible, it must neither hide it nor change the stored value.
    ASSERT_TRUE(send(QStringLiteral("showNoteView:")));
    EXPECT_FALSE(editorContent()->splitViewController()->isCollapsed(1)) << "showing a shown pane keeps it";
    EXPECT_FALSE(boolSetting(settingsKey::isNoteViewCollapsed));

    ASSERT_TRUE(send(QStringLiteral("myToggleInspector:")));
    // A new window opens as the last toggles left the panes.
    KLDocument second;
    // The inspector is now collapsed while navigator and notes are shown, the reverse of the first
    // launch for all three. A second window that ignored the stored settings and used the defaults
    // would fail each check.
    MindMapEditorWindowController* next = openWindow(second);
    EXPECT_FALSE(next->cvc()->isCollapsed(MindMapEditorWindowContentViewController::navigatorItem));
    EXPECT_TRUE(next->cvc()->isCollapsed(inspector));
    EXPECT_FALSE(next->cvc()->editorContentViewController()->splitViewController()->isCollapsed(1));
}

// Choosing an inspector while the bar is collapsed has to open the bar, or the choice would have
// no visible result. The opening is stored like any toggle.
TEST_F(EditorWindowTest, SwitchingInspectorsShowsTheBarFirst)
{
    const int inspector = MindMapEditorWindowContentViewController::inspectorItem;
    ASSERT_TRUE(send(QStringLiteral("myToggleInspector:")));
    ASSERT_TRUE(cvc()->isCollapsed(inspector));
    ASSERT_TRUE(send(QStringLiteral("switchSidebarInspector:"), 1));
    EXPECT_FALSE(cvc()->isCollapsed(inspector));
    EXPECT_FALSE(boolSetting(settingsKey::isInspectorCollapsed));
    ASSERT_TRUE(send(QStringLiteral("switchSidebarInspector:"), 0));
    EXPECT_FALSE(cvc()->isCollapsed(inspector)) << "a shown bar stays shown";
}

// Two inputs pick the inspector: the tab, 1 for content and 0 for style, and whether a node is
// selected. The test walks through the four combinations, changing one input at a time.
TEST_F(EditorWindowTest, TheInspectorBarFollowsTheSelectionAndTheMenu)
{
    InspectorBarController* bar = cvc()->inspectorBarController();
    ASSERT_TRUE(bar);
    EXPECT_EQ(cvc()->splitView()->widget(2), bar);
    EXPECT_EQ(bar->document(), document.get());
    ASSERT_TRUE(send(QStringLiteral("switchSidebarInspector:"), 1));
    select({});
    EXPECT_EQ(bar->currentInspector(), bar->documentContentInspector());
    select({ stored(a) });
    EXPECT_EQ(bar->currentInspector(), bar->nodeContentInspector());
    ASSERT_TRUE(send(QStringLiteral("switchSidebarInspector:"), 0));
    EXPECT_EQ(bar->currentInspector(), bar->nodeStyleInspector());
    select({});
    EXPECT_EQ(bar->currentInspector(), bar->documentStyleInspector());
    // The last tab chosen through the menu is stored. The changes of selection in between do not
    // alter it.
    EXPECT_EQ(Settings::standard().integer(settingsKey::lastSelectedInspectorTab), 0);
}

TEST_F(EditorWindowTest, ResizingGrowsTheCanvasAlone)
{
    // Navigator and notes start collapsed, so they are opened first; otherwise there would be no
    // real width or height to hold constant.
    ASSERT_TRUE(send(QStringLiteral("toggleSidebar:")));
    ASSERT_TRUE(send(QStringLiteral("toggleNoteView:")));
    // A known size is set and laid out before measuring, so the differences below come from the
    // second resize alone.
    window()->resize(1100, 700);
    QApplication::processEvents();
    const int sidebar = cvc()->sidebarBackground()->width();
    const int inspector = cvc()->inspectorBarController()->width();
    const int note = notePane()->height();
    const int middle = editorContent()->width();
    const int canvasHeight = graphViewController()->view()->height();
    window()->resize(1300, 900);
    QApplication::processEvents();
    EXPECT_EQ(cvc()->sidebarBackground()->width(), sidebar);
    EXPECT_EQ(cvc()->inspectorBarController()->width(), inspector);
    EXPECT_EQ(notePane()->height(), note);
    // The window grows by 200 in both directions. With both side panes keeping their width, the
    // 200 pixels go to the editor; with the note pane keeping its height, the 200 in height go to
    // the canvas.
    EXPECT_EQ(editorContent()->width(), middle + 200);
    EXPECT_EQ(graphViewController()->view()->height(), canvasHeight + 200);
}

TEST_F(EditorWindowTest, SidebarBackgroundFollowsTheStyleOrTheSystem)
{
    ASSERT_TRUE(send(QStringLiteral("toggleSidebar:")));
    OVVisualEffectView* background = cvc()->sidebarBackground();
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that run later in the same process.
    const QPalette system = QApplication::palette();

    setUserInterfaceStyle(UserInterfaceStyle::dark);
    EXPECT_EQ(windowAppearance(background), Appearance::dark);
    // The system is made light while the chosen style is dark. If the two agreed, the check could
    // not tell which of them the background follows.
    QApplication::setPalette(lightPalette());
    RunLoop::drain();
    EXPECT_EQ(windowAppearance(background), Appearance::dark) << "a chosen style ignores the system";

    setUserInterfaceStyle(UserInterfaceStyle::systemDefault);
    QApplication::setPalette(darkPalette());
    // This is checked before the run loop drains: the new palette is set, but the background takes
    // it up only on the next turn.
    EXPECT_NE(windowAppearance(background), Appearance::dark) << "read on the next turn";
    RunLoop::drain();
    EXPECT_EQ(windowAppearance(background), Appearance::dark);
    QApplication::setPalette(system);
    RunLoop::drain();
}

// Items get their enabled and checked states when validation runs, not at the moment the selection
// changes, so each change below is followed by validate() before the buttons are read.
TEST_F(EditorWindowTest, ValidatedToolbarItemsFollowTheCanvas)
{
    QToolButton* focus = button(ToolbarController::toggleNodeFocusItem);
    QToolButton* center = button(ToolbarController::centerNodeItem);
    QToolButton* sort = button(ToolbarController::sortItem);
    select({});
    validate();
    EXPECT_FALSE(focus->isEnabled()) << "nothing selected";
    EXPECT_TRUE(center->isEnabled());
    // Focusing and sorting both need a selected node, while centring is offered without one.
    EXPECT_FALSE(sort->isEnabled());
    EXPECT_TRUE(button(ToolbarController::exportItem)->isEnabled()) << "plain items are not validated";

    select({ stored(b) });
    validate();
    EXPECT_TRUE(focus->isEnabled());
    EXPECT_TRUE(sort->isEnabled());
    EXPECT_FALSE(focus->isChecked());

    // The click turns focus mode on for the selected node. The assertion on the focus context
    // makes sure that the mode itself changed, not just the look of the button.
    QTest::mouseClick(focus, Qt::LeftButton);
    validate();
    ASSERT_TRUE(canvas()->focusContext());
    EXPECT_TRUE(focus->isChecked()) << "shown pressed while focus mode is on";
    // With the selection cleared, the button would normally be disabled, as it was at the start.
    // While the mode is on it has to stay enabled, because it is what the next click uses to leave
    // the mode.
    select({});
    validate();
    EXPECT_TRUE(focus->isEnabled()) << "focus mode on keeps the way out";
    QTest::mouseClick(focus, Qt::LeftButton);
    validate();
    EXPECT_FALSE(canvas()->focusContext());
    EXPECT_FALSE(focus->isChecked());
    // Once the mode is off and nothing is selected, the ordinary rule applies again and the button
    // is disabled.
    EXPECT_FALSE(focus->isEnabled());

    // An open session disables the canvas's menu items, never its toolbar items.
    select({ stored(b) });
    document->beginEditingSession(QStringLiteral("Typing"));
    validate();
    EXPECT_TRUE(focus->isEnabled());
    EXPECT_TRUE(sort->isEnabled());
    EXPECT_TRUE(center->isEnabled());
    ValidatedAction* deleteItem = nullptr;
    // The menu item is found by its selector and not by its title, so the wording of the menu does
    // not matter here.
    for (ValidatedAction* action : window()->menuBar()->findChildren<ValidatedAction*>())
        if (action->selector() == QLatin1String("delete:"))
            deleteItem = action;
    ASSERT_TRUE(deleteItem);
    EXPECT_FALSE(deleteItem->isEnabled());
    // The session was opened only to look at the items, so it is cancelled and leaves no undo step
    // behind.
    document->cancelEditingSession();
}

TEST_F(EditorWindowTest, ToolbarDividersFollowTheSplitView)
{
    // The widgets compared below have different parents, so their own x values cannot be compared.
    // Each left edge is mapped into window coordinates first.
    const auto left = [this](QWidget* widget) { return widget->mapTo(window(), QPoint(0, 0)).x(); };
    QApplication::processEvents();
    const int inspectorLeft = left(cvc()->inspectorBarController());
    QToolButton* notes = button(ToolbarController::toggleNotesItem);
    QToolButton* exportButton = button(ToolbarController::exportItem);
    EXPECT_GE(left(notes), inspectorLeft) << "the pane buttons sit over the inspector bar";
    // The right edge is the left edge plus the width: an export button at 850 that is 40 wide ends
    // at 890 and fits before an inspector starting at 900.
    EXPECT_LE(left(exportButton) + exportButton->width(), inspectorLeft);

    ASSERT_TRUE(send(QStringLiteral("toggleSidebar:")));
    // A toggled pane changes the layout, and the toolbar's dividers follow it only once the
    // pending layout events have been processed.
    QApplication::processEvents();
    EXPECT_GE(left(button(ToolbarController::toggleNodeFocusItem)), left(editorContent()))
        << "with the navigator shown, the canvas items start over the canvas";
    ASSERT_TRUE(send(QStringLiteral("myToggleInspector:")));
    QApplication::processEvents();
    EXPECT_EQ(controller->toolbarController()->inspectorSplitter()->view()->width(), 0)
        << "no divider to follow once the bar is collapsed";
}

TEST_F(EditorWindowTest, ZoomPopupLogsTheChosenFactor)
{
    QStringList logged;
    // The sink refers to the local list, so the previous one must be put back before the function
    // returns; otherwise a later message would be written to a list that no longer exists.
    const SystemLogSink previous = setSystemLogSink([&](const QString& message) { logged << message; });
    QComboBox* popup = controller->zoomLevelSelectorButton();
    ASSERT_EQ(popup->count(), 9);
    const QStringList expected { "0.25", "0.5", "0.75", "1.0", "1.25", "1.5", "2.0", "3.0", "4.0" };
    // Each entry must add one line, at the same position in the log as in the popup. Asking with
    // value() gives an empty string for a missing line, so the comparison fails without reading
    // past the end.
    for (int index = 0; index < popup->count(); ++index) {
        popup->setCurrentIndex(index);
        controller->changeZoomLevel(Sender::none());
        EXPECT_EQ(logged.value(index), QStringLiteral("new zoom factor is: ") + expected[index]);
    }
    // Index -1 leaves the combo box with no current entry, so there is no factor to read and the
    // log stays at nine lines.
    popup->setCurrentIndex(-1);
    controller->changeZoomLevel(Sender::none());
    EXPECT_EQ(logged.size(), 9) << "no factor, no line";
    setSystemLogSink(previous);
}

TEST_F(EditorWindowTest, ActionsWithoutEffectAndToolbarAnswers)
{
    // The project is copied before the commands run. Both must be accepted, yet leave the number
    // of nodes and the undo history as they were.
    const KLProject before = document->project();
    ASSERT_TRUE(send(QStringLiteral("honkhonk:")));
    ASSERT_TRUE(send(QStringLiteral("shareDocument:")));
    EXPECT_EQ(document->project().graph.nodeBin().size(), before.graph.nodeBin().size());
    EXPECT_EQ(undo().count(), 0);
    ToolbarItem* help = toolbar()->itemWithIdentifier(QString::fromLatin1(ToolbarController::helpItem));
    // Validating this item answers true and also writes a line to the log, which is captured
    // around the call so that its text can be checked.
    const QString logged = captured([&] { EXPECT_TRUE(controller->validateToolbarItem(*help)); });
    EXPECT_TRUE(logged.contains(QString::fromUtf8("Keyboard Shortcuts\u2026")));
}

// The controller of the sheet outlives a cancel. Opening the sheet again must give the same
// object, so a pointer taken after the first opening is still good for the second.
TEST_F(EditorWindowTest, ExportSheetOpensOnTheWindow)
{
    QTest::mouseClick(button(ToolbarController::exportItem), Qt::LeftButton);
    RunLoop::drain();
    ExportWindowController* sheet = controller->exportWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->doc(), document.get());
    EXPECT_EQ(sheet->sheetParent(), window());
    EXPECT_TRUE(sheet->window()->isVisible());
    sheet->cancel();
    RunLoop::drain();
    ASSERT_TRUE(send(QStringLiteral("showExportWindow:")));
    EXPECT_EQ(controller->exportWindowController(), sheet) << "kept for the window's life";
    sheet->cancel();
}

// Pictures as the picker hands them over: the nodes are captured by id when picking ends.
class PickedPictureTest : public EditorWindowFixture
{
protected:
    // A new QImage of a given size has undefined pixels, so it is filled before use.
    static QImage picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    // Ids are handed on, not node records, so whoever receives them has to look the nodes up again
    // and sees their state at that time.
    QList<NodeID> selectedIDs() const { return document->project().selectedNodeUIDs; }
};

TEST_F(PickedPictureTest, BothSelectedNodesGetThePictureAsOneStep)
{
    select({ root, other });
    const QPointF centerRoot = stored(root).center;
    const QPointF centerOther = stored(other).center;
    // The picture is scaled so that its longer side is at most 1024: 3000 by 1500 shrinks by
    // 1024/3000, which makes the height 512 and keeps the proportions.
    MindMapEditorWindowController::setPickedImage(document.get(), selectedIDs(), picture(3000, 1500));
    for (const Node& node : { root, other }) {
        ASSERT_TRUE(stored(node).image());
        EXPECT_EQ(stored(node).image()->size(), QSize(1024, 512));
    }
    EXPECT_EQ(stored(root).center, centerRoot) << "auto-sized about their centres";
    EXPECT_EQ(stored(other).center, centerOther);
    EXPECT_FALSE(document->isInEditingSession());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Set Image"));
    // One undo clears the picture from both nodes, which shows that they were changed in a single
    // session.
    undo().undo();
    EXPECT_FALSE(stored(root).image());
    EXPECT_FALSE(stored(other).image());

    select({ a });
    // Both sides are already below the limit, so the picture keeps its 200 by 100 pixels.
    MindMapEditorWindowController::setPickedImage(document.get(), selectedIDs(), picture(200, 100));
    EXPECT_EQ(stored(a).image()->size(), QSize(200, 100)) << "never enlarged";
}

TEST_F(PickedPictureTest, NodesGoneMeanwhileArePassedOver)
{
    select({ a, b });
    // The ids are taken before the edits below, as they would be when picking ends and the picture
    // is still loading.
    const QList<NodeID> picked = selectedIDs();
    // While the picture loads, the user renames one node and deletes the other.
    document->beginEditingSession(QStringLiteral("Meanwhile"));
    Node renamed = stored(a);
    renamed.title = QStringLiteral("Renamed");
    document->updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateTitle, false);
    document->deleteNodes({ stored(b) }, false, false);
    document->commitEditingSession();
    // The edits above have added their own step, so the later counts are relative to this number
    // and not to zero.
    const int steps = undo().count();

    MindMapEditorWindowController::setPickedImage(document.get(), picked, picture(300, 200));
    EXPECT_TRUE(stored(a).image());
    EXPECT_EQ(stored(a).title, QStringLiteral("Renamed")) << "the current record gets the picture";
    EXPECT_FALSE(graph().node(b.uid));
    // One surviving node is enough for a step: the deleted id is skipped and the picture goes to
    // the other.
    EXPECT_EQ(undo().count(), steps + 1);

    document->beginEditingSession(QStringLiteral("Delete"));
    document->deleteNodes({ stored(a) }, false, false);
    document->commitEditingSession();
    // The delete just above brought the history to steps + 2. With both picked ids gone, this call
    // must open no session at all, since even an empty one could leave something to close or undo.
    MindMapEditorWindowController::setPickedImage(document.get(), picked, picture(300, 200));
    EXPECT_FALSE(document->isInEditingSession());
    EXPECT_EQ(undo().count(), steps + 2) << "none left: no session, no step";
}

TEST_F(PickedPictureTest, APickedFileReachesTheSelectedNodes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picked.png"));
    ASSERT_TRUE(picture(2048, 1024).save(path));
    select({ b });
    // Two results are passed, one with a real PNG and one naming a file that was never written.
    // The second must not stop the first from reaching the node.
    controller->pickerDidFinishPicking({ PickResult(path), PickResult(folder.filePath(QStringLiteral("none.png"))) });
    QElapsedTimer timer;
    timer.start();
    // The picture arrives some time after the call returns, so Qt events and the run loop are both
    // worked until the node has it. Ten seconds is the limit, after which the assertion below
    // reports the failure instead of the test hanging.
    while (!stored(b).image() && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        RunLoop::drain();
    }
    ASSERT_TRUE(stored(b).image());
    EXPECT_EQ(stored(b).image()->size(), QSize(1024, 512));
    EXPECT_EQ(undo().count(), 1) << "the file that holds no picture adds nothing";

    // An empty list is what a cancelled picker delivers.
    controller->pickerDidFinishPicking({});
    RunLoop::drain();
    EXPECT_EQ(undo().count(), 1) << "cancelling changes nothing";
}

TEST_F(PickedPictureTest, ThePhotosButtonOpensAndClosesOnePicker)
{
    QToolButton* photos = button(ToolbarController::photosItem);
    ASSERT_TRUE(photos);
    QTest::mouseClick(photos, Qt::LeftButton);
    // The popover does not have to exist before the first click, hence the assertion before it is
    // used.
    ASSERT_TRUE(controller->photosPopover());
    EXPECT_TRUE(controller->photosPopover()->isShown());
    PhotoPicker* picker = controller->photoPicker();
    EXPECT_EQ(picker->size(), QSize(500, 400));
    EXPECT_EQ(picker->selectionLimit(), 1);
    // The same button acts as a switch: pressed while the popover is open, it closes it.
    controller->pickPhoto(Sender { Sender::Kind::toolbarItem, 0, QString(), photos });
    EXPECT_FALSE(controller->photosPopover()->isShown());
    // A menu sender brings no widget to anchor the popover to, so the controller has to fall back
    // on the toolbar's photos button.
    controller->pickPhoto(Sender { Sender::Kind::menuItem, 0, QString(), nullptr });
    EXPECT_TRUE(controller->photosPopover()->isShown()) << "a menu item opens it at the photos button";
    // Closing and reopening keeps the same picker object, so the pointer taken above is still
    // valid for finish(), which closes the popover even when nothing was picked.
    EXPECT_EQ(controller->photoPicker(), picker);
    picker->finish({});
    EXPECT_FALSE(controller->photosPopover()->isShown());
}

TEST(EditorWindowCheatSheet, ShownOnceAcrossTwoWindows)
{
    ScopedSettings scoped;
    Settings::standard().registerDefaults(defaultSettings());
    // The setting is switched on explicitly, because with the registered defaults alone the sheet
    // does not appear, as the next test shows.
    Settings::standard().setBool(settingsKey::showsCheatSheetOnStart, true);
    KLDocument::setEditorWindowControllerFactory([] { return new MindMapEditorWindowController; });
    AppDelegate delegate;
    {
        // The documents live in an inner block, so they are gone before the run loop drains and
        // before the factory is cleared.
        KLDocument first;
        EditorWindowFixture::openWindow(first);
        // The sheet is due about a second after the window loads. It is looked for at 600 ms, too
        // early, and again after 900 ms more, at 1500 ms in total, which leaves a margin on both
        // sides for a slow machine.
        QTest::qWait(600);
        EXPECT_FALSE(delegate.hasCheatSheetController() && delegate.cheatSheetController().window()->isVisible())
            << "about a second after the window loads";
        QTest::qWait(900);
        ASSERT_TRUE(delegate.hasCheatSheetController());
        EXPECT_TRUE(delegate.cheatSheetController().autoFiredOnce());
        NonActivatingPanel* panel = delegate.cheatSheetController().window();
        EXPECT_TRUE(panel->isVisible());
        // The panel is closed by hand, so that a second automatic showing would make it visible
        // again and be caught below.
        panel->close();

        KLDocument second;
        EditorWindowFixture::openWindow(second);
        QTest::qWait(1500);
        EXPECT_FALSE(panel->isVisible()) << "once a run";
    }
    RunLoop::drain();
    // The factory is set on the class and not on one document, so it is cleared again to keep
    // later tests from opening editor windows.
    KLDocument::setEditorWindowControllerFactory({});
}

TEST(EditorWindowCheatSheet, NeverWhenNotAskedFor)
{
    ScopedSettings scoped;
    Settings::standard().registerDefaults(defaultSettings());
    KLDocument::setEditorWindowControllerFactory([] { return new MindMapEditorWindowController; });
    AppDelegate delegate;
    {
        KLDocument document;
        EditorWindowFixture::openWindow(document);
        // The wait is as long as the one after which the other test finds the sheet. Here the
        // delegate must not even have created the controller.
        QTest::qWait(1500);
        EXPECT_FALSE(delegate.hasCheatSheetController());
    }
    RunLoop::drain();
    KLDocument::setEditorWindowControllerFactory({});
}

TEST_F(EditorWindowTest, ClosingTheWindowEndsTheTypingFirst)
{
    ASSERT_TRUE(send(QStringLiteral("showNoteView:")));
    select({ a });
    // Typing needs the focus in the note view, and a mouse reason imitates a click into it.
    notePane()->noteView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(notePane()->noteView(), QStringLiteral("typed"));
    // The session must be open at this point, or closing the window would have nothing to end and
    // the checks below would prove little.
    ASSERT_TRUE(document->isInEditingSession());
    // The close has to finish the typing as a commit and not a cancel: the note stays in the model
    // and one labelled step can undo it.
    controller->closeWindow();
    EXPECT_FALSE(document->isInEditingSession());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Node Note"));
    EXPECT_EQ(stored(a).note, QStringLiteral("typed"));
}

}
