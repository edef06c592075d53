// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVVerticalTabBar.h"
#include "Platform/Values/ColorAssets.h"
#include "Platform/Widgets/SymbolImage.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Stands in for the owner of the bar and keeps the identifiers in the order they arrive, repeats
// included, so tests can check both how often and with what the bar reported.
class RecordingDelegate : public QObject, public OVVerticalTabBarDelegate
{
public:
    void verticalTabBarDidSelectItem(const QString& identifier) override { chosen.append(identifier); }
    QStringList chosen;
};

// A press at a point of the bar's own, unflipped coordinates.
void pressAt(OVVerticalTabBar& bar, QPointF point)
{
    // Cell rectangles count y upwards from the bottom while Qt events count it downwards from the
    // top, so the point is converted before the event is built.
    const QPointF local = bar.toWidget(point);
    QMouseEvent press(QEvent::MouseButtonPress, local, bar.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    // sendEvent() delivers synchronously, so selection and delegate calls can be checked as soon
    // as this returns.
    QApplication::sendEvent(&bar, &press);
}

const QColor divider(255, 0, 0);

std::shared_ptr<const ColorAssets> redDividers()
{
    return ColorAssets::make({ { QStringLiteral("tabBarDividerColor"), { divider, divider } } });
}

// Supplies a bar of 40 by 400 with two items, which gives square cells of 40 and leaves the lower
// 320 points empty.
class OVVerticalTabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.resize(40, 400);
        bar.addItem(QStringLiteral("style"), QStringLiteral("Style"));
        bar.addItem(QStringLiteral("content"), QStringLiteral("content"));
        // Set after the items were added, so the recorder starts empty whatever adding items might
        // report. AddingAnItemNeitherSelectsNorTells covers an item added later.
        bar.setDelegate(&delegate);
    }

    OVVerticalTabBar bar;
    RecordingDelegate delegate;
};

}

TEST_F(OVVerticalTabBarTest, CellsRunFromTheTopAndTheLeftRailStopsAtTheLowestCell)
{
    // A cell starts at height - 40 * (index + 1): 400 - 40 = 360 for item 0 and 400 - 80 = 320 for
    // item 1.
    EXPECT_EQ(bar.cellRect(0), QRectF(0, 360, 40, 40));
    EXPECT_EQ(bar.cellRect(1), QRectF(0, 320, 40, 40));
    EXPECT_EQ(bar.items().at(0).index, 0);
    EXPECT_EQ(bar.items().at(1).index, 1);

    // Item 1 first (highest index), with its left line; the selected item 0 without one.
    const QList<QRectF> expected { QRectF(0, 320, 40, 1), QRectF(0, 320, 1, 40), QRectF(0, 360, 40, 1),
        QRectF(0, 0, 1, 320) };
    // The order of the list matters in this comparison. The last entry is the rail that fills the
    // left edge from the bottom up to 320, where the lowest cell begins.
    EXPECT_EQ(bar.dividerRects(), expected);

    OVVerticalTabBar empty;
    empty.resize(40, 400);
    // Without cells nothing shortens the rail, so it covers the full height.
    EXPECT_EQ(empty.dividerRects(), QList<QRectF> { QRectF(0, 0, 1, 400) });
}

TEST_F(OVVerticalTabBarTest, AddingAnItemNeitherSelectsNorTells)
{
    bar.addItem(QStringLiteral("third"), QStringLiteral("Third"));
    EXPECT_EQ(bar.items().at(2).index, 2);
    // Index 0 is the selection the bar starts with. It was never chosen through
    // selectItemAtIndex(), which is why the delegate has heard nothing.
    EXPECT_EQ(bar.selectedItemIndex(), 0);
    EXPECT_TRUE(delegate.chosen.isEmpty());
}

TEST_F(OVVerticalTabBarTest, OutOfRangeSelectionIsLoggedAndIgnored)
{
    // Moves the selection off its initial 0, so that a rejected call which reset it would be
    // noticed.
    bar.selectItemAtIndex(1);
    // With two items the valid indexes are 0 and 1, so 2 and -1 are the nearest values outside on
    // either side.
    for (int position : { 2, -1 }) {
        testing::internal::CaptureStdout();
        bar.selectItemAtIndex(position);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string message
            = "selectItemAtIndex(_:) - can not select item with index " + std::to_string(position)
            + " because it is out of bounds!";
        // The log line carries the source file name and a colon before the message; what follows
        // the colon is left open so the test survives edits to that source.
        EXPECT_NE(out.find("OVVerticalTabBar.cpp:"), std::string::npos) << out;
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(bar.selectedItemIndex(), 1);
    }
    // The single entry comes from the valid selection above. The two rejected calls did not reach
    // the delegate.
    EXPECT_EQ(delegate.chosen, QStringList { QStringLiteral("content") });
}

TEST_F(OVVerticalTabBarTest, SelectingTellsTheDelegateEveryTime)
{
    bar.selectItemAtIndex(1);
    bar.selectItemAtIndex(1);
    EXPECT_EQ(bar.selectedItemIndex(), 1);
    EXPECT_EQ(delegate.chosen, QStringList({ QStringLiteral("content"), QStringLiteral("content") }));
}

TEST_F(OVVerticalTabBarTest, PressesSelectTheCellUnderThePointer)
{
    // 330 lies between 320 and 360, which is the cell of item 1. The second press hits the cell
    // that is already selected and is still reported.
    pressAt(bar, QPointF(20, 330));
    pressAt(bar, QPointF(20, 330));
    EXPECT_EQ(bar.selectedItemIndex(), 1);
    EXPECT_EQ(delegate.chosen, QStringList({ QStringLiteral("content"), QStringLiteral("content") }));

    // Below every cell, and on the lower edge of the lowest cell's neighbour below: nothing.
    pressAt(bar, QPointF(20, 100));
    // Half a point under the lower edge of item 1 at 320, so this lands in the empty area.
    pressAt(bar, QPointF(20, 319.5));
    EXPECT_EQ(delegate.chosen.size(), 2);

    // The bottom edge belongs to the cell, its top edge to the cell above.
    pressAt(bar, QPointF(0, 360));
    // 360 is both the top of item 1 and the bottom of item 0; a cell owns its lower edge, so the
    // press goes to item 0.
    EXPECT_EQ(delegate.chosen.last(), QStringLiteral("style"));
}

TEST_F(OVVerticalTabBarTest, LettersAndToolTips)
{
    struct Case {
        const char* title;
        const char* letter;
    };
    // The letter is the first user-perceived character in upper case, not the first code unit: a
    // sharp s becomes the two letters SS, and an e followed by a combining accent keeps the
    // accent. An empty title gives an empty letter.
    for (const Case& c : { Case { "content", "C" }, Case { "Style", "S" }, Case { "", "" },
             Case { "\xc3\x9f" "eite", "SS" }, Case { "e\xcc\x81tude", "E\xcc\x81" } })
        EXPECT_EQ(OVVerticalTabBar::letter(QString::fromUtf8(c.title)), QString::fromUtf8(c.letter)) << c.title;

    // The points probe the half-open cell bounds: y 399 is inside item 0, x 39 and y 320 are still
    // inside item 1, while y 319 and x 40 are just outside.
    EXPECT_EQ(bar.toolTip(QPointF(5, 399)), QStringLiteral("Style"));
    EXPECT_EQ(bar.toolTip(QPointF(39, 320)), QStringLiteral("content"));
    EXPECT_EQ(bar.toolTip(QPointF(20, 319)), std::nullopt);
    EXPECT_EQ(bar.toolTip(QPointF(40, 330)), std::nullopt);
}

TEST_F(OVVerticalTabBarTest, DrawsDividersOnlyWhereTheCellIsNotSelected)
{
    ScopedColorAssets assets(redDividers());
    // The third item has a picture, so its cell draws that instead of a letter. It occupies widget
    // rows 80 to 119.
    bar.addItem(QStringLiteral("image"), QStringLiteral("Image"),
        symbolImage(QStringLiteral("paintbrush"), QSizeF(36, 36)));
    const QImage image = bar.grab().toImage();
    // Widget rows: item 0 spans rows 0..39 (its bottom line in row 39), item 1 rows 40..79.
    EXPECT_NE(image.pixelColor(0, 20), divider) << "the selected cell has no left line";
    EXPECT_EQ(image.pixelColor(0, 60), divider);
    // Column 20 is clear of the left edge, so a hit here can come from the horizontal line but not
    // from the rail or a cell's left line.
    EXPECT_EQ(image.pixelColor(20, 39), divider);
    EXPECT_EQ(image.pixelColor(20, 79), divider);
    EXPECT_EQ(image.pixelColor(0, 300), divider) << "the rail runs to the bottom";

    // The image cell shows the symbol in dark grey, inset 6 points from the cell's edges.
    bool tinted = false;
    // Rows 80 to 119 less 6 on both sides leave 86 to 113, and columns 0 to 39 leave 6 to 33. The
    // loops stop at the first matching pixel.
    for (int y = 86; y < 114 && !tinted; ++y)
        for (int x = 6; x < 34 && !tinted; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Requires full opacity because the blended edges of the symbol have other values. The
            // tolerance of 1 around 85 absorbs rounding in the colour conversion.
            tinted = pixel.alpha() == 255 && qAbs(pixel.red() - 85) <= 1 && pixel.red() == pixel.blue();
        }
    EXPECT_TRUE(tinted);
}

TEST_F(OVVerticalTabBarTest, WithoutTheNamedColourNoDividerIsDrawn)
{
    ScopedColorAssets assets(ColorAssets::make({}));
    const QImage image = bar.grab().toImage();
    // One point each on a cell's left line, a cell's bottom line and the rail, all of which are
    // red in the test above when the colour is defined.
    for (QPoint p : { QPoint(0, 60), QPoint(20, 39), QPoint(0, 300) })
        EXPECT_NE(image.pixelColor(p), divider) << p.x() << "," << p.y();
}
