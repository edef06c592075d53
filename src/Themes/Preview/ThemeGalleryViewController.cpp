/*
 * Fills a two-column scrolling grid with one tile per theme of the carousel and keeps at most one
 * tile selected. The first showing builds the grid, and each showing then selects the carousel's
 * current theme. A click runs the other way, from tile to selected index to the carousel's
 * selectStyle. The owner has to be set before the view loads, since the tiles are made then from
 * its list; a later change of owner or list appears only after reloadData.
 */
#include "Themes/Preview/ThemeGalleryViewController.h"

#include "Themes/Preview/ThemeGalleryCell.h"
#include "Themes/Preview/ThemePreviewView.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kiteline {

namespace {

constexpr int gridSpacing = 8;
// Two tiles of 288 (a 280 picture with margins of 4), one gap of 8 and two outer margins of 8 need
// 600 of the 640 width, which leaves room for a vertical scroll bar.
constexpr QSize contentSize(640, 520);

}

ThemeGalleryViewController::ThemeGalleryViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ThemeGalleryViewController"));
    resize(contentSize);
}

void ThemeGalleryViewController::loadViewIfNeeded()
{
    if (!isViewLoaded())
        viewDidLoad();
}

void ThemeGalleryViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This pointer also serves as the mark that the view is loaded, so it has to be set before
    // reloadData, which returns early without it.
    m_collectionView = new QScrollArea(this);
    m_collectionView->setObjectName(QString::fromLatin1(itemIdentifier) + QStringLiteral("CollectionView"));
    m_collectionView->setWidgetResizable(true);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget below hands it to the scroll area. Its layout is
    // installed before that call, as QScrollArea requires for the content to show.
    m_gridView = new QWidget;
    m_grid = new QGridLayout(m_gridView);
    m_grid->setContentsMargins(gridSpacing, gridSpacing, gridSpacing, gridSpacing);
    m_grid->setSpacing(gridSpacing);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_collectionView->setWidget(m_gridView);
    layout->addWidget(m_collectionView);
    reloadData();
}

void ThemeGalleryViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loading comes first because selectItem does nothing until the grid exists.
    loadViewIfNeeded();
    viewWillAppear();
}

int ThemeGalleryViewController::numberOfItems() const
{
    return m_owner ? int(m_owner->availableStyles().size()) : 0;
}

ThemeGalleryCell* ThemeGalleryViewController::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

std::optional<int> ThemeGalleryViewController::selectedIndex() const { return m_selectedIndex; }

void ThemeGalleryViewController::reloadData()
{
    if (!isViewLoaded())
        return;
    // Deleting a tile also takes it out of the grid layout. The new tiles start unselected, so the
    // index is reset with them.
    qDeleteAll(m_items);
    m_items.clear();
    m_selectedIndex.reset();
    const int count = numberOfItems();
    for (int index = 0; index < count; ++index) {
        ThemeGalleryCell* cell = makeItem(index);
        m_items.append(cell);
        // Tiles run row by row: index 5 lands in row 2, column 1.
        m_grid->addWidget(cell, index / columnCount, index % columnCount);
    }
}

ThemeGalleryCell* ThemeGalleryViewController::makeItem(int index)
{
    auto* cell = new ThemeGalleryCell(m_gridView);
    cell->setObjectName(QString::fromLatin1(itemIdentifier));
    // The owner is not checked here; reloadData gets a count of zero without one and so never
    // calls this.
    cell->setTheme(m_owner->availableStyles().at(index));
    cell->updateContent();
    // The index is looked up at the time of the click from the tile itself, so it does not depend
    // on the index the tile was made with.
    connect(cell, &ThemeGalleryCell::clicked, this, [this, cell] {
        const int picked = int(m_items.indexOf(cell));
        if (picked >= 0)
            collectionViewDidSelectItem(picked);
    });
    return cell;
}

void ThemeGalleryViewController::setSelectedIndex(std::optional<int> index)
{
    // Since -1 equals no real index, passing no index switches the old tile off, while choosing
    // the same tile again leaves it on without a flicker.
    if (m_selectedIndex && *m_selectedIndex != index.value_or(-1))
        if (ThemeGalleryCell* previous = item(*m_selectedIndex))
            previous->setSelected(false);
    m_selectedIndex = index;
    if (index)
        if (ThemeGalleryCell* cell = item(*index))
            cell->setSelected(true);
}

void ThemeGalleryViewController::viewWillAppear()
{
    if (!m_owner)
        return;
    if (const std::optional<ProjectStyle> current = m_owner->selectedStyle())
        selectItem(*current);
}

void ThemeGalleryViewController::selectItem(const ProjectStyle& style)
{
    if (!m_owner || !isViewLoaded())
        return;
    // A missing name becomes -1, for which item returns null, so the present selection stays.
    const int found = ThemePreviewView::indexOfStyle(style.name, m_owner->availableStyles()).value_or(-1);
    ThemeGalleryCell* cell = item(found);
    if (!cell)
        return;
    setSelectedIndex(found);
    scrollToTop(found);
    // A popover showing for the first time lays its grid out a turn later, which moves the scroll
    // position again.
    QTimer::singleShot(0, this, [this, found] { scrollToTop(found); });
}

void ThemeGalleryViewController::scrollToTop(int index)
{
    ThemeGalleryCell* cell = item(index);
    if (!cell)
        return;
    // Runs any pending layout now, as the tile's geometry could otherwise be out of date.
    m_gridView->layout()->activate();
    // Keeps one gap above the tile: the first row starts at 8, which gives a scroll value of 0.
    // The scroll bar clamps values outside its range.
    m_collectionView->verticalScrollBar()->setValue(cell->geometry().top() - gridSpacing);
}

void ThemeGalleryViewController::collectionViewDidSelectItem(int index)
{
    if (!m_owner || index < 0 || index >= m_owner->availableStyles().size())
        return;
    setSelectedIndex(index);
    // A copy of the name, so it stays valid if the carousel's list changes during the call. The
    // flags ask for the delegate to be told and for no animation.
    const QString name = m_owner->availableStyles().at(index).name;
    m_owner->selectStyle(name, true, false);
}

}
