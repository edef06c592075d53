// test-widgets
#include "App/MainMenu.h"
#include "App/AppDelegate.h"
#include "App/ApplicationCommands.h"
#include "App/ApplicationResources.h"
#include "App/CheatSheetWindowController.h"
#include "App/DocumentResponder.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/ValidatedAction.h"
#include "Platform/Widgets/WindowCommandRouter.h"
#include "Platform/Widgets/WindowResponder.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Lists the layout's items depth first in menu order. An item with a submenu is replaced by its
// children, and entries without a title are left out. The pointers refer to the layout's own
// entries, so they hold only while the list that mainMenuLayout() hands out lives unchanged.
QList<const MenuItemLayout*> allItems()
{
    QList<const MenuItemLayout*> items;
    // A std::function and not a plain lambda, because the body calls itself by name for submenus.
    std::function<void(const QList<MenuItemLayout>&)> collect = [&](const QList<MenuItemLayout>& list) {
        for (const MenuItemLayout& item : list) {
            if (!item.submenu.isEmpty())
                collect(item.submenu);
            else if (!item.title.isEmpty())
                items.append(&item);
        }
    };
    for (const MenuLayout& menu : mainMenuLayout())
        collect(menu.items);
    return items;
}

TEST(MainMenuTest, CheatSheetListsExactlyTheMenuShortcuts)
{
    initApplicationResources();
    QFile file(CheatSheetWindowController::cheatSheetPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    QStringList listed;
    // The key cell and the title cell must stand next to each other in one row without a line
    // break, since "." does not match one.
    const QRegularExpression row(QStringLiteral("<tr><td class=\"keys\">(.*?)</td><td>(.*?)</td></tr>"));
    for (auto match = row.globalMatch(page); match.hasNext();) {
        const auto found = match.next();
        // Going through a text fragment resolves entities and drops inner tags, so "&amp;" in the
        // page compares as "&" with the layout's title.
        listed.append(QTextDocumentFragment::fromHtml(found.captured(1)).toPlainText() + QStringLiteral(" = ")
            + QTextDocumentFragment::fromHtml(found.captured(2)).toPlainText());
    }
    QStringList expected;
    for (const MenuItemLayout* item : allItems())
        if (!item->keys.isEmpty())
            expected.append(item->keys + QStringLiteral(" = ") + item->title);
    // The lists are compared in order, so the page has to follow the menus from first to last and
    // not merely hold the same shortcuts.
    EXPECT_EQ(listed, expected);
    // A row written in another form would slip past the pattern and be missing from the list
    // unnoticed; counting the bare key cells finds it.
    EXPECT_EQ(page.count(QStringLiteral("<td class=\"keys\">")), expected.size()) << "every key cell is a row";
}

TEST(MainMenuTest, KeysAreWrittenTheWayTheDesktopSpellsThemAndNoneServesTwoItems)
{
    QHash<QKeySequence, QString> owners;
    for (const MenuItemLayout* item : allItems()) {
        if (item->keys.isEmpty())
            continue;
        const QKeySequence keys(item->keys, QKeySequence::PortableText);
        // One key combination, not a sequence of several pressed one after another.
        EXPECT_EQ(keys.count(), 1) << item->keys.toStdString();
        // The text must survive being parsed and written again, so it has to use Qt's own
        // spelling: "ctrl+z" would be understood but come back as "Ctrl+Z".
        EXPECT_EQ(keys.toString(QKeySequence::PortableText), item->keys) << item->title.toStdString();
        EXPECT_EQ(keys.toString(QKeySequence::NativeText), item->keys) << "shown with Ctrl and Alt";
        // An item may have more shortcuts than the one it lists, and each of them takes part in
        // the check for duplicates.
        for (const QKeySequence& shortcut : shortcutsFor(*item)) {
            EXPECT_FALSE(owners.contains(shortcut))
                << shortcut.toString().toStdString() << " serves " << owners.value(shortcut).toStdString() << " and "
                << item->title.toStdString();
            owners.insert(shortcut, item->title);
        }
        if (item->standardKey != QKeySequence::UnknownKey) {
            // A menu displays an action's first shortcut, so the listed keys must lead or the menu
            // would show others than the cheat sheet.
            EXPECT_EQ(shortcutsFor(*item).first(), keys) << "the listed keys come first";
        }
    }
}

// A document window as the shell builds one today: the window and the document in the tail, the
// application's commands and delegate behind every window.
class MainMenuRoutingTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared: the controller and the window come before
    // the responders that take them.
    MainMenuRoutingTest()
        : windowResponder(&window)
        , documentResponder(controller, &window)
    {
        Settings::standard().registerDefaults(defaultSettings());
        // The document gets its controller before the menu is built, so the document's commands
        // have something to work on from the start.
        document.addWindowController(controller);
        router = new WindowCommandRouter(&window);
        // The tail is a function giving addresses of this fixture's members, so the router can be
        // used only while the fixture lives.
        router->setTail([this] { return QList<Responder*> { &windowResponder, &documentResponder }; });
        CommandRouter::setApplicationTail([this] { return QList<Responder*> { &applicationCommands, &delegate }; });
        buildMainMenu(window.menuBar(), router);
    }
    // The application tail is static and would outlast the fixture, leaving later tests with
    // pointers to responders that are gone.
    ~MainMenuRoutingTest() override { CommandRouter::setApplicationTail({}); }

    ScopedSettings scoped;
    KLDocument document;
    WindowController* controller = new WindowController;
    QMainWindow window;
    WindowResponder windowResponder;
    DocumentResponder documentResponder;
    ApplicationCommands applicationCommands;
    AppDelegate delegate;
    WindowCommandRouter* router = nullptr;
};

TEST_F(MainMenuRoutingTest, EveryItemReachesAResponderThatAnswersItOnceThatResponderExists)
{
    // Answered by the shell, the window and the document.
    const QSet<QString> answered { "newDocument:", "openDocument:", "performClose:", "saveDocument:", "saveDocumentAs:",
        "terminate:", "undo:", "redo:", "showPreferencesPanel:", "performMiniaturize:", "performZoom:", "showManual:",
        "showCheatSheet:", "contactSupport:", "visitProductWebsite:", "checkUpdates:" };
    // Answered by responders still to come: the canvas controller, the window's controller and
    // panes, printing, the recent-documents list and reverting.
    const QSet<QString> awaiting { "clearRecentDocuments:", "revertDocumentToSaved:", "showExportWindow:",
        "printDocument:", "cut:", "copy:", "paste:", "pasteAsPlainText:", "duplicateNodeTree:", "duplicateSingleNode:",
        "delete:", "deleteSingle:", "selectAll:", "selecNodeTree:", "deselectAll:", "copyNodeStyle:", "pasteNodeStyle:",
        "newChildNode:", "newSiblingNode:", "newParentNode:", "newRootNode:", "editSelectedNode:", "toggleNodeBold:",
        "toggleNodeItalic:", "toggleNodeUnderline:", "autoLayoutSelectedNode:", "autolayoutPartialTree:",
        "autoLayoutGraph:", "balanceSelectedNode:", "sortSelectedNodeChildren:", "resolveCollisions:",
        "detachNodeFromParent:", "resetNodeStyle:", "resetNodeSize:", "resetNodeColors:", "resetNodeStyleAndSize:",
        "pickEmoji:", "pickPhoto:", "zoomIn:", "zoomOut:", "zoomDefault:", "toggleNodeFocus:", "centerSelectedNode:",
        "blong:", "toggleSidebar:", "toggleNoteView:", "showNoteView:", "myToggleInspector:", "switchSidebarInspector:",
        "toggleDebugDrawing:", "forceReloadModel:", "dumpGraph:" };

    QSet<QString> seen;
    for (const MenuItemLayout* item : allItems()) {
        seen.insert(item->selector);
        // A selector new to the layout stops the test here until it is placed in one of the two
        // sets.
        ASSERT_TRUE(answered.contains(item->selector) || awaiting.contains(item->selector))
            << "unknown selector " << item->selector.toStdString();
        // Looks the command up through the tails set in the fixture, without performing it.
        Responder* target = router->targetForAction(item->selector);
        if (answered.contains(item->selector)) {
            ASSERT_NE(target, nullptr) << item->selector.toStdString();
            EXPECT_TRUE(target->respondsToSelector(item->selector));
        } else {
            // Fails as soon as a waiting command finds a responder, which keeps the sets in step
            // with the code: the selector then belongs in the answered set.
            EXPECT_EQ(target, nullptr) << item->selector.toStdString() << " has a responder now: move it up";
        }
    }
    // The other direction: a selector that was removed from the menus but left in one of the sets
    // shows up as a difference.
    EXPECT_EQ(seen, answered + awaiting);
}

TEST_F(MainMenuRoutingTest, MenuBarShowsTheLayoutWithItemsEnabledOnlyWhenSomeoneAnswers)
{
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), mainMenuLayout().size());
    QHash<QString, ValidatedAction*> items;
    for (QAction* menuAction : menus) {
        QMenu* menu = menuAction->menu();
        ASSERT_NE(menu, nullptr);
        // Items are validated when their menu is about to open. Sending the signal by hand does
        // that without showing anything, and the checks below rely on the states it leaves.
        emit menu->aboutToShow();
        // Only the menu's own entries are visited, not those in submenus; the cast passes over
        // actions of any other kind. Items are kept by title, so of two with the same title the
        // later one remains.
        for (QAction* action : menu->actions())
            if (auto* item = qobject_cast<ValidatedAction*>(action))
                items.insert(item->title(), item);
    }
    EXPECT_TRUE(items.value("New")->isEnabled());
    EXPECT_TRUE(items.value("Preferences…")->isEnabled());
    EXPECT_TRUE(items.value("Check for Updates…")->isVisible()) << "shown once validated";
    // Disabled because no responder in this fixture answers printing, whereas Undo below has a
    // responder that refuses while the stack is empty.
    EXPECT_FALSE(items.value("Print…")->isEnabled());
    EXPECT_FALSE(items.value("Undo")->isEnabled()) << "nothing to undo yet";
    EXPECT_FALSE(items.value("New Child Node")->isEnabled());
    EXPECT_EQ(items.value("New Child Node")->shortcut(), QKeySequence(Qt::Key_Tab));
    // With this context the shortcut is shown in the menu but does not fire for the whole window,
    // so Tab still reaches the focused widget.
    EXPECT_EQ(items.value("New Child Node")->shortcutContext(), Qt::WidgetShortcut) << "Tab stays the canvas's";
    EXPECT_EQ(items.value("Content Inspector")->tag(), 1);

    // A key that two items answer fires neither, so every key of the bar has one owner.
    QHash<QKeySequence, QString> owners;
    // The search goes through all descendants, so it also covers items in submenus, which the loop
    // above left out.
    for (ValidatedAction* item : window.menuBar()->findChildren<ValidatedAction*>()) {
        for (const QKeySequence& keys : item->shortcuts()) {
            EXPECT_FALSE(owners.contains(keys)) << keys.toString().toStdString() << " serves "
                                                << owners.value(keys).toStdString() << " and " << item->title().toStdString();
            owners.insert(keys, item->title());
        }
    }
    EXPECT_EQ(owners.value(QKeySequence(QStringLiteral("Ctrl+D"))), QStringLiteral("Duplicate"));
    // The list is exact, since Qt's standard Delete binding can bring Ctrl+D along on Linux
    // desktops, and that key belongs to Duplicate.
    EXPECT_EQ(items.value("Delete")->shortcuts(), QList<QKeySequence> { QKeySequence(Qt::Key_Delete) });
}

}
