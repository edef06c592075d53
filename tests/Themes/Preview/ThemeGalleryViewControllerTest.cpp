// test-widgets
// test-label: inspector
#include "Themes/Preview/ThemeGalleryViewController.h"

#include "PixelChecks.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/SystemColors.h"
#include "ThemePreviewRecording.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/Preview/ThemeGalleryCell.h"
#include "Themes/Preview/ThemePreviewView.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Drives the gallery through a real carousel, as the gallery takes its themes and its selection
// from there. Tests change the carousel first, call open(), and then read the tiles and what the
// delegate recorded.
class Gallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        carousel.setFixedSize(240, 160);
        carousel.setDelegate(&delegate);
        carousel.setAvailableStyles(builtInStyles());
        carousel.show();
        // A fatal failure here keeps the test body from running, so the tests can rely on a window
        // that is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&carousel));
    }

    // Toggles rather than opens, so the gallery must be closed when this is called; a call while
    // it is open would close it.
    ThemeGalleryViewController* open()
    {
        carousel.toggleGallery();
        // Runs the event loop for a moment, so that events posted by the opening are handled
        // before the tiles are measured.
        QTest::qWait(10);
        return carousel.galleryController();
    }

    // Collects the indices of all selected tiles instead of stopping at the first, so a second
    // tile left selected by mistake makes the comparison fail.
    QList<int> selectedTiles(ThemeGalleryViewController* gallery) const
    {
        QList<int> selected;
        for (int i = 0; i < gallery->numberOfItems(); ++i)
            if (gallery->item(i)->isSelected())
                selected << i;
        return selected;
    }

    ThemePreviewView carousel;
    RecordingThemePreviewDelegate delegate;
};

}

TEST_F(Gallery, HoldsOneTileWithItsOwnPicturePerTheme)
{
    ThemeGalleryViewController* gallery = open();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(gallery->isViewLoaded());
    const QList<ProjectStyle> themes = builtInStyles();
    // Fatal, because the loops below index tiles and themes up to 23.
    ASSERT_EQ(gallery->numberOfItems(), 24);
    QList<QImage> pictures;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        ThemeGalleryCell* tile = gallery->item(i);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->theme(), themes.at(i));
        EXPECT_EQ(tile->textField()->text(), themes.at(i).name);
        const QImage& picture = tile->imageView()->image();
        // The picture has two pixels per point: 560 x 380 pixels fill an image view of 280 x 190
        // points.
        EXPECT_EQ(picture.size(), QSize(560, 380));
        EXPECT_EQ(tile->imageView()->size(), QSize(280, 190));
        EXPECT_EQ(tile->imageView()->cornerRadius(), 8.0);
        // The background of the theme fills the picture's corner.
        EXPECT_TRUE(hasColor(picture, 3, 3, themes.at(i).current.backgroundColor.toQColor()));
        pictures << picture;
    }
    // Compares each pair once, 24 * 23 / 2 = 276 in all, so two tiles that share a picture are
    // found wherever they stand.
    for (int i = 0; i < 24; ++i)
        for (int j = i + 1; j < 24; ++j)
            EXPECT_TRUE(pictures[i] != pictures[j]) << themes.at(i).name.toStdString() << " and " << themes.at(j).name.toStdString();

    keepPicture(gallery->grab().toImage(), QStringLiteral("theme-gallery"));
}

TEST_F(Gallery, OpeningSelectsTheCarouselsThemeAtTheTopAndAppliesNothing)
{
    // With two tiles to a row, indices 0 and 1 fill the first row and index 2 opens the second, so
    // the gallery has to scroll to show it at the top.
    carousel.setSelectedStyleIndex(2);
    ThemeGalleryViewController* gallery = open();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(selectedTiles(gallery), QList<int>({ 2 }));
    ThemeGalleryCell* tile = gallery->item(2);
    EXPECT_EQ(tile->imageView()->borderWidth(), 4.0);
    EXPECT_EQ(tile->imageView()->borderColor(), SystemColors::controlAccentColor(tile));
    EXPECT_EQ(gallery->item(0)->imageView()->borderWidth(), 0.0);
    // Tile 2 starts the second row: that row stands at the top of the visible area.
    const QScrollBar* bar = gallery->collectionView()->verticalScrollBar();
    // Rules out an unscrolled gallery, which the next check alone would accept if the tile's top
    // were at 8.
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(bar->value(), tile->geometry().top() - 8);
    EXPECT_TRUE(delegate.selected.isEmpty());

    // Moved while closed, the carousel's new theme is selected at the next opening.
    carousel.toggleGallery();
    ASSERT_FALSE(carousel.galleryPopover()->isShown());
    carousel.moveRight();
    carousel.moveRight();
    // Drops whatever the two moves recorded, so the check at the end sees just what the opening
    // adds.
    delegate.selected.clear();
    // The controller is kept between openings, so its old selection is still there and has to be
    // replaced: tile 4 gains the selection and tile 2 loses its border.
    EXPECT_EQ(open(), gallery);
    EXPECT_EQ(selectedTiles(gallery), QList<int>({ 4 }));
    EXPECT_EQ(gallery->item(2)->imageView()->borderWidth(), 0.0);
    EXPECT_TRUE(delegate.selected.isEmpty());
}

TEST_F(Gallery, APickMovesTheCarouselAndTellsItsDelegateOnceWithTheGalleryLeftOpen)
{
    ThemeGalleryViewController* gallery = open();
    ASSERT_NE(gallery, nullptr);
    ThemeGalleryCell* tile = gallery->item(5);
    // Tile 5 lies in the third row, so it is scrolled into view before the click on the middle of
    // its 280 x 190 picture.
    gallery->collectionView()->ensureWidgetVisible(tile);
    QTest::mouseClick(tile->imageView(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 95));
    EXPECT_EQ(carousel.selectedStyleIndex(), 5);
    // Comparing the whole list also catches a pick that is reported twice, once by the gallery and
    // once by the carousel's own move.
    EXPECT_EQ(delegate.selected, QStringList({ builtInStyles().at(5).name }));
    EXPECT_TRUE(carousel.galleryPopover()->isShown());
    EXPECT_EQ(selectedTiles(gallery), QList<int>({ 5 }));

    // Picking the theme shown again still tells the delegate.
    QTest::mouseClick(tile->imageView(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 95));
    EXPECT_EQ(delegate.selected.size(), 2);
}

// Entries 1 and 2 have names that differ in case alone. The wanted "dArK" equals both when case is
// ignored, and the earlier one, index 1, wins.
TEST_F(Gallery, SelectionMatchesNamesIgnoringCaseFirstMatchFirst)
{
    QList<ProjectStyle> themes = { omahaTheme(), darkTheme(), darkTheme() };
    themes[2].name = QStringLiteral("DARK");
    carousel.setAvailableStyles(themes);
    ThemeGalleryViewController* gallery = open();
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->numberOfItems(), 3);
    ProjectStyle wanted = darkTheme();
    wanted.name = QStringLiteral("dArK");
    gallery->selectItem(wanted);
    EXPECT_EQ(selectedTiles(gallery), QList<int>({ 1 }));
    wanted.name = QStringLiteral("Unknown");
    // A name without a match keeps the former selection; it neither clears it nor falls back to
    // the first tile.
    gallery->selectItem(wanted);
    EXPECT_EQ(selectedTiles(gallery), QList<int>({ 1 }));
}

// Builds the controller on its own, with no carousel to ask for themes. Loading, appearing and
// even a selection of item 0 must get by without one.
TEST_F(Gallery, WithoutItsCarouselTheGalleryIsEmpty)
{
    ThemeGalleryViewController gallery;
    gallery.loadViewIfNeeded();
    EXPECT_EQ(gallery.numberOfItems(), 0);
    gallery.viewWillAppear();
    // Index 0 is already out of range here because there are no items, so the call must leave the
    // selection unset.
    gallery.collectionViewDidSelectItem(0);
    EXPECT_FALSE(gallery.selectedIndex());
}
