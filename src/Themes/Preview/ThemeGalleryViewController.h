#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGridLayout;
class QScrollArea;

namespace kiteline {

class ThemeGalleryCell;
class ThemePreviewView;

// The content of the carousel's gallery popover: every theme of the carousel as a tile of a
// scrolling grid, one selectable at a time. The themes are not copied: the tiles follow the
// carousel's list and its current theme. A pick moves the carousel to that theme, which hands it
// to its delegate; the popover stays open.
class ThemeGalleryViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* itemIdentifier = "ThemeGalleryCell";
    static constexpr int columnCount = 2;

    explicit ThemeGalleryViewController(QWidget* parent = nullptr);

    // The carousel that opened the gallery, held weakly.
    ThemePreviewView* owner() const { return m_owner; }
    void setOwner(ThemePreviewView* owner) { m_owner = owner; }

    // The scrolling grid; none before the view has loaded.
    QScrollArea* collectionView() const { return m_collectionView; }
    bool isViewLoaded() const { return m_collectionView != nullptr; }
    // Loads the view once, as the first showing does.
    void loadViewIfNeeded();

    // Builds the grid and its tiles.
    void viewDidLoad();
    // Selects the carousel's current theme and scrolls its tile to the top; applies nothing.
    void viewWillAppear();
    // Selects the tile of the first theme whose name matches ignoring case; nothing without one.
    void selectItem(const ProjectStyle& style);

    // The data source: as many tiles as the carousel has themes, in its order.
    int numberOfItems() const;
    ThemeGalleryCell* item(int index) const;
    std::optional<int> selectedIndex() const;
    void reloadData();

    // The user picked the tile at `index`.
    void collectionViewDidSelectItem(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ThemeGalleryCell* makeItem(int index);
    void setSelectedIndex(std::optional<int> index);
    // The tile's row at the top of the visible area.
    void scrollToTop(int index);

    QPointer<ThemePreviewView> m_owner;
    QScrollArea* m_collectionView = nullptr;
    QWidget* m_gridView = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<ThemeGalleryCell*> m_items;
    std::optional<int> m_selectedIndex;
};

}
