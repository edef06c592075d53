// test-widgets
// test-lock: focus
#include "EditorWindow/EditorWindowTestSupport.h"
#include "Inspector/CustomViews/OVColorWell.h"
#include "Inspector/InspectorBarController.h"
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"
#include "Platform/Widgets/Popover.h"

#include <QPushButton>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Adds access to the node style inspector inside a whole editor window, so that its buttons act
// through the window's own controllers.
class NodeStyleInspectorInWindowTest : public EditorWindowFixture
{
protected:
    NodeStyleInspector* inspector()
    {
        InspectorBarController* bar = cvc()->inspectorBarController();
        // Switches the sidebar first, so the inspector returned is the one on show. EXPECT is used
        // because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(send(QStringLiteral("switchSidebarInspector:"), 0));
        return bar->nodeStyleInspector();
    }
};

TEST_F(NodeStyleInspectorInWindowTest, ResetButtonsReachTheCanvasController)
{
    select({ stored(a) });
    NodeStyleInspector* style = inspector();
    ASSERT_EQ(cvc()->inspectorBarController()->currentInspector(), style);
    // Copied before the edit, as the colour the reset has to bring back.
    const Color themeFill = stored(a).style.fillColor;

    // The well's state is set before its callback is called by hand, as a finished pick would
    // leave it.
    style->fillColorWell->setSelectedColor(Color::red());
    style->fillColorWell->setSelectedColorIsFinalColor(true);
    style->colorWell(style->fillColorWell, Color::red(), true);
    RunLoop::drain();
    ASSERT_EQ(stored(a).style.fillColor, Color::red());
    EXPECT_EQ(style->fillColorWell->selectedColor(), Color::red()) << "the inspector followed the commit";

    QTest::mouseClick(style->resetNodeColorsButton, Qt::LeftButton);
    RunLoop::drain();
    EXPECT_EQ(undo().undoText(), QStringLiteral("Reset Node Colors"));
    EXPECT_EQ(stored(a).style.fillColor, themeFill);

    // Gives the style reset a border width to move away from.
    style->maxBorderThicknessAction();
    RunLoop::drain();
    QTest::mouseClick(style->resetNodeStyleButton, Qt::LeftButton);
    RunLoop::drain();
    EXPECT_EQ(undo().undoText(), QStringLiteral("Reset Node Style"));
    EXPECT_NE(stored(a).style.borderWidth, StrokeThickness::thickest);
}

}
