#pragma once

#include "Platform/Commands/UserInterfaceItem.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <functional>

#include <QSplitter>
class QToolButton;

namespace kiteline {

class SettingsStore;
class Toolbar;

// One item of a window's toolbar: a button (or another view) with its identifier, label, palette
// label, tool tip and tag, and the menu item that stands for it where the toolbar has no room.
class ToolbarItem : public QObject, public UserInterfaceItem
{
    Q_OBJECT
public:
    explicit ToolbarItem(const QString& identifier, QObject* parent = nullptr);
    ~ToolbarItem() override;

    const QString& itemIdentifier() const { return m_identifier; }
    const QString& label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    const QString& paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
    const QString& toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);
    void setTag(int tag) { m_tag = tag; }

    // The item's view; the item takes it. Clicking a button view sends the item's action.
    QWidget* view() const { return m_view; }
    void setView(QWidget* view);
    QToolButton* button() const;

    // The action as the commands spell it ("toggleSidebar:"); sent along the window's chain.
    void setAction(const QString& selector) { m_selector = selector; }
    QAction* menuFormRepresentation() const { return m_menuForm; }
    void setMenuFormRepresentation(QAction* item);

    // The toolbar's validation pass; plain items do nothing.
    virtual void validate() { }
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // UserInterfaceItem: what validators read and may rewrite.
    Kind itemKind() const override { return Kind::toolbarItem; }
    QString selector() const override { return m_selector; }
    int tag() const override { return m_tag; }
    QString title() const override { return m_label; }
    void setTitle(const QString& title) override { m_label = title; }
    bool isHidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { m_hidden = hidden; }
    State state() const override;
    void setState(State state) override;

    // Sends the action along the chain of the view's window, from its focused widget on; false
    // when no one answers it.
    bool sendAction();

private:
    QString m_identifier;
    QString m_label;
    QString m_paletteLabel;
    QString m_toolTip;
    QString m_selector;
    int m_tag = 0;
    bool m_hidden = false;
    QPointer<QWidget> m_view;
    QPointer<QAction> m_menuForm;
};

// A divider of the toolbar that lines the items after it up with a divider of a split view: it is
// as wide as it needs to be for the next item to start right of that divider.
class TrackingSeparatorToolbarItem : public ToolbarItem
{
    Q_OBJECT
public:
    TrackingSeparatorToolbarItem(const QString& identifier, QSplitter* splitView, int dividerIndex,
        QObject* parent = nullptr);

    QSplitter* splitView() const { return m_splitView; }
    int dividerIndex() const { return m_dividerIndex; }

private:
    QPointer<QSplitter> m_splitView;
    int m_dividerIndex;
};

// Lists the toolbar's identifiers and makes its items.
class ToolbarDelegate
{
public:
    virtual ~ToolbarDelegate() = default;
    virtual QStringList toolbarDefaultItemIdentifiers(Toolbar* toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(Toolbar* toolbar) = 0;
    // A fresh item for the identifier, or none for one the delegate does not make.
    virtual ToolbarItem* toolbarItemForItemIdentifier(
        Toolbar* toolbar, const QString& identifier, bool willBeInsertedIntoToolbar) = 0;
};

// A window's toolbar of identified items. The delegate makes them; the toolbar itself makes the
// spaces and the sidebar divider. With customisation allowed, the toolbar's context menu adds the
// allowed items that are missing, removes items and restores the default set; with autosaving on,
// the arrangement is kept in the settings under the toolbar's identifier.
class Toolbar : public QToolBar
{
    Q_OBJECT
public:
    enum class DisplayMode { iconAndLabel, iconOnly, labelOnly };

    inline static const QString flexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
    inline static const QString spaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
    inline static const QString sidebarTrackingSeparatorItemIdentifier
        = QStringLiteral("NSToolbarSidebarTrackingSeparatorItemIdentifier");

    explicit Toolbar(const QString& identifier, QWidget* parent = nullptr);
    ~Toolbar() override;

    const QString& identifier() const { return m_identifier; }
    ToolbarDelegate* delegate() const { return m_delegate; }
    // Fills the toolbar with the saved arrangement, or the default one, once a delegate is set.
    void setDelegate(ToolbarDelegate* delegate);

    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool allows) { m_allowsUserCustomization = allows; }
    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);
    bool autosavesConfiguration() const { return m_autosavesConfiguration; }
    void setAutosavesConfiguration(bool autosaves) { m_autosavesConfiguration = autosaves; }
    // Where autosaved arrangements go; none keeps them for the window's life only.
    using ConfigurationStore = std::function<SettingsStore*()>;
    static void setConfigurationStore(ConfigurationStore store);
    // The items that sit in the middle of the toolbar: the flexible spaces before and after them
    // put them there while the room allows.
    const QSet<QString>& centeredItemIdentifiers() const { return m_centeredItemIdentifiers; }
    void setCenteredItemIdentifiers(const QSet<QString>& identifiers);
    // The window's split view, whose first divider the sidebar divider follows.
    void setSidebarSplitView(QSplitter* splitView);

    const QList<ToolbarItem*>& items() const { return m_items; }
    QStringList itemIdentifiers() const;
    ToolbarItem* itemWithIdentifier(const QString& identifier) const;
    // Inserts a fresh item for the identifier at `index` (at the end when out of range); nothing for
    // an identifier that makes no item.
    void insertItemWithItemIdentifier(const QString& identifier, int index);
    void removeItemAtIndex(int index);
    // Puts back the delegate's default arrangement.
    void restoreDefaultItems();

    // Runs every item's validation.
    void validateVisibleItems();

    // The settings key of the saved arrangement: the toolbar's identifier.
    QString configurationKey() const { return m_identifier; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolbarItem* makeItem(const QString& identifier, bool willBeInserted);
    void setItems(const QStringList& identifiers);
    void rebuildRow();
    void track(QSplitter* splitter);
    void saveConfiguration();
    void updateTrackingWidths();

    QString m_identifier;
    ToolbarDelegate* m_delegate = nullptr;
    bool m_allowsUserCustomization = false;
    DisplayMode m_displayMode = DisplayMode::iconAndLabel;
    bool m_autosavesConfiguration = false;
    QSet<QString> m_centeredItemIdentifiers;
    QPointer<QSplitter> m_sidebarSplitView;
    QList<ToolbarItem*> m_items;
    QWidget* m_row = nullptr;
};

}
