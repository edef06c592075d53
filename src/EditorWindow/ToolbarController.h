#pragma once

#include "Platform/Commands/Sender.h"
#include "Platform/Widgets/Toolbar.h"

#include <QObject>
#include <QPointer>
#include <QSplitter>

#include <memory>

namespace kiteline {

// Makes and serves the document window's toolbar: its default and allowed items and each item on
// demand. The buttons send their actions along the window's chain, so each command lands on
// whoever answers it: the canvas controller, the window controller, the split controllers or the
// application.
class ToolbarController : public QObject, public ToolbarDelegate
{
    Q_OBJECT
public:
    static constexpr const char* toolbarIdentifier = "MyMainToolbar";

    static constexpr const char* toggleSidebarItem = "MyToggleSidebarItem";
    static constexpr const char* toggleNodeFocusItem = "ToggleNodeFocusItem";
    static constexpr const char* centerNodeItem = "centerNodeItem";
    static constexpr const char* emojisItem = "OrvaEmojisItem";
    static constexpr const char* photosItem = "OrvaPhotosItem";
    static constexpr const char* sortItem = "SortItem";
    static constexpr const char* balanceItem = "BalanceItem";
    static constexpr const char* helpItem = "OrvaHelpItem";
    static constexpr const char* exportItem = "OrvaExportItem";
    static constexpr const char* trackingSplitItem = "TrackingSplitItem";
    static constexpr const char* toggleNotesItem = "ToggleNotesItem";
    static constexpr const char* toggleInspectorItem = "ToggleInspectorItem";

    // `splitView` is the window's content split view, whose divider 1 (before the inspector bar)
    // the tracking separator follows.
    explicit ToolbarController(QSplitter* splitView, QObject* parent = nullptr);
    ~ToolbarController() override;

    // Owned by the controller until the window takes it.
    Toolbar* toolBar() const { return m_toolBar; }
    ToolbarItem* inspectorSplitter() const { return m_inspectorSplitter; }
    QSplitter* splitView() const { return m_splitView; }

    // The lists of the running system; the photo item is there whenever photos can be picked,
    // which is always here. The flag form lets both be checked.
    static QStringList defaultItemIdentifiers(bool photosAvailable = true);
    static QStringList allowedItemIdentifiers(bool photosAvailable = true);

    QStringList toolbarDefaultItemIdentifiers(Toolbar* toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(Toolbar* toolbar) override;
    ToolbarItem* toolbarItemForItemIdentifier(
        Toolbar* toolbar, const QString& identifier, bool willBeInsertedIntoToolbar) override;

    // pickEmoji: the character palette.
    void pickEmoji(const Sender& sender);

private:
    QPointer<Toolbar> m_toolBar;
    QPointer<ToolbarItem> m_inspectorSplitter;
    QPointer<QSplitter> m_splitView;
};

}
