/*
 * Builds the window's toolbar and makes its items from a table of identifiers, labels, symbols and
 * actions. The constructor sets the toolbar up and makes this object its delegate; the delegate
 * methods then hand out the two identifier lists and make one item per request. An item carries
 * its action as a name and is not connected to a slot here, so a new command needs a table row, a
 * place in the lists and someone who answers the action. The separator beside the inspector has no
 * row and is made from the split view.
 */
#include "EditorWindow/ToolbarController.h"

#include "EditorWindow/ValidateableToolbarItem.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/CharacterPalette.h"
#include "Platform/Widgets/SymbolImage.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace kiteline {

namespace {

// One row per button item. The identifier is the key that the lists and the lookup share; action
// is the name of the command the item sends, and validated chooses the item class that asks the
// command's receiver whether it is enabled.
struct ItemDescription
{
    const char* identifier;
    const char* label;
    const char* symbol;
    const char* action;
    bool validated;
    int tag;
};

// The own items; the tracking separator is made apart.
constexpr ItemDescription itemDescriptions[] = {
    { ToolbarController::toggleSidebarItem, "Toggle Sidebar", "sidebar.leading", "toggleSidebar:", false, 123 },
    { ToolbarController::toggleNodeFocusItem, "Focus Selected Nodes", "eye", "toggleNodeFocus:", true, 0 },
    { ToolbarController::centerNodeItem, "Center Selected Node", "viewfinder", "centerSelectedNode:", true, 0 },
    { ToolbarController::emojisItem, "Add Emoji", "face.smiling", "pickEmoji:", false, 0 },
    { ToolbarController::photosItem, "Add Photo", "photo", "pickPhoto:", false, 0 },
    { ToolbarController::sortItem, "Sort Children", "textformat.abc", "sortSelectedNodeChildren:", true, 0 },
    { ToolbarController::balanceItem, "Balance Children", "arrow.left.and.line.vertical.and.arrow.right",
        "balanceSelectedNode:", true, 0 },
    { ToolbarController::helpItem, "Keyboard Shortcuts\u2026", "questionmark.circle", "showCheatSheet:", false, 0 },
    { ToolbarController::exportItem, "Export\u2026", "square.and.arrow.up", "showExportWindow:", false, 0 },
    { ToolbarController::toggleNotesItem, "Show Notes View", "note.text", "toggleNoteView:", false, 0 },
    { ToolbarController::toggleInspectorItem, "Toggle Inspector", "sidebar.trailing", "myToggleInspector:", false, 0 },
};

QIcon symbolIcon(const char* name)
{
    const QImage image = symbolImage(QString::fromLatin1(name), QSizeF(18, 18));
    QPixmap pixmap = QPixmap::fromImage(image);
    // The ratio halves the size on screen: an image 36 pixels wide takes up 18 units.
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

}

ToolbarController::ToolbarController(QSplitter* splitView, QObject* parent)
    : QObject(parent)
    , m_splitView(splitView)
{
    // The store is in place before the toolbar exists and is told to save its configuration.
    Toolbar::setConfigurationStore([] { return &Settings::standard().store(); });
    // Made without a parent, which is how the destructor tells whether a window has taken it.
    auto* toolbar = new Toolbar(QString::fromLatin1(toolbarIdentifier));
    toolbar->setSidebarSplitView(splitView);
    toolbar->setAllowsUserCustomization(true);
    toolbar->setDisplayMode(Toolbar::DisplayMode::iconOnly);
    toolbar->setAutosavesConfiguration(true);
    toolbar->setCenteredItemIdentifiers(
        { QString::fromLatin1(toggleNodeFocusItem), QString::fromLatin1(centerNodeItem) });
    toolbar->setDelegate(this);
    m_toolBar = toolbar;
}

// The pointer is a QPointer, so a toolbar already destroyed by its window reads as null and is not
// deleted twice.
ToolbarController::~ToolbarController()
{
    // The toolbar asks its delegate for items; once the window has not taken it, it goes first.
    if (m_toolBar && !m_toolBar->parent())
        delete m_toolBar;
}

QStringList ToolbarController::defaultItemIdentifiers(bool photosAvailable)
{
    QStringList identifiers { Toolbar::sidebarTrackingSeparatorItemIdentifier, Toolbar::flexibleSpaceItemIdentifier,
        QString::fromLatin1(toggleNodeFocusItem), QString::fromLatin1(centerNodeItem), QString::fromLatin1(emojisItem) };
    // The photo item goes in right after the emoji item, which is why the list is built in two
    // parts: 15 entries with it, 14 without.
    if (photosAvailable)
        identifiers.append(QString::fromLatin1(photosItem));
    identifiers += { Toolbar::flexibleSpaceItemIdentifier, QString::fromLatin1(balanceItem),
        QString::fromLatin1(sortItem), Toolbar::flexibleSpaceItemIdentifier, QString::fromLatin1(helpItem),
        QString::fromLatin1(exportItem), QString::fromLatin1(trackingSplitItem), QString::fromLatin1(toggleNotesItem),
        QString::fromLatin1(toggleInspectorItem) };
    return identifiers;
}

// Not a superset of the default list: centering, sorting, balancing and the two tracking
// separators appear only there, while the sidebar toggle appears only here. It has 10 entries with
// photos and 9 without.
QStringList ToolbarController::allowedItemIdentifiers(bool photosAvailable)
{
    QStringList identifiers { QString::fromLatin1(toggleSidebarItem), Toolbar::flexibleSpaceItemIdentifier,
        Toolbar::spaceItemIdentifier, QString::fromLatin1(toggleNodeFocusItem), QString::fromLatin1(toggleNotesItem),
        QString::fromLatin1(toggleInspectorItem) };
    if (photosAvailable)
        identifiers.append(QString::fromLatin1(photosItem));
    identifiers += { QString::fromLatin1(emojisItem), QString::fromLatin1(helpItem), QString::fromLatin1(exportItem) };
    return identifiers;
}

QStringList ToolbarController::toolbarDefaultItemIdentifiers(Toolbar*) { return defaultItemIdentifiers(); }

QStringList ToolbarController::toolbarAllowedItemIdentifiers(Toolbar*) { return allowedItemIdentifiers(); }

ToolbarItem* ToolbarController::toolbarItemForItemIdentifier(Toolbar*, const QString& identifier, bool)
{
    // Handled before the table, as it needs the split view and has no button. The pointer kept is
    // that of the latest separator made.
    if (identifier == QLatin1String(trackingSplitItem)) {
        auto* item = new TrackingSeparatorToolbarItem(identifier, m_splitView, 1);
        m_inspectorSplitter = item;
        return item;
    }
    for (const ItemDescription& entry : itemDescriptions) {
        if (identifier != QLatin1String(entry.identifier))
            continue;
        // Labels are read as UTF-8 because two of them end in an ellipsis; the identifiers,
        // symbols and actions are plain ASCII.
        const QString label = QString::fromUtf8(entry.label);
        auto* button = new QToolButton;
        button->setIcon(symbolIcon(entry.symbol));
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Being checkable is also what makes ValidateableToolbarItem::validate() ask the receiver
        // for an on or off state.
        if (identifier == QLatin1String(toggleNodeFocusItem))
            button->setCheckable(true);
        if (identifier == QLatin1String(toggleNotesItem))
            button->setToolTip(QStringLiteral("Show Notes View"));
        // Four rows are validated: focus, center, sort and balance. The others get the base class
        // and its own validation.
        ToolbarItem* item = entry.validated ? new ValidateableToolbarItem(identifier) : new ToolbarItem(identifier);
        item->setTag(entry.tag);
        item->setLabel(label);
        item->setPaletteLabel(label);
        item->setToolTip(label);
        button->setToolTip(label);
        item->setAction(QString::fromLatin1(entry.action));
        item->setView(button);
        item->setMenuFormRepresentation(new QAction(label));
        return item;
    }
    // An identifier that is neither the separator's nor in the table gets no item.
    return nullptr;
}

// The sender plays no part: the palette opens the same way whoever sent the action.
void ToolbarController::pickEmoji(const Sender&) { CharacterPalette::orderFront(); }

}
