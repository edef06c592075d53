/*
 * Keeps a list of panes alongside a QSplitter and pushes their limits and priorities onto it. A
 * pane's index in m_items is also its index in the splitter, which is why both are appended
 * together and neither is reordered here. The setters store a value in the item first and then
 * reapply it: thickness through applyLimits for that pane, priority through applyStretch for all
 * of them. Indexes must be ones that addSplitViewItem returned.
 */
#include "Platform/Widgets/SplitViewController.h"

#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kiteline {

SplitViewController::SplitViewController(QWidget* parent)
    : QWidget(parent)
    , m_splitView(new QSplitter(Qt::Horizontal, this))
{
    m_splitView->setObjectName(QStringLiteral("splitView"));
    m_splitView->setChildrenCollapsible(false);
    m_splitView->setHandleWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitView);
}

void SplitViewController::setDividersVertical(bool vertical)
{
    m_splitView->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    for (int i = 0; i < count(); ++i)
        applyLimits(i);
}

int SplitViewController::addSplitViewItem(QWidget* viewController, bool isSidebar, QWidget* host)
{
    Item item;
    item.viewController = viewController;
    item.isSidebar = isSidebar;
    item.host = host ? host : viewController;
    if (host && viewController) {
        auto* layout = host->layout() ? host->layout() : new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewController);
    }
    m_items.append(item);
    m_splitView->addWidget(item.host);
    const int index = int(m_items.size()) - 1;
    applyLimits(index);
    // A new pane can bring a lower priority than the rest, so the factors of the earlier panes are
    // worked out again too.
    applyStretch();
    return index;
}

void SplitViewController::setMinimumThickness(int index, int thickness)
{
    m_items[index].minimumThickness = thickness;
    applyLimits(index);
}

void SplitViewController::setMaximumThickness(int index, int thickness)
{
    m_items[index].maximumThickness = thickness;
    applyLimits(index);
}

void SplitViewController::setCanCollapse(int index, bool canCollapse) { m_items[index].canCollapse = canCollapse; }

void SplitViewController::setHoldingPriority(int index, int priority)
{
    m_items[index].holdingPriority = priority;
    applyStretch();
}

bool SplitViewController::isCollapsed(int index) const
{
    const QWidget* host = m_items.at(index).host;
    // Tests the pane's own hidden state rather than its visibility, so hiding the whole window
    // does not make its panes count as collapsed.
    return host && host->isHidden();
}

void SplitViewController::setCollapsed(int index, bool collapsed)
{
    QWidget* host = m_items.at(index).host;
    if (!host || (collapsed && !m_items.at(index).canCollapse))
        return;
    host->setHidden(collapsed);
}

void SplitViewController::toggleSidebar()
{
    for (int i = 0; i < count(); ++i)
        if (m_items[i].isSidebar) {
            // Going through setCollapsed means a sidebar that may not collapse stays put; the
            // search ends at the first sidebar either way.
            setCollapsed(i, !isCollapsed(i));
            return;
        }
}

void SplitViewController::applyLimits(int index)
{
    QWidget* host = m_items[index].host;
    if (!host)
        return;
    const Item& item = m_items[index];
    // The default of -1 for both limits gives 0 to QWIDGETSIZE_MAX, while a maximum of 0 is kept
    // as a real limit.
    const int minimum = std::max(0, item.minimumThickness);
    const int maximum = item.maximumThickness >= 0 ? item.maximumThickness : QWIDGETSIZE_MAX;
    if (dividersVertical()) {
        host->setMinimumWidth(minimum);
        host->setMaximumWidth(maximum);
    } else {
        host->setMinimumHeight(minimum);
        host->setMaximumHeight(maximum);
    }
}

// The panes of the lowest priority stretch; the rest keep their size while there is room.
void SplitViewController::applyStretch()
{
    int lowest = std::numeric_limits<int>::max();
    for (const Item& item : m_items)
        lowest = std::min(lowest, item.holdingPriority);
    // Priorities 200, 250 and 250 give factors 1, 0 and 0; equal priorities give every pane 1.
    for (int i = 0; i < count(); ++i)
        m_splitView->setStretchFactor(i, m_items[i].holdingPriority == lowest ? 1 : 0);
}

}
