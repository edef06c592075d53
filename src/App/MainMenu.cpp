/*
 * Holds the whole main menu as data and turns it into Qt menus. Small helper functions build the
 * item records, makeLayout() arranges them, and mainMenuLayout() keeps the one result for the life
 * of the process. buildMainMenu() walks that list for a menu bar, with addItems() descending into
 * submenus and shortcutsFor() working out the keys of each action. The records carry no behaviour,
 * just a selector that the action is given together with the router.
 */
#include "App/MainMenu.h"

#include "Platform/Widgets/ValidatedAction.h"

#include <QMenu>
#include <QMenuBar>

namespace kiteline {

namespace {

// Titles are read as UTF-8 because some contain "…"; selectors and keys are read as Latin-1. An
// empty title would turn the item into a separator, and leaving out both keys and standardKey
// gives an item with no shortcut.
MenuItemLayout item(const char* title, const char* selector, const char* keys = "",
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey)
{
    MenuItemLayout layout;
    layout.title = QString::fromUtf8(title);
    layout.selector = QString::fromLatin1(selector);
    layout.keys = QString::fromLatin1(keys);
    layout.standardKey = standardKey;
    return layout;
}

// Takes no standard key, since shortcutsFor() would skip it for a canvas key anyway.
MenuItemLayout canvasKeyItem(const char* title, const char* selector, const char* keys)
{
    MenuItemLayout layout = item(title, selector, keys);
    layout.canvasKey = true;
    return layout;
}

// Lets items that share a selector be told apart: "Style Inspector" and "Content Inspector" both
// send switchSidebarInspector: and differ by tags 0 and 1. An untagged item also has tag 0.
MenuItemLayout tagged(MenuItemLayout layout, int tag)
{
    layout.tag = tag;
    return layout;
}

// The record stays in the layout, so other readers of mainMenuLayout() still see it; the flag
// takes effect through setHidden() in addItems().
MenuItemLayout hiddenItem(MenuItemLayout layout)
{
    layout.hidden = true;
    return layout;
}

// The selector stays empty, as addItems() makes a menu and not an action from this record. The
// list must not be empty, or addItems() would treat the record as an ordinary item with nothing to
// send.
MenuItemLayout submenu(const char* title, QList<MenuItemLayout> items)
{
    MenuItemLayout layout;
    layout.title = QString::fromUtf8(title);
    layout.submenu = std::move(items);
    return layout;
}

// A default record has an empty title, which addItems() reads as a separator.
MenuItemLayout separator() { return {}; }

// Menus and items appear in the order listed here. A new key must not repeat one that another item
// uses, standard keys included: Qt triggers neither action when a shortcut is ambiguous.
QList<MenuLayout> makeLayout()
{
    using SK = QKeySequence;
    return {
        { QStringLiteral("&File"),
            {
                item("New", "newDocument:", "Ctrl+N", SK::New),
                item("Open…", "openDocument:", "Ctrl+O", SK::Open),
                submenu("Open Recent", { item("Clear Menu", "clearRecentDocuments:") }),
                separator(),
                item("Close", "performClose:", "Ctrl+W", SK::Close),
                item("Save", "saveDocument:", "Ctrl+S", SK::Save),
                item("Save As…", "saveDocumentAs:", "Ctrl+Shift+S", SK::SaveAs),
                item("Revert to Saved", "revertDocumentToSaved:"),
                separator(),
                item("Export…", "showExportWindow:", "Ctrl+E"),
                item("Print…", "printDocument:", "Ctrl+P", SK::Print),
                separator(),
                item("Quit", "terminate:", "Ctrl+Q", SK::Quit),
            } },
        { QStringLiteral("&Edit"),
            {
                item("Undo", "undo:", "Ctrl+Z", SK::Undo),
                item("Redo", "redo:", "Ctrl+Shift+Z", SK::Redo),
                separator(),
                item("Cut", "cut:", "Ctrl+X", SK::Cut),
                item("Copy", "copy:", "Ctrl+C", SK::Copy),
                item("Paste", "paste:", "Ctrl+V", SK::Paste),
                item("Paste and Match Style", "pasteAsPlainText:", "Ctrl+Alt+Shift+V"),
                item("Duplicate", "duplicateNodeTree:", "Ctrl+D"),
                item("Duplicate Single Node", "duplicateSingleNode:"),
                // Del only: the desktop's standard Delete keys include Ctrl+D on X11, Duplicate's key.
                item("Delete", "delete:", "Del"),
                item("Delete Single Node", "deleteSingle:", "Alt+Del"),
                separator(),
                item("Select All", "selectAll:", "Ctrl+A", SK::SelectAll),
                item("Select Node Tree", "selecNodeTree:", "Ctrl+Shift+A"),
                canvasKeyItem("Deselect All", "deselectAll:", "Esc"),
                separator(),
                item("Copy Node Style", "copyNodeStyle:", "Ctrl+Alt+C"),
                item("Paste Node Style", "pasteNodeStyle:", "Ctrl+Alt+V"),
                separator(),
                item("Preferences…", "showPreferencesPanel:", "Ctrl+,", SK::Preferences),
            } },
        { QStringLiteral("&Node"),
            {
                canvasKeyItem("New Child Node", "newChildNode:", "Tab"),
                canvasKeyItem("New Sibling Node", "newSiblingNode:", "Return"),
                item("New Parent Node", "newParentNode:", "Ctrl+Shift+Return"),
                item("New Root Node", "newRootNode:", "Ctrl+Shift+N"),
                item("Edit Title", "editSelectedNode:", "F2"),
                separator(),
                item("Bold", "toggleNodeBold:", "Ctrl+B", SK::Bold),
                item("Italic", "toggleNodeItalic:", "Ctrl+I", SK::Italic),
                item("Underline", "toggleNodeUnderline:", "Ctrl+U", SK::Underline),
                separator(),
                item("Auto Layout Tree", "autoLayoutSelectedNode:", "Ctrl+L"),
                item("Auto Layout Partial Tree", "autolayoutPartialTree:", "Ctrl+Shift+L"),
                item("Auto Layout Whole Map", "autoLayoutGraph:", "Ctrl+Alt+L"),
                item("Balance Children", "balanceSelectedNode:", "Ctrl+Shift+B"),
                item("Sort Children by Title", "sortSelectedNodeChildren:"),
                item("Sort Children by Creation Date", "sortSelectedNodeChildren:"),
                item("Resolve Collisions", "resolveCollisions:"),
                separator(),
                item("Detach from Parent", "detachNodeFromParent:"),
                item("Reset Style", "resetNodeStyle:"),
                item("Reset Size", "resetNodeSize:"),
                item("Reset Colors", "resetNodeColors:"),
                item("Reset Style and Size", "resetNodeStyleAndSize:"),
                separator(),
                item("Add Emoji", "pickEmoji:"),
                item("Add Photo", "pickPhoto:"),
            } },
        { QStringLiteral("&View"),
            {
                item("Zoom In", "zoomIn:", "Ctrl++", SK::ZoomIn),
                item("Zoom Out", "zoomOut:", "Ctrl+-", SK::ZoomOut),
                item("Actual Size", "zoomDefault:", "Ctrl+0"),
                separator(),
                item("Focus on Node", "toggleNodeFocus:", "Ctrl+Shift+F"),
                item("Center Selected Node", "centerSelectedNode:", "Ctrl+Shift+C"),
                item("Center Map Origin", "blong:"),
                separator(),
                item("Toggle Sidebar", "toggleSidebar:", "Ctrl+Alt+S"),
                item("Toggle Notes View", "toggleNoteView:", "Ctrl+Alt+N"),
                item("Show Notes View", "showNoteView:"),
                item("Toggle Inspector", "myToggleInspector:", "Ctrl+Alt+I"),
                tagged(item("Style Inspector", "switchSidebarInspector:", "Ctrl+Alt+1"), 0),
                tagged(item("Content Inspector", "switchSidebarInspector:", "Ctrl+Alt+2"), 1),
                separator(),
                item("Debug Drawing", "toggleDebugDrawing:"),
                item("Reload Canvas", "forceReloadModel:"),
                item("Print Map Outline to Console", "dumpGraph:"),
            } },
        { QStringLiteral("&Window"),
            {
                item("Minimize", "performMiniaturize:", "Ctrl+M"),
                item("Zoom", "performZoom:"),
            } },
        { QStringLiteral("&Help"),
            {
                item("Kiteline Manual", "showManual:", "F1", SK::HelpContents),
                item("Keyboard Shortcuts…", "showCheatSheet:", "Ctrl+/"),
                separator(),
                item("Contact Support…", "contactSupport:"),
                item("Kiteline Website", "visitProductWebsite:"),
                hiddenItem(item("Check for Updates…", "checkUpdates:")),
            } },
    };
}

// Fills one menu in list order and calls itself for submenus. The order of the tests matters: an
// empty title wins over a submenu, and a submenu wins over a selector, so a record's own selector
// and keys are ignored once it has child items.
void addItems(QMenu* menu, const QList<MenuItemLayout>& items, CommandRouter* router)
{
    ValidatedAction::validateWhenShown(menu);
    for (const MenuItemLayout& layout : items) {
        if (layout.title.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        if (!layout.submenu.isEmpty()) {
            QMenu* child = menu->addMenu(layout.title);
            addItems(child, layout.submenu, router);
            continue;
        }
        auto* action = new ValidatedAction(layout.title, layout.selector, router, menu, layout.tag);
        // Qt takes the first sequence as the primary one, so the item's own keys are what the menu
        // shows.
        action->setShortcuts(shortcutsFor(layout));
        // Shown in the menu only; the canvas handles these keys, a text field keeps them.
        if (layout.canvasKey)
            action->setShortcutContext(Qt::WidgetShortcut);
        action->setHidden(layout.hidden);
        menu->addAction(action);
    }
}

}

const QList<MenuLayout>& mainMenuLayout()
{
    // Built on the first call and shared from then on, so the returned reference stays valid and
    // menu bars made later read the same list.
    static const QList<MenuLayout> layout = makeLayout();
    return layout;
}

// For Redo, "Ctrl+Shift+Z" comes first; if the desktop's bindings are Ctrl+Y and Ctrl+Shift+Z,
// just Ctrl+Y is added and the result is Ctrl+Shift+Z, Ctrl+Y. An item with neither kind of key
// gives an empty list.
QList<QKeySequence> shortcutsFor(const MenuItemLayout& item)
{
    QList<QKeySequence> shortcuts;
    // PortableText reads names such as "Ctrl" and "Return" the same way whatever the user's
    // language.
    if (!item.keys.isEmpty())
        shortcuts.append(QKeySequence(item.keys, QKeySequence::PortableText));
    if (item.standardKey != QKeySequence::UnknownKey && !item.canvasKey)
        for (const QKeySequence& standard : QKeySequence::keyBindings(item.standardKey))
            if (!shortcuts.contains(standard))
                shortcuts.append(standard);
    return shortcuts;
}

// Appends to whatever the bar already holds, so a second call on the same bar would add the menus
// twice.
void buildMainMenu(QMenuBar* menuBar, CommandRouter* router)
{
    for (const MenuLayout& layout : mainMenuLayout())
        addItems(menuBar->addMenu(layout.title), layout.items, router);
}

}
