// test-label: canvas
// test-widgets
#include "Views/OVVisualEffectView.h"

#include <gtest/gtest.h>

namespace kiteline {
namespace {

TEST(OVVisualEffectView, PlacingTheViewInAParentGivesItTheSidebarMaterial)
{
    OVVisualEffectView view;
    EXPECT_EQ(view.material(), OVVisualEffectView::Material::sidebar);
    view.setMaterial(OVVisualEffectView::Material::menu);
    QWidget parent;
    view.setParent(&parent);
    EXPECT_EQ(view.material(), OVVisualEffectView::Material::sidebar);
    view.setMaterial(OVVisualEffectView::Material::popover);
    view.setParent(nullptr);
    EXPECT_EQ(view.material(), OVVisualEffectView::Material::sidebar);

    // The sidebar sets itself off from the window by a shade, and paints what it says.
    view.resize(20, 20);
    EXPECT_NE(view.materialColor(), view.palette().color(QPalette::Window));
    EXPECT_EQ(view.grab().toImage().pixelColor(10, 10).rgb(), view.materialColor().rgb());
}

}
}
