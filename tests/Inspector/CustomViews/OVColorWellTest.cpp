// test-label: app
// test-widgets
// test-lock: focus
#include "Inspector/CustomViews/OVColorWell.h"
#include "Graphics/Color+Brightness.h"
#include "Inspector/CustomViews/OVColorWellSwatchViewController.h"
#include "Inspector/CustomViews/OVSwatchCell.h"
#include "Platform/Widgets/Appearance.h"
#include "Platform/Widgets/ColorPanel.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Tests the colour well in a small document window, from its popover of swatches to its coupling
// with the shared colour panel, and the swatch grid's colours and frames on their own. Presses go
// through pressAt() in the well's unflipped coordinates, and colours that the user picks come back
// through the recording delegate as reports marked final or not. The panel is shared between
// tests, so the fixture closes it after each one. Coupling depends on keyboard focus, which is why
// the fixture also makes its window the active one.
struct Report {
    Color color;
    bool isFinal;
};

class RecordingDelegate : public QObject, public OVColorWellDelegate
{
public:
    // Checks the well's state during the call as well as recording it, so a well that told its
    // delegate first and stored the colour afterwards would fail here in any test that produces a
    // report.
    void colorWell(OVColorWell* well, const Color& color, bool isFinal) override
    {
        EXPECT_EQ(well->selectedColor(), color) << "the well has stored the colour before it tells";
        EXPECT_EQ(well->selectedColorIsFinalColor(), isFinal);
        reports.append(Report { color, isFinal });
    }
    QList<Report> reports;
};

// Dereferences the components without a check, so the colour must be one that converts to device
// HSB.
double brightnessOf(const Color& color) { return deviceHSBComponents(color)->brightness; }

// A document window: a text field and a well 80 by 24, with the window's command router.
class OVColorWellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        well = new OVColorWell;
        well->setFixedSize(80, 24);
        layout->addWidget(field);
        layout->addWidget(well);
        new WindowCommandRouter(&window);
        well->setDelegate(&delegate);
        window.show();
        // QApplication::focusWidget() gives a widget in the active window, so the tests of the
        // focus need this window to be active.
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override
    {
        // The panel outlives the fixture's window. It is closed here while the well and the
        // delegate still exist, and a test that did not use the panel does not ask for it.
        if (ColorPanel::exists())
            ColorPanel::shared().close();
    }

    // A press at a point of the well's own, unflipped coordinates, as a real press arrives.
    void pressAt(QPointF point)
    {
        QTest::mouseClick(well, Qt::LeftButton, Qt::NoModifier, well->toWidget(point).toPoint());
    }

    QWidget window;
    QLineEdit* field = nullptr;
    OVColorWell* well = nullptr;
    RecordingDelegate delegate;
};

}

TEST_F(OVColorWellTest, StartsWithItsDefaults)
{
    EXPECT_EQ(well->selectedColor(), colorWithDeviceHue(0.61, 0.69, 0.80));
    EXPECT_FALSE(well->isActive());
    EXPECT_FALSE(well->selectedColorIsFinalColor());
    EXPECT_EQ(well->swatchPopOver(), nullptr);
    // White is appended to the three colours, which makes four seed colours and so four columns in
    // the grid.
    EXPECT_EQ(well->swatchPaletteSeed(), appendingWhiteColor({ Color::red(), Color::calibratedRGB(0, 1, 0),
                                              Color::calibratedRGB(0, 0, 1) }));
    // With a width of 80 the button starts at 80 - 24 = 56, while the colour area reaches to 80 -
    // 16 = 64. The 8 points between belong to both, and a press there goes to the popover.
    EXPECT_EQ(well->panelButtonRect(), QRectF(56, 1, 24, 22));
    EXPECT_EQ(well->colorAreaHitRect(), QRectF(0, 0, 64, 24));
}

TEST_F(OVColorWellTest, TheLeftPartOfTheButtonTogglesThePopoverAndTheRestCouplesThePanel)
{
    pressAt(QPointF(60, 12)); // between W − 24 and W − 16
    ASSERT_NE(well->swatchPopOver(), nullptr);
    EXPECT_TRUE(well->swatchPopOver()->isShown());
    EXPECT_FALSE(well->isActive());

    well->swatchPopOver()->close();
    // 70 is past the colour area's end at 64, so this press falls to the button alone.
    pressAt(QPointF(70, 12));
    EXPECT_TRUE(well->isActive());
    EXPECT_TRUE(ColorPanel::shared().isVisible());
    // Comparing the 8-bit rgb() values keeps rounding in the panel's colour out of the check.
    EXPECT_EQ(deviceColor(ColorPanel::shared().color()).toQColor().rgb(), well->selectedColor().toQColor().rgb());

    // A second press on the button closes the panel, which ends the coupling.
    pressAt(QPointF(70, 12));
    EXPECT_FALSE(ColorPanel::shared().isVisible());
    EXPECT_FALSE(well->isActive());
}

TEST_F(OVColorWellTest, ThePopoverIsKeptWhileClosedAndDroppedByAPick)
{
    pressAt(QPointF(20, 12));
    // A QPointer turns null when its object is deleted, so the test can tell a popover that the
    // well has let go of from one that is really gone.
    QPointer<Popover> popover = well->swatchPopOver();
    ASSERT_TRUE(popover && popover->isShown());
    const QList<OVSwatchCell*> cells = popover->contentView()->findChildren<OVSwatchCell*>();
    // Five rows of four. The cells come in row order, so a cell's index is row × 4 + column and
    // index 8 opens the third row.
    ASSERT_EQ(cells.size(), 20);

    well->toggleSwatchPopover();
    EXPECT_FALSE(popover->isShown());
    well->toggleSwatchPopover();
    EXPECT_EQ(well->swatchPopOver(), popover);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->contentView()->findChildren<OVSwatchCell*>(), cells) << "the same grid again";

    // The first cell of the third row: the seed's red at three quarters of its brightness.
    OVSwatchCell* cell = cells.at(8);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(well->swatchPopOver(), nullptr);
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_EQ(delegate.reports.at(0).color, colorWithDeviceHue(0.0, 1.0, 0.75));
    EXPECT_TRUE(delegate.reports.at(0).isFinal);
    // Deferred deletes wait for an event loop, which the test does not run, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull());
}

TEST_F(OVColorWellTest, ThePressThatClosesThePopoverDoesNotReopenIt)
{
    pressAt(QPointF(20, 12));
    ASSERT_TRUE(well->swatchPopOver()->isShown());
    // The popover has to be the active popup for the next press to count as one outside it, the
    // kind that closes a popup by itself.
    ASSERT_EQ(QApplication::activePopupWidget(), well->swatchPopOver()->window());
    pressAt(QPointF(20, 12));
    // Lets events still in the queue arrive, so that a late reopening would show up in the next
    // check. The third press then shows that just the closing press is swallowed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(well->swatchPopOver()->isShown());
    pressAt(QPointF(20, 12));
    EXPECT_TRUE(well->swatchPopOver()->isShown());
}

TEST_F(OVColorWellTest, AssigningASeedDropsThePopover)
{
    well->toggleSwatchPopover();
    ASSERT_NE(well->swatchPopOver(), nullptr);
    well->setSwatchPaletteSeed(appendingWhiteColor({ Color::orange() }));
    EXPECT_EQ(well->swatchPopOver(), nullptr);
    well->toggleSwatchPopover();
    // Orange and white give two columns of five rows.
    EXPECT_EQ(well->swatchPopOver()->contentView()->findChildren<OVSwatchCell*>().size(), 10);
}

TEST(OVColorWellSwatchGrid, TheDefaultSeedGivesFiveRowsOfFourEndingInAGreyRamp)
{
    OVColorWell well;
    const QList<Color> colors = OVColorWellSwatchViewController::swatchColors(well.swatchPaletteSeed());
    ASSERT_EQ(colors.size(), 20);
    // The coloured columns stay at full brightness for two rows and then fall by a quarter a row.
    // The white column falls from the second row on, so it reaches black in the last row while the
    // colours are still at 0.25.
    const double rows[] = { 1.0, 1.0, 0.75, 0.5, 0.25 };
    const double ramp[] = { 1.0, 0.75, 0.5, 0.25, 0.0 };
    const double hues[] = { 0.0, 1.0 / 3, 2.0 / 3 };
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            const DeviceHSBA hsb = *deviceHSBComponents(colors.at(row * 4 + column));
            EXPECT_NEAR(hsb.brightness, rows[row], 1e-12) << row << "," << column;
            EXPECT_NEAR(hsb.hue, hues[column], 1e-12);
            EXPECT_NEAR(hsb.saturation, 1.0, 1e-12);
        }
        const Color grey = colors.at(row * 4 + 3);
        EXPECT_NEAR(brightnessOf(grey), ramp[row], 1e-12) << row;
        EXPECT_NEAR(deviceHSBComponents(grey)->saturation, 0.0, 1e-12);
    }

    // Row 0 at the top: margin 10, cells of 150 / 4 by 110 / 5, each inset by 2.
    const QList<QRectF> frames = OVColorWellSwatchViewController::swatchFrames(QSizeF(170, 130), 4);
    // A cell is 37.5 by 22, which the inset leaves at 33.5 by 18. The y axis points up, so the top
    // row starts at 10 + 4 × 22 + 2 = 100 and the bottom row at 12; the fourth column starts at 10
    // + 3 × 37.5 + 2 = 124.5.
    ASSERT_EQ(frames.size(), 20);
    EXPECT_EQ(frames.first(), QRectF(12, 100, 33.5, 18));
    EXPECT_EQ(frames.at(3), QRectF(124.5, 100, 33.5, 18));
    EXPECT_EQ(frames.last(), QRectF(124.5, 12, 33.5, 18));
}

TEST(OVColorWellSwatchGrid, AOneColourSeedIsTheGreyRamp)
{
    // The last column is the grey ramp. A lone seed colour stands in that column, so its hue and
    // brightness leave no trace: red, white and a blue all give 1, 0.75, 0.5, 0.25 and 0.
    for (const Color& seed : { Color::red(), Color::white(), Color::sRGB(0.2, 0.4, 0.9) }) {
        const QList<Color> colors = OVColorWellSwatchViewController::swatchColors({ seed });
        ASSERT_EQ(colors.size(), 5);
        for (int row = 0; row < 5; ++row) {
            EXPECT_NEAR(brightnessOf(colors.at(row)), 1.0 - 0.25 * row, 1e-12);
            EXPECT_NEAR(deviceHSBComponents(colors.at(row))->saturation, 0.0, 1e-12);
        }
    }
    // Without columns there is no cell width to divide the 150 points into, so both functions must
    // return early with an empty list.
    EXPECT_TRUE(OVColorWellSwatchViewController::swatchColors({}).isEmpty());
    EXPECT_TRUE(OVColorWellSwatchViewController::swatchFrames(QSizeF(170, 130), 0).isEmpty());
}

TEST(OVColorWellSwatchGrid, AControllerWithoutAnOwnerShowsAnEmptyGridAndIgnoresPicks)
{
    OVColorWellSwatchViewController controller;
    controller.view();
    EXPECT_TRUE(controller.swatchCells().isEmpty());
    OVSwatchCell cell;
    // There is no owner to report to, and the cell is not one of the controller's; the test passes
    // if the call simply returns.
    controller.swatchCellWasPicked(&cell);
}

TEST_F(OVColorWellTest, CouplingFollowsThePanelAndEndsOnRelease)
{
    pressAt(QPointF(70, 12));
    ASSERT_TRUE(well->isActive());
    // The press has to leave the focus on the well, because the panel's changes travel from the
    // focused widget and the coupling ends when the focus moves away.
    ASSERT_EQ(QApplication::focusWidget(), well);
    QColorDialog* dialog = ColorPanel::shared().dialog();

    // A drag in the panel: changes with the button held are not final.
    QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    dialog->setCurrentColor(QColor(200, 40, 10));
    dialog->setCurrentColor(QColor(210, 50, 20));
    // setCurrentColor() emits the dialog's change signal just as a user's choice does, so the two
    // calls stand for two steps of one drag and give one report each.
    ASSERT_EQ(delegate.reports.size(), 2);
    EXPECT_FALSE(delegate.reports.at(0).isFinal);
    EXPECT_FALSE(delegate.reports.at(1).isFinal);
    EXPECT_FALSE(well->selectedColorIsFinalColor());
    EXPECT_EQ(well->selectedColor(), deviceColor(QColor(210, 50, 20)));

    // Letting go sends the colour once more, final.
    QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(delegate.reports.size(), 3);
    EXPECT_TRUE(delegate.reports.at(2).isFinal);
    EXPECT_EQ(delegate.reports.at(2).color, deviceColor(QColor(210, 50, 20)));
    EXPECT_TRUE(well->selectedColorIsFinalColor());

    // A typed change, no button held: final at once.
    dialog->setCurrentColor(QColor(0, 0, 255));
    EXPECT_TRUE(delegate.reports.last().isFinal);
    // Two from the drag, one from the release and one from the typed change.
    EXPECT_EQ(delegate.reports.size(), 4);
}

TEST_F(OVColorWellTest, TheOwnersColourMovesTheCoupledPanelUnlessItShowsItAlready)
{
    pressAt(QPointF(70, 12));
    QColorDialog* dialog = ColorPanel::shared().dialog();
    int panelChanges = 0;
    QObject::connect(dialog, &QColorDialog::currentColorChanged, &window, [&] { ++panelChanges; });

    well->setSelectedColor(Color::sRGB(0.0, 0.5, 1.0));
    EXPECT_EQ(panelChanges, 1);
    EXPECT_EQ(ColorPanel::shared().color().rgb(), QColor::fromRgbF(0.0f, 0.5f, 1.0f).rgb());
    // Hands the well the colour that the panel already shows. If the well passed it on regardless,
    // the count would rise to 2, and panel and well could go on setting each other.
    well->setSelectedColor(deviceColor(ColorPanel::shared().color()));
    EXPECT_EQ(panelChanges, 1);
    EXPECT_TRUE(delegate.reports.isEmpty()) << "the owner's colour is not reported back";

    // A pick while coupled moves the panel and is final.
    well->toggleSwatchPopover();
    QTest::mouseClick(well->swatchPopOver()->contentView()->findChildren<OVSwatchCell*>().at(0), Qt::LeftButton);
    EXPECT_EQ(ColorPanel::shared().color().rgb(), colorWithDeviceHue(0, 1, 1).toQColor().rgb());
    // Moving the panel makes it announce a change of its own. A single report shows that the pick
    // is not told a second time when that change comes back to the well.
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_TRUE(delegate.reports.at(0).isFinal);
}

TEST_F(OVColorWellTest, AWindowSwitchKeepsTheCouplingAndAFocusChangeEndsIt)
{
    pressAt(QPointF(70, 12));
    ASSERT_TRUE(well->isActive());
    QWidget other;
    other.show();
    // Switching windows also takes the focus from the well, but Qt gives it a different reason
    // from a move of the focus inside the window, and that difference decides whether the coupling
    // survives.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(well->isActive()) << "going to another window and back";

    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(well->isActive());
    // The panel's changes now reach the field's chain, not the well.
    ColorPanel::shared().dialog()->setCurrentColor(QColor(1, 2, 3));
    EXPECT_TRUE(delegate.reports.isEmpty());
}

TEST_F(OVColorWellTest, ChangesFromAnythingButThePanelAreIgnored)
{
    const Color before = well->selectedColor();
    // Neither sender is the panel: the first is a control in the same window, the second is no
    // sender at all.
    well->changeColor(Sender { .kind = Sender::Kind::control, .object = field });
    well->changeColor(Sender::none());
    EXPECT_EQ(well->selectedColor(), before);
    EXPECT_TRUE(delegate.reports.isEmpty());
}

TEST_F(OVColorWellTest, ADisabledWellIgnoresClicksAndDrawsInGrey)
{
    well->setSelectedColor(Color::sRGB(1.0, 0.0, 0.0));
    const QColor red = well->grab().toImage().pixelColor(20, 12);
    EXPECT_EQ(red, QColor(255, 0, 0));

    well->setEnabled(false);
    // One press in the colour area and one on the button, so that both the popover and the panel
    // are covered.
    pressAt(QPointF(20, 12));
    pressAt(QPointF(70, 12));
    EXPECT_EQ(well->swatchPopOver(), nullptr);
    EXPECT_FALSE(well->isActive());
    const QColor grey = well->grab().toImage().pixelColor(20, 12);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    // qGray() weighs the channels 11, 16 and 5 out of 32, so pure red becomes 255 × 11 / 32, which
    // is 87.
    EXPECT_EQ(grey.red(), qGray(qRgb(255, 0, 0)));

    well->setEnabled(true);
    EXPECT_EQ(well->grab().toImage().pixelColor(20, 12), QColor(255, 0, 0));
}

TEST_F(OVColorWellTest, TheDarkAppearanceHasAFlatBackgroundAndABlueGreyButton)
{
    setWindowAppearance(&window, Appearance::dark);
    const OVColorWell::DrawingColors colors = well->drawingColors();
    EXPECT_EQ(colors.backgroundTop, colors.backgroundBottom);
    EXPECT_NEAR(colors.backgroundTop.valueF(), 0.29, 0.005);
    const QImage image = well->grab().toImage();
    const QColor button = image.pixelColor(62, 6);
    const QColor blueGrey = colorWithDeviceHue(0.61, 0.06, 0.19).toQColor();
    EXPECT_NEAR(button.red(), blueGrey.red(), 1);
    EXPECT_NEAR(button.green(), blueGrey.green(), 1);
    EXPECT_NEAR(button.blue(), blueGrey.blue(), 1);
    // At brightness 0.19 and saturation 0.06, blue exceeds red by about 3 of 255. That is little
    // more than the tolerance above, so the tint gets a check of its own.
    EXPECT_GT(button.blue(), button.red());
    const QColor rim = image.pixelColor(40, 0);
    EXPECT_NEAR(rim.valueF(), 0.29, 0.01);
}
