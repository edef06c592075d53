// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Platform/Widgets/Appearance.h"
#include "Platform/Widgets/SystemColors.h"
#include "Platform/Widgets/SystemLog.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace kiteline;
using Template = OVIconSegmentControl::IconTemplate;

namespace {

// Tests a row of icon segments: how clicks change the selection, what the delegate hears, where
// lines, shapes and images are placed, and which colours are drawn. Tests add items to a control
// of known size, so that each segment is 30 points wide, then click through clickAt() or ask the
// control for its geometry. The state lives in the items themselves, each with its own selected
// and enabled flags, and tests change it by editing a copy of the list and handing it back through
// setItems().
class RecordingDelegate : public QObject, public OVIconSegmentControlDelegate
{
public:
    void segmentControlDidChangeSelection(OVIconSegmentControl* control) override
    {
        // Records how many items are selected during the call, which shows whether the control
        // updated its items before it told the delegate.
        heard.append(control->selectedItems().size());
    }
    QList<qsizetype> heard;
};

// A press alone is enough, since the selection changes before any release. The point is in the
// control's own coordinates and goes through toWidget() first.
void clickAt(OVIconSegmentControl& control, QPointF point)
{
    const QPointF local = control.toWidget(point);
    QMouseEvent press(QEvent::MouseButtonPress, local, control.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
}

QList<bool> selection(const OVIconSegmentControl& control)
{
    QList<bool> flags;
    for (const auto& item : control.items())
        flags.append(item.isSelected);
    return flags;
}

// Three segments of 30 points in a control 90 by 24: "solid", "dashed" and "dotted".
void addLineStyles(OVIconSegmentControl& control)
{
    // The width must be 90: the tests' click points and expected rectangles are worked out from
    // segments of 30.
    control.resize(90, 24);
    control.addItem(QStringLiteral("solid"), QStringLiteral("solid"), Template::solidLine);
    control.addItem(QStringLiteral("dashed"), QStringLiteral("dashed"), Template::dashedLine);
    control.addItem(QStringLiteral("dotted"), QStringLiteral("dotted"), Template::dottedLine);
}

}

TEST(OVIconSegmentControl, AddedItemsTakeTheNextIndexAndOnlyTheFirstIsSelected)
{
    OVIconSegmentControl control;
    addLineStyles(control);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control.items().at(i).index, i);
        EXPECT_TRUE(control.items().at(i).enabled);
        EXPECT_EQ(control.segmentRect(control.items().at(i)), QRectF(30 * i, 0, 30, 24));
    }
    EXPECT_EQ(selection(control), QList<bool>({ true, false, false }));
    EXPECT_EQ(control.selectedItem().identifier, QStringLiteral("solid"));
}

TEST(OVIconSegmentControl, ClicksInSingleAndMultipleSelection)
{
    struct Case {
        const char* name;
        bool multiple;
        QList<bool> selectedBefore;
        QList<bool> enabled;
        QList<int> clickedSegments;
        QList<bool> selectedAfter;
        int delegateCalls;
    };
    // With single selection a click goes through the enabled items, selects the clicked one and
    // unselects the rest. Disabled items keep their flag, so a click on one can leave nothing
    // selected, and a disabled selected item can end up beside a newly selected one. The delegate
    // is called once per click unless no item is enabled. With multiple selection the clicked item
    // is flipped if it is enabled: clicks on 1 and 0 turn true, false, false into true, true,
    // false and then false, true, false.
    const Case cases[] = {
        { "single: the selected segment again", false, { true, false, false }, { true, true, true }, { 0 },
            { true, false, false }, 1 },
        { "single: another segment", false, { true, false, false }, { true, true, true }, { 2 },
            { false, false, true }, 1 },
        { "single: a disabled segment unselects every enabled one", false, { true, false, false },
            { true, false, true }, { 1 }, { false, false, false }, 1 },
        { "single: a disabled segment keeps its selection", false, { false, true, false }, { true, false, true },
            { 2 }, { false, true, true }, 1 },
        { "single: all disabled", false, { true, false, false }, { false, false, false }, { 2 },
            { true, false, false }, 0 },
        { "multiple: toggles the clicked segment", true, { true, false, false }, { true, true, true }, { 1, 0 },
            { false, true, false }, 2 },
        { "multiple: a disabled segment changes nothing", true, { true, false, false }, { true, false, true },
            { 1 }, { true, false, false }, 0 },
    };
    for (const Case& c : cases) {
        OVIconSegmentControl control;
        addLineStyles(control);
        control.setAllowsMultiSelection(c.multiple);
        QList<OVIconSegmentControl::Item> items = control.items();
        for (int i = 0; i < 3; ++i) {
            items[i].isSelected = c.selectedBefore.at(i);
            items[i].enabled = c.enabled.at(i);
        }
        control.setItems(items);
        // The delegate is attached after the items are set, so that it hears the clicks and
        // nothing from the preparation.
        RecordingDelegate delegate;
        control.setDelegate(&delegate);
        for (int segment : c.clickedSegments)
            clickAt(control, QPointF(30 * segment + 15, 12));
        EXPECT_EQ(selection(control), c.selectedAfter) << c.name;
        EXPECT_EQ(delegate.heard.size(), c.delegateCalls) << c.name;
    }
}

TEST(OVIconSegmentControl, TheDelegateReadsTheUpdatedItemsAndTheEmptyPlaceholder)
{
    OVIconSegmentControl control;
    addLineStyles(control);
    QList<OVIconSegmentControl::Item> items = control.items();
    items[1].enabled = false;
    control.setItems(items);
    RecordingDelegate delegate;
    control.setDelegate(&delegate);

    clickAt(control, QPointF(45, 12));
    // The click on the disabled middle segment unselected the first one, and the delegate already
    // saw no selected item when it was called.
    ASSERT_EQ(delegate.heard, QList<qsizetype> { 0 });
    const OVIconSegmentControl::Item placeholder = control.selectedItem();
    EXPECT_EQ(placeholder.identifier, QStringLiteral("empty"));
    EXPECT_EQ(placeholder.title, QStringLiteral("Empty"));
    // Index 0 is also that of a real first item, so a caller has to recognise the placeholder by
    // its identifier.
    EXPECT_EQ(placeholder.index, 0);
    EXPECT_FALSE(placeholder.isSelected);
    EXPECT_FALSE(placeholder.enabled);
    EXPECT_FALSE(placeholder.templateIcon);

    // Without a delegate the items still follow the clicks.
    control.setDelegate(nullptr);
    clickAt(control, QPointF(75, 12));
    EXPECT_EQ(control.selectedItem().identifier, QStringLiteral("dotted"));
}

TEST(OVIconSegmentControl, EveryReadOfTheSelectedItemWarnsWithMultipleSelection)
{
    QStringList logged;
    // The sink refers to the local list, so the previous one is put back before the test ends.
    const SystemLogSink previous = setSystemLogSink([&](const QString& message) { logged.append(message); });
    OVIconSegmentControl control;
    addLineStyles(control);
    control.selectedItem();
    EXPECT_TRUE(logged.isEmpty());
    control.setAllowsMultiSelection(true);
    control.selectedItem();
    // The second read matters: a warning given just once per control would leave one message
    // instead of two.
    control.selectedItem();
    setSystemLogSink(previous);
    EXPECT_EQ(logged,
        QStringList(2,
            QStringLiteral(
                "warning: this segment allows multi selection. selectedItem will return only the first selected item!")));
}

TEST(OVIconSegmentControl, DisablingTheControlDisablesEveryItem)
{
    OVIconSegmentControl control;
    addLineStyles(control);
    // The switch is written into every item's own flag, which is what the clicks go by, and
    // switching the control on again sets them all back.
    control.setEnabled(false);
    for (const auto& item : control.items())
        EXPECT_FALSE(item.enabled);
    control.setEnabled(true);
    for (const auto& item : control.items())
        EXPECT_TRUE(item.enabled);
}

TEST(OVIconSegmentControl, LineTemplates)
{
    OVIconSegmentControl control;
    addLineStyles(control);
    const auto& items = control.items();
    // L = 0.43 × 30 = 12.9; the leftmost line starts a point further right.
    EXPECT_EQ(control.lineRect(items.at(0)), QRectF(10, 12, 12, 1));
    // The line starts 9 points into its segment, 30 + 9 = 39, against 10 in the leftmost one. Its
    // width is 12, the whole part of L.
    EXPECT_EQ(control.lineRect(items.at(1)), QRectF(39, 12, 12, 1));

    // Dashes start every 5 points while before the line's end, the last drawn whole past it.
    const QList<QRectF> dashes { QRectF(39, 12, 4, 1), QRectF(44, 12, 4, 1), QRectF(49, 12, 4, 1) };
    // The line ends at 39 + 12 = 51, so a dash may still start at 49 and reach to 53, while one at
    // 54 is left out.
    EXPECT_EQ(control.templateGeometry(items.at(1)).fills, dashes);
    const auto dots = control.templateGeometry(items.at(2)).fills;
    // The dots start 2 points apart from 60 + 9 = 69 while before 81: 69, 71, 73, 75, 77 and 79.
    ASSERT_EQ(dots.size(), 6);
    EXPECT_EQ(dots.first(), QRectF(69, 12, 1, 1));
    EXPECT_EQ(dots.last(), QRectF(79, 12, 1, 1));
    EXPECT_EQ(control.templateGeometry(items.at(0)).fills, QList<QRectF> { QRectF(10, 12, 12, 1) });
}

TEST(OVIconSegmentControl, ShapeTemplates)
{
    OVIconSegmentControl control;
    control.resize(150, 24);
    for (const auto& [name, icon] : { std::pair { "underline", Template::underline }, { "rect", Template::rect },
             { "roundedRect", Template::roundedRect }, { "ellipse", Template::oval }, { "cloud", Template::cloud } })
        control.addItem(QString::fromLatin1(name), QString::fromLatin1(name), icon);
    const auto& items = control.items();
    // Five segments in 150 points are again 30 wide, so a shape 14 wide has 8 points on either
    // side of it.
    EXPECT_EQ(control.templateGeometry(items.at(0)).fills, QList<QRectF> { QRectF(8, 4, 14, 2) });
    EXPECT_EQ(control.templateGeometry(items.at(1)).frame, QRectF(38, 4, 14, 16));
    // The rounded rectangle and the oval start on half points, 60 + 8.5 and 90 + 8.5. A stroke one
    // point wide is centred on its path, so from there it covers whole pixels instead of blurring
    // over two.
    EXPECT_EQ(control.templateGeometry(items.at(2)).roundedRect, QRectF(68.5, 4.5, 14, 15));
    EXPECT_EQ(control.templateGeometry(items.at(3)).oval, QRectF(98.5, 4.5, 14, 15));
    // The cloud has none of the four kinds of geometry, so code that reads a template's geometry
    // must cope with an empty result.
    const auto cloud = control.templateGeometry(items.at(4));
    EXPECT_TRUE(cloud.fills.isEmpty() && !cloud.frame && !cloud.roundedRect && !cloud.oval);
}

TEST(OVIconSegmentControl, ImagesStretchWhenTheyFitAndAreSquaredWhenTheyDoNot)
{
    OVIconSegmentControl control;
    control.resize(60, 24);
    // The images' pixels are left unset, because just their sizes count here.
    QImage small(10, 10, QImage::Format_ARGB32);
    QImage large(40, 40, QImage::Format_ARGB32);
    control.addItem(QStringLiteral("small"), QStringLiteral("small"), std::nullopt, small);
    control.addItem(QStringLiteral("large"), QStringLiteral("large"), std::nullopt, large);
    // 10 by 10 fits into the segment of 30 by 24, so the image is stretched over all of it,
    // without keeping its proportions.
    EXPECT_EQ(control.imageRect(control.items().at(0)), QRectF(0, 0, 30, 24));
    // 40 by 40 does not fit, so it gets a square as high as the control, centred in the second
    // segment: 30 + (30 - 24) / 2 = 33.
    EXPECT_EQ(control.imageRect(control.items().at(1)), QRectF(33, 0, 24, 24));
}

TEST(OVIconSegmentControl, ToolTipsAreTheTitlesOfTheNarrowedSegments)
{
    OVIconSegmentControl control;
    addLineStyles(control);
    EXPECT_EQ(control.toolTip(QPointF(45, 12)), QStringLiteral("dashed"));
    // The second segment starts at 30 and is narrowed by 2, so 32 is the first point that answers.
    EXPECT_EQ(control.toolTip(QPointF(32, 3)), QStringLiteral("dashed"));
    EXPECT_EQ(control.toolTip(QPointF(31, 12)), QString()) << "within 2 points of the segment's edge";
    EXPECT_EQ(control.toolTip(QPointF(1, 12)), QString());
}

TEST(OVIconSegmentControl, DrawsTheSelectionInTheAccentAndFollowsTheAppearance)
{
    QWidget window;
    auto* control = new OVIconSegmentControl(&window);
    control->resize(90, 24);
    // This item has neither template nor image, so the selected segment shows its plain fill at
    // the sampled points.
    control->addItem(QStringLiteral("d"), QStringLiteral("dashed"));
    control->addItem(QStringLiteral("r"), QStringLiteral("rect"), Template::rect);
    control->addItem(QStringLiteral("s"), QStringLiteral("solid"), Template::solidLine);

    const QColor accent = SystemColors::controlAccentColor(control);
    QImage image = control->grab().toImage();
    // The selected leftmost segment is accent at the bottom, brighter towards the top.
    const QColor low = image.pixelColor(5, 21);
    // The fill is a gradient, so the hue is compared with the accent's and not the whole colour.
    EXPECT_NEAR(low.hueF(), accent.hueF(), 0.02);
    EXPECT_GT(image.pixelColor(5, 3).valueF(), low.valueF());
    // Row 3 lies just above the rect icon, which leaves 4 points free at the top, so this pixel
    // shows the bare face of an unselected segment.
    EXPECT_EQ(image.pixelColor(45, 3), QColor(Qt::white)) << "the light face";
    EXPECT_EQ(image.pixelColor(70, 11), QColor(Qt::black)) << "the unselected line in black (its row 12 from the bottom)";

    // Disabled: the selection keeps its fill; the unselected icon greys.
    control->setEnabled(false);
    image = control->grab().toImage();
    EXPECT_NEAR(image.pixelColor(5, 21).hueF(), accent.hueF(), 0.02);
    EXPECT_NE(image.pixelColor(70, 11), QColor(Qt::black));

    control->setEnabled(true);
    // The appearance is set on the window and not on the control, which has to pick it up from
    // there when it draws.
    setWindowAppearance(&window, Appearance::dark);
    image = control->grab().toImage();
    const QColor face = image.pixelColor(45, 3);
    EXPECT_NEAR(face.valueF(), 0.42, 0.01) << "the dark blue-grey face";
    EXPECT_GT(face.blue(), face.red());
    EXPECT_EQ(image.pixelColor(70, 11), QColor(Qt::white)) << "unselected icons are white";
}
