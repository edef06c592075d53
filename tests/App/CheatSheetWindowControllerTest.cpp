// test-widgets
#include "App/CheatSheetWindowController.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/Appearance.h"
#include "Platform/Widgets/HtmlView.h"
#include "Platform/Widgets/NonActivatingPanel.h"
#include "Platform/Widgets/Workspace.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

class CheatSheetTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so the controller is constructed before the
    // defaults are registered; they are in place by the time a test shows the window.
    CheatSheetTest() { Settings::standard().registerDefaults(defaultSettings()); }

    ScopedSettings scoped;
    CheatSheetWindowController controller;
};

TEST_F(CheatSheetTest, ShownTwiceIsOneWindowWithItsPageReadAgain)
{
    controller.loadCheatSheet();
    controller.showWindow(Sender::none());
    NonActivatingPanel* panel = controller.window();
    ASSERT_NE(controller.webView(), nullptr);
    EXPECT_TRUE(controller.webView()->toPlainText().contains(QStringLiteral("Keyboard Shortcuts")));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);

    // Overwriting the text makes the second load visible: if the page were read only once, the
    // scribble would still be there after reopening.
    controller.webView()->setPlainText(QStringLiteral("scribbled over"));
    panel->close();
    controller.loadCheatSheet();
    controller.showWindow(Sender::none());
    EXPECT_EQ(controller.window(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(controller.webView()->toPlainText().contains(QStringLiteral("Paste and Match Style")));
    panel->close();
}

TEST_F(CheatSheetTest, FollowsTheInterfaceStyleOnlyWhileShown)
{
    // Showing the window twice must not count as two observations, because the single close below
    // has to end the observing.
    controller.showWindow(Sender::none());
    controller.showWindow(Sender::none());
    EXPECT_TRUE(controller.isObservingAppearance());
    setUserInterfaceStyle(UserInterfaceStyle::dark);
    EXPECT_EQ(windowAppearance(controller.window()), Appearance::dark);

    controller.window()->close();
    EXPECT_FALSE(controller.isObservingAppearance());
    setUserInterfaceStyle(UserInterfaceStyle::light);
    // The style is light by now, but the closed window keeps the dark it last had. The next
    // showing catches up with the current style.
    EXPECT_EQ(windowAppearance(controller.window()), Appearance::dark) << "closed: nothing happens";

    controller.showWindow(Sender::none());
    EXPECT_EQ(windowAppearance(controller.window()), Appearance::light);
    controller.window()->close();
}

TEST_F(CheatSheetTest, PageLoadsNothingAndOnlyWebLinksLeaveForTheBrowser)
{
    QList<QUrl> opened;
    // The opener refers to a local list, so the previous one must be back before the test returns.
    const auto previous = Workspace::setURLOpener([&opened](const QUrl& url) { opened.append(url); });
    // Called for its effect alone: the view is asked for only once the window exists.
    controller.window();
    HtmlView* view = controller.webView();
    // An invalid value means that nothing was loaded. One local and one remote address are tried,
    // since the page must fetch from neither.
    EXPECT_FALSE(
        view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd"))).isValid());
    EXPECT_FALSE(view->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("https://x.example/a.css")))
                     .isValid());
    // The signal is emitted directly, so no link has to be present in the page. Of the five
    // addresses only the https and http ones may reach the opener, in the order they were sent.
    for (const char* link : { "https://kiteline.example/manual", "file:///etc/passwd", "javascript:alert(1)",
             "mailto:someone@example.org", "http://kiteline.example/" })
        emit view->anchorClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(opened, (QList<QUrl> { QUrl("https://kiteline.example/manual"), QUrl("http://kiteline.example/") }));
    Workspace::setURLOpener(previous);
}

}
