// test-widgets
#include "Inspector/InspectorViews/CheatSheetInspector/CheatSheetInspector.h"
#include "Inspector/InspectorTestSupport.h"
#include "Platform/Widgets/HtmlView.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

using CheatSheetInspectorTest = InspectorFixture;

// Repeated show and hide calls must keep the registration balanced: listed once after two shows,
// gone after a single hide.
TEST_F(CheatSheetInspectorTest, ListensOnlyWhileShownAndLeavesItsPageAlone)
{
    CheatSheetInspector inspector;
    inspector.setDocument(&document);
    // The page is kept from before the first show, so a reload or a change on showing would be
    // noticed as well.
    const QString page = inspector.webView()->toPlainText();
    EXPECT_TRUE(page.contains(QStringLiteral("Keyboard Shortcuts")));
    for (int round = 0; round < 3; ++round) {
        inspector.inspectorDidShow();
        inspector.inspectorDidShow();
        EXPECT_EQ(document.eventListeners().count(&inspector), 1);
        // A node move is sent while the inspector is listening, to show that document changes do
        // not touch the static page.
        commitNode(stored(beta), ProjectUpdateOperation::nodeMove);
        EXPECT_EQ(inspector.webView()->toPlainText(), page);
        inspector.inspectorDidHide();
        EXPECT_FALSE(document.eventListeners().contains(&inspector));
    }
}

TEST_F(CheatSheetInspectorTest, WithoutADocumentItOnlyLogs)
{
    // setDocument() is deliberately not called, so both calls meet a null document and have to
    // return after logging.
    CheatSheetInspector inspector;
    const QString output = captured([&] {
        inspector.inspectorDidShow();
        inspector.inspectorDidHide();
    });
    EXPECT_TRUE(output.contains(QStringLiteral("inspectorDidShow() - !!! document is nill")));
    EXPECT_TRUE(output.contains(QStringLiteral("inspectorDidHide() - !!! document is nill")));
}

}
