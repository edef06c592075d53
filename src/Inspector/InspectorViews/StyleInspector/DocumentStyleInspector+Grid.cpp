/*
 * Links the two grid pop-ups to the document's grid. syncGrid() turns the grid's type and width
 * into item indices, and the change methods turn the chosen item back into a grid, store it as the
 * default and set it on the document in an editing session of its own. Both directions rely on the
 * items having the order buildControls() gives them.
 */
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

#include "Model/Foundation/Settings.h"

#include <QComboBox>

#include <cmath>

namespace kiteline {

namespace {

// The grid style pop-up's items, in order.
constexpr GridType gridSelectorTypes[] = { GridType::noGrid, GridType::dots, GridType::quad };

}

std::optional<int> DocumentStyleInspector::gridSizeItemIndex(double width)
{
    const int last = gridSizeItemCount - 1;
    // Every comparison with NaN is false, so without this test it would slip past both limits and
    // reach the conversion to int, which is undefined for it.
    if (std::isnan(width))
        return std::nullopt;
    if (width <= smallestGridSize)
        return 0;
    if (width >= smallestGridSize + gridSizeStep * last)
        return last;
    // Rounds down to the next smaller item: a width of 23.9 becomes 23, and (23 - 8) / 4 is 3, the
    // 20-point item.
    return (int(width) - smallestGridSize) / gridSizeStep;
}

void DocumentStyleInspector::syncGrid(const Grid& grid)
{
    // Grid types the pop-up offers no item for show no selected item.
    int typeIndex = -1;
    for (int i = 0; i < int(std::size(gridSelectorTypes)); ++i)
        if (gridSelectorTypes[i] == grid.type)
            typeIndex = i;
    m_gridSelector->setCurrentIndex(typeIndex);
    m_gridSizeSelector->setCurrentIndex(gridSizeItemIndex(grid.size.width()).value_or(-1));
}

void DocumentStyleInspector::changeGrid()
{
    KLDocument* current = document();
    if (!current)
        return;
    const int index = m_gridSelector->currentIndex();
    if (index < 0 || index >= int(std::size(gridSelectorTypes)))
        return;
    // Starts from the document's own grid, so changing the type keeps the size; changeGridSize()
    // keeps the type in the same way.
    Grid grid = current->grid();
    grid.type = gridSelectorTypes[index];
    // Kept for new documents; not part of the undo step.
    setDefaultGridStyle(grid.type);
    current->beginEditingSession(QStringLiteral("Change Grid Style"));
    current->setGrid(grid);
    if (current->isInEditingSession())
        current->commitEditingSession();
}

void DocumentStyleInspector::changeGridSize()
{
    const int index = m_gridSizeSelector->currentIndex();
    if (index < 0)
        return;
    KLDocument* current = document();
    if (!current)
        return;
    // The size comes from the item's data, not its text: item 3 carries 20.
    const int size = m_gridSizeSelector->itemData(index).toInt();
    Grid grid = current->grid();
    grid.size = QSizeF(size, size);
    setDefaultGridSize(size);
    current->beginEditingSession(QStringLiteral("Change Grid Size"));
    current->setGrid(grid);
    if (current->isInEditingSession())
        current->commitEditingSession();
}

}
