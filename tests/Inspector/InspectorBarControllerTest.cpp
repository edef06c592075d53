// test-widgets
// test-label: window
// test-lock: focus
#include "Inspector/InspectorBarController.h"
#include "Inspector/CustomViews/OVVerticalTabBar.h"
#include "Inspector/InspectorViews/CheatSheetInspector/CheatSheetInspector.h"
#include "Inspector/InspectorViews/ContentInspector/DocumentContentInspector/DocumentContentInspector.h"
#include "Inspector/InspectorViews/ContentInspector/NodeContentInspector/NodeContentInspector.h"
#include "Inspector/InspectorViews/ObjectInfoInspector/ObjectInfoInspector.h"
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"
#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Commands/CommandRouter.h"
#include "Platform/Document/UndoStack.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Gives the tests a document with one listed node and scoped settings. Tests build their own bar,
// because several need to change the settings or the document before it loads.
class InspectorBarTest : public ::testing::Test
{
protected:
    InspectorBarTest()
    {
        Settings::standard().registerDefaults(defaultSettings());
        // Runs whatever is still queued, so that work left over from before cannot reach the
        // document or alter the pending count in these tests.
        RunLoop::drain();
        KLProject project;
        Node node = plainNode(QStringLiteral("Alpha"), std::nullopt, QPointF(0, 0));
        insertListed(project.graph, node);
        // Kept because the node is later looked up by id; the local record is only a copy once it
        // is in the graph.
        uid = node.uid;
        document.setProject(project);
    }

    // Replaces the selection and tells the listeners, in that order, since they read the selection
    // from the document when told. Draining afterwards lets deferred refreshes finish before the
    // caller checks the result.
    void select(const QList<NodeID>& uids)
    {
        KLProject project = document.project();
        // Ids are stored as given, without a check against the graph, which is what lets
        // IdsMissingFromTheGraphCountAsNoSelection pass in unknown ones.
        project.selectedNodeUIDs = uids;
        document.setProject(project);
        document.notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
        RunLoop::drain();
    }

    // Declared before the document, so it is constructed first and destroyed last: the settings
    // scope spans the document's whole life.
    ScopedSettings scoped;
    KLDocument document;
    NodeID uid = 0;
};

TEST_F(InspectorBarTest, FirstLaunchShowsTheDocumentStyleInspectorOnTheStyleTab)
{
    InspectorBarController bar(&document);
    // The bar may defer part of its first set-up, so the queue is run before looking at it.
    RunLoop::drain();
    ASSERT_EQ(bar.tabBar()->items().size(), 2);
    EXPECT_EQ(bar.tabBar()->items().at(0).identifier, QStringLiteral("style"));
    EXPECT_EQ(bar.tabBar()->items().at(0).title, QStringLiteral("Style"));
    EXPECT_EQ(bar.tabBar()->items().at(1).identifier, QStringLiteral("content"));
    EXPECT_EQ(bar.tabBar()->items().at(1).title, QStringLiteral("Content"));
    EXPECT_FALSE(bar.tabBar()->items().at(0).image.isNull());
    EXPECT_EQ(bar.tabBar()->selectedItemIndex(), 0);
    // With no stored tab the default is index 0, and with nothing selected the document variant is
    // used. Together they give the document's style inspector.
    EXPECT_EQ(bar.currentInspector(), bar.documentStyleInspector());
    EXPECT_EQ(bar.scrollView()->widget(), bar.documentStyleInspector());
    // Being listed as a listener is how the bar learns of selection changes; the tests that call
    // select() depend on it.
    EXPECT_TRUE(document.eventListeners().contains(&bar));
}

TEST_F(InspectorBarTest, SelectionSwapsBetweenTheDocumentAndTheNodeVariant)
{
    InspectorBarController bar(&document);
    // The bar is not called directly here. It reacts to the notification select() sends.
    select({ uid });
    EXPECT_EQ(bar.currentInspector(), bar.nodeStyleInspector());
    EXPECT_EQ(bar.scrollView()->widget(), bar.nodeStyleInspector());
    // QScrollArea::takeWidget() hands a widget back without a parent, and a parentless widget is a
    // top-level window. So the swapped-out inspector has to be hidden and parented to the bar
    // again.
    EXPECT_TRUE(bar.documentStyleInspector()->isHidden());
    EXPECT_EQ(bar.documentStyleInspector()->parentWidget(), &bar) << "kept by the bar, not made a window";

    select({});
    EXPECT_EQ(bar.currentInspector(), bar.documentStyleInspector());
    EXPECT_TRUE(bar.nodeStyleInspector()->isHidden());

    // Tab and selection are independent: changing the tab keeps the document variant, and changing
    // the selection below keeps the content tab.
    bar.tabBar()->selectItemAtIndex(1);
    EXPECT_EQ(bar.currentInspector(), bar.documentContentInspector());
    select({ uid });
    EXPECT_EQ(bar.currentInspector(), bar.nodeContentInspector());
}

TEST_F(InspectorBarTest, TheSameVariantAgainIsNotHostedAnew)
{
    InspectorBarController bar(&document);
    select({ uid });
    ASSERT_EQ(bar.currentInspector(), bar.nodeStyleInspector());
    // Taken after select() has emptied the queue, so anything the repeated update schedules shows
    // up as a difference.
    const int pending = RunLoop::pendingCount();
    bar.updateInspectorForSelection();
    EXPECT_EQ(bar.currentInspector(), bar.nodeStyleInspector());
    EXPECT_EQ(bar.scrollView()->widget(), bar.nodeStyleInspector());
    EXPECT_EQ(RunLoop::pendingCount(), pending) << "no scroll to the top is scheduled";
}

TEST_F(InspectorBarTest, IdsMissingFromTheGraphCountAsNoSelection)
{
    InspectorBarController bar(&document);
    // The fixture's graph holds a single node, so this id matches nothing.
    select({ uid + 1000 });
    EXPECT_EQ(bar.currentInspector(), bar.documentStyleInspector());
    // One known id among unknown ones is enough to switch to the node variant.
    select({ uid + 1000, uid });
    EXPECT_EQ(bar.currentInspector(), bar.nodeStyleInspector());
}

TEST_F(InspectorBarTest, TheChosenTabIsStoredAndReadAtLoad)
{
    {
        // The inner scope destroys this bar before the next one is built, so the tab can only
        // carry over through the settings.
        InspectorBarController bar(&document);
        bar.tabBar()->selectItemAtIndex(1);
        EXPECT_EQ(Settings::standard().integer(settingsKey::lastSelectedInspectorTab), 1);
    }
    // A separate document shows that the stored tab belongs to the application settings and not to
    // the document it was chosen in.
    KLDocument other;
    InspectorBarController next(&other);
    EXPECT_EQ(next.tabBar()->selectedItemIndex(), 1);
    EXPECT_EQ(next.currentInspector(), next.documentContentInspector());
    next.tabBar()->selectItemAtIndex(0);
    EXPECT_EQ(Settings::standard().integer(settingsKey::lastSelectedInspectorTab), 0);
    EXPECT_EQ(next.currentInspector(), next.documentStyleInspector());
}

TEST_F(InspectorBarTest, AStoredTabOutOfBoundsShowsNothing)
{
    // Two tabs make 0 and 1 valid. The values cover one below, one just past the end and two
    // further out.
    for (int stored : { -1, 2, 3, 7 }) {
        Settings::standard().setInteger(settingsKey::lastSelectedInspectorTab, stored);
        std::unique_ptr<InspectorBarController> bar;
        // The controller is built inside the capture because it reads the stored tab and logs
        // while loading. The pointer lives outside so it can be examined afterwards.
        const QString output = captured([&] { bar = std::make_unique<InspectorBarController>(&document); });
        EXPECT_TRUE(output.contains(
            QStringLiteral("can not select item with index %1 because it is out of bounds!").arg(stored)))
            << output.toStdString();
        // A rejected index leaves no inspector hosted at all; it does not fall back to the first
        // tab.
        EXPECT_EQ(bar->currentInspector(), nullptr) << stored;
        EXPECT_EQ(bar->scrollView()->widget(), nullptr) << stored;
        EXPECT_EQ(Settings::standard().integer(settingsKey::lastSelectedInspectorTab), stored) << "not written back";
    }
}

TEST_F(InspectorBarTest, ContentInspectorsFillTheScrollViewAndStyleInspectorsKeepTheirSize)
{
    InspectorBarController bar(&document);
    bar.resize(300, 500);
    bar.show();
    // Each swap sets this flag on the scroll view to suit the hosted inspector. A style inspector
    // keeps its own size and scrolls, so the flag is off.
    EXPECT_FALSE(bar.scrollView()->widgetResizable());
    bar.tabBar()->selectItemAtIndex(1);
    // With the flag on, QScrollArea resizes the hosted widget to its viewport, which the size
    // comparison below relies on.
    EXPECT_TRUE(bar.scrollView()->widgetResizable());
    // The scroll bars the style inspector needed go at the scroll view's next layout.
    QTest::qWait(0);
    EXPECT_EQ(bar.documentContentInspector()->size(), bar.scrollView()->viewport()->size());
    select({ uid });
    // Again lets the event loop run once, so that the layout following the swap is done before
    // sizes are compared.
    QTest::qWait(0);
    EXPECT_EQ(bar.nodeContentInspector()->size(), bar.scrollView()->viewport()->size());
    EXPECT_TRUE(bar.nodeContentInspector()->fillsScrollView());
    EXPECT_FALSE(bar.objectInfoInspector()->fillsScrollView());
    EXPECT_FALSE(bar.cheatSheetInspector()->fillsScrollView());
}

TEST_F(InspectorBarTest, TheMenuCommandSelectsByTagAndIgnoresOtherSenders)
{
    InspectorBarController bar(&document);
    // The tag 1 names a valid tab, so it can only be the kind of sender that makes the bar ignore
    // this command.
    Sender control { Sender::Kind::control, 1, {}, {} };
    bar.perform(QStringLiteral("switchSidebarInspector:"), control);
    EXPECT_EQ(bar.currentInspector(), bar.documentStyleInspector());

    Sender menuItem { Sender::Kind::menuItem, 1, QStringLiteral("Content"), {} };
    EXPECT_TRUE(bar.respondsToSelector(QStringLiteral("switchSidebarInspector:")));
    // Tag 1 is used directly as the tab index, which selects the content tab.
    bar.perform(QStringLiteral("switchSidebarInspector:"), menuItem);
    EXPECT_EQ(bar.currentInspector(), bar.documentContentInspector());

    menuItem.tag = 4;
    // Tag 4 passes through to the tab bar, which logs it and leaves the selection as it was, so
    // the current inspector stays.
    const QString output = captured([&] { bar.perform(QStringLiteral("switchSidebarInspector:"), menuItem); });
    EXPECT_TRUE(output.contains(QStringLiteral("out of bounds")));
    EXPECT_EQ(bar.currentInspector(), bar.documentContentInspector());
}

TEST_F(InspectorBarTest, OnlyTheShownContentInspectorListens)
{
    InspectorBarController bar(&document);
    bar.tabBar()->selectItemAtIndex(1);
    // A cross-cast from the widget's QObject side to its listener interface. It needs the run-time
    // type, since QObject and the interface are unrelated bases.
    const auto listens = [&](QObject* inspector) {
        return document.eventListeners().contains(dynamic_cast<KLDocumentEventListener*>(inspector));
    };
    EXPECT_TRUE(listens(bar.documentContentInspector()));
    // The node variant exists from the start but is not registered until it is shown, so a hidden
    // inspector does no work on document changes.
    EXPECT_FALSE(listens(bar.nodeContentInspector()));

    select({ uid });
    EXPECT_FALSE(listens(bar.documentContentInspector())) << "told it was hidden";
    EXPECT_TRUE(listens(bar.nodeContentInspector())) << "told it was shown";
    // Shows that being shown fills the inspector: the title has to come from the document at that
    // moment.
    EXPECT_EQ(bar.nodeContentInspector()->titleView()->toPlainText(), QStringLiteral("Alpha"));

    // A change no one was told of shows when the same variant is chosen again.
    KLProject project = document.project();
    Node node = project.graph.node(uid).value();
    node.note = QStringLiteral("quietly changed");
    project.graph.insertNode(node);
    // Swaps in the changed project without notifying anyone, so the shown inspector still has the
    // old note at this point.
    document.setProject(project);
    // Selecting the same node keeps the same inspector hosted, yet the selection message makes it
    // read the node again.
    select({ uid });
    EXPECT_EQ(bar.currentInspector(), bar.nodeContentInspector());
    EXPECT_EQ(bar.nodeContentInspector()->noteView()->toPlainText(), QStringLiteral("quietly changed"));
    // Hosting the same inspector again must not register it twice, or it would handle every change
    // twice.
    EXPECT_EQ(document.eventListeners().count(dynamic_cast<KLDocumentEventListener*>(bar.nodeContentInspector())), 1);
}

TEST_F(InspectorBarTest, CommandsFromAnInspectorsEditorReachTheBar)
{
    InspectorBarController bar(&document);
    bar.tabBar()->selectItemAtIndex(1);
    select({ uid });
    CommandRouter router(&bar);
    // Replaces the real focus lookup with a fixed editor, so the test needs no active window.
    router.setFocusObject([&]() -> QObject* { return bar.nodeContentInspector()->noteView(); });
    // The editor does not handle the command, so the router moves outwards from it until it meets
    // the bar, which does.
    EXPECT_EQ(router.targetForAction(QStringLiteral("switchSidebarInspector:")), &bar);
    EXPECT_TRUE(router.sendAction(
        QStringLiteral("switchSidebarInspector:"), Sender { Sender::Kind::menuItem, 0, QStringLiteral("Style"), {} }));
    // Tag 0 selects the style tab; the node is still selected, so its node variant is shown.
    EXPECT_EQ(bar.currentInspector(), bar.nodeStyleInspector());
}

// Uses real keyboard focus instead of synthetic events, to check that swapping inspectors and
// clicking elsewhere close a typing burst.
TEST_F(InspectorBarTest, BurstsEndWithTheRealFocusInAWindow)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    // Owned by the window through its parent, so it must not be deleted here. The fixture's
    // document outlives both because the window is a local.
    auto* bar = new InspectorBarController(&document, &window);
    layout->addWidget(bar);
    window.resize(600, 500);
    window.show();
    window.activateWindow();
    // Widgets receive keyboard focus only in an active window, so without this the focus changes
    // below would not happen and the test could not go on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bar->tabBar()->selectItemAtIndex(1);

    // Typing document notes, then a node gets selected: the notes' inspector is taken out of the
    // sidebar, its editor loses the focus and the burst becomes its step.
    QPlainTextEdit* notes = bar->documentContentInspector()->noteView();
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("memo"));
    // Guards the checks that follow: without an open session, the one expected to close below
    // would prove nothing.
    ASSERT_TRUE(document.isInEditingSession());
    // No editor is told to finish. Selecting the node makes the bar take the notes' inspector out,
    // and the focus loss that causes commits the session.
    select({ uid });
    EXPECT_EQ(bar->currentInspector(), bar->nodeContentInspector());
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(document.project().notes, QStringLiteral("memo"));
    // The undo text names the step on top of the stack, so this also shows that the burst was
    // stored and not dropped.
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("Change Document Notes"));

    QPlainTextEdit* title = bar->nodeContentInspector()->titleView();
    title->setFocus();
    // Setting the focus does not promise a caret position, and the expected result needs the
    // character at the end: Alpha becomes Alpha!.
    title->moveCursor(QTextCursor::End);
    QTest::keyClicks(title, QStringLiteral("!"));
    EXPECT_TRUE(document.isInEditingSession());
    elsewhere->setFocus();
    // Work queued by the commit is run before the document is examined.
    RunLoop::drain();
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("Change Label"));
    EXPECT_EQ(document.project().graph.node(uid)->title, QStringLiteral("Alpha!"));
}

TEST_F(InspectorBarTest, WithoutADocumentTheSidebarStaysEmpty)
{
    // Without a document the bar creates neither tabs nor inspectors, so the accessors return null
    // and callers have to allow for it.
    InspectorBarController bar(nullptr);
    EXPECT_TRUE(bar.tabBar()->items().isEmpty());
    EXPECT_EQ(bar.documentStyleInspector(), nullptr);
    EXPECT_EQ(bar.cheatSheetInspector(), nullptr);
    EXPECT_EQ(bar.currentInspector(), nullptr);
    // Must return quietly although there is no document to read a selection from.
    bar.updateInspectorForSelection();
    EXPECT_EQ(bar.currentInspector(), nullptr);
}

TEST_F(InspectorBarTest, InfoAndHelpAreNeverReachedFromTheTabs)
{
    InspectorBarController bar(&document);
    // Walks the tabs the bar really has instead of a fixed count, so a tab added later is checked
    // as well.
    for (int index = 0; index < bar.tabBar()->items().size(); ++index) {
        bar.tabBar()->selectItemAtIndex(index);
        EXPECT_NE(bar.currentInspector(), bar.objectInfoInspector());
        EXPECT_NE(bar.currentInspector(), bar.cheatSheetInspector());
    }
    // Both exist as objects but are not hosted by any tab, so they have to stay hidden or they
    // would appear on top of the bar.
    EXPECT_TRUE(bar.objectInfoInspector()->isHidden());
    EXPECT_TRUE(bar.cheatSheetInspector()->isHidden());
}

}
