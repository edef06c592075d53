#pragma once

#include <QList>
#include <QPointer>
#include <QSplitter>
#include <QWidget>

namespace kiteline {

// A split view of panes in a row (vertical dividers) or a column (horizontal dividers). Each pane
// is an item with its limits along the split, whether it may collapse, and a holding priority: the
// panes of the lowest priority take up the change when the split view is resized, the others keep
// their size. A collapsed pane is hidden, its divider with it; dragging a divider never collapses.
class SplitViewController : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QPointer<QWidget> viewController;
        // The widget in the split: the view itself, or the sidebar's background around it.
        QPointer<QWidget> host;
        bool isSidebar = false;
        // Along the split; -1 keeps the widget's own.
        int minimumThickness = -1;
        int maximumThickness = -1;
        bool canCollapse = false;
        int holdingPriority = 0;
    };

    explicit SplitViewController(QWidget* parent = nullptr);

    QSplitter* splitView() const { return m_splitView; }
    // Vertical dividers put the panes side by side (the default); horizontal ones stack them.
    void setDividersVertical(bool vertical);
    bool dividersVertical() const { return m_splitView->orientation() == Qt::Horizontal; }

    // Appends a pane; a sidebar's pane is hosted in `host` (a background view) when one is given.
    int addSplitViewItem(QWidget* viewController, bool isSidebar = false, QWidget* host = nullptr);
    int count() const { return int(m_items.size()); }
    const Item& item(int index) const { return m_items.at(index); }

    void setMinimumThickness(int index, int thickness);
    void setMaximumThickness(int index, int thickness);
    void setCanCollapse(int index, bool canCollapse);
    void setHoldingPriority(int index, int priority);

    bool isCollapsed(int index) const;
    // Collapses only a pane that may collapse; expanding always works.
    void setCollapsed(int index, bool collapsed);

    // toggleSidebar: collapses or expands the first sidebar pane.
    void toggleSidebar();

private:
    void applyLimits(int index);
    void applyStretch();

    QSplitter* m_splitView;
    QList<Item> m_items;
};

}
