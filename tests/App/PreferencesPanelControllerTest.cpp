// test-widgets
// test-lock: focus
#include "App/PreferencesPanelController.h"
#include "App/GeneralPreferencesViewController.h"
#include "App/HelpPreferencesViewController.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Runtime/NotificationCenter.h"
#include "Platform/Widgets/Appearance.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Runs a nested event loop for a fixed 400 ms, so timers and queued events keep being delivered
// while the test waits; a plain sleep would hold them back. Geometry read afterwards is final only
// if the pane animation ends within that time.
void waitForAnimations()
{
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

class PreferencesTest : public ::testing::Test
{
protected:
    PreferencesTest()
    {
        // The member scoped is already constructed when this body runs, so the defaults are
        // registered with it in place.
        Settings::standard().registerDefaults(defaultSettings());
        // Two names are watched and appended in the order they are posted, so a test can check
        // both order and count. Changes to the copy settings leave no trace in this list.
        for (const QString& name :
            { QString(uiModeDidSwitchNotification), QString(collisionDetectionModeDidSwitchNotification) })
            observers.append(NotificationCenter::defaultCenter().addObserver(
                name, [this](const QString& posted) { notifications.append(posted); }));
    }
    ~PreferencesTest() override
    {
        // The callbacks capture this, and the default centre outlives the fixture, so each one
        // must be removed before the members go.
        for (auto id : observers)
            NotificationCenter::defaultCenter().removeObserver(id);
    }

    ScopedSettings scoped;
    QList<NotificationCenter::ObserverID> observers;
    QStringList notifications;
};

TEST(PreferencesPanelFrameTest, PaneSwapKeepsTheTopEdge)
{
    struct Case
    {
        QRect frame;
        int oldContentHeight;
        QSize pane;
        QRect expected;
    };
    // The new height is the frame height less the old content height plus the pane height. In the
    // first row 250 - 210 leaves 40 around the content, and 40 + 130 gives 170. The third row
    // keeps its height, as 40 + 60 is 100 again, and takes just the new width of 520. The top left
    // corner stays put, even at a negative x.
    const Case cases[] = {
        // Taller General to shorter Help: the bottom comes up by the difference.
        { QRect(100, 80, 460, 250), 210, QSize(460, 130), QRect(100, 80, 460, 170) },
        { QRect(100, 80, 460, 170), 130, QSize(460, 210), QRect(100, 80, 460, 250) },
        { QRect(-20, 0, 300, 100), 60, QSize(520, 60), QRect(-20, 0, 520, 100) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferencesPanelController::frameForPane(c.frame, c.oldContentHeight, c.pane), c.expected);
}

TEST_F(PreferencesTest, ChoosingAPaneSizesTheWindowToItAndReopeningKeepsIt)
{
    PreferencesPanelController controller;
    QMainWindow* window = controller.window();
    EXPECT_EQ(window, controller.window());
    EXPECT_EQ(window->centralWidget(), controller.generalController());
    EXPECT_TRUE(controller.generalItem()->isChecked());
    controller.showWindow(Sender::none());
    // The window is placed before its geometry is recorded, so the later checks of the top edge
    // compare against a known spot.
    window->move(120, 90);
    const QRect general = window->geometry();
    const int generalContent = window->centralWidget()->height();

    controller.showHelpPanel();
    waitForAnimations();
    EXPECT_EQ(window->centralWidget(), controller.helpController());
    EXPECT_TRUE(controller.helpItem()->isChecked());
    EXPECT_EQ(window->geometry().top(), general.top());
    // Subtracting the content height leaves whatever the window puts around the pane, so the check
    // holds for a toolbar of any height; 130 is the height expected of the Help pane.
    EXPECT_EQ(window->geometry().height(), general.height() - generalContent + 130);
    EXPECT_LT(window->geometry().height(), general.height());

    window->close();
    // The same controller shows the window again, and the pane chosen before closing must still be
    // there instead of General.
    controller.showWindow(Sender::none());
    EXPECT_EQ(window->centralWidget(), controller.helpController());

    controller.showGeneralPanel();
    waitForAnimations();
    EXPECT_EQ(window->geometry().top(), general.top());
    EXPECT_EQ(window->geometry().height(), general.height());
    window->close();
}

TEST_F(PreferencesTest, GeneralPaneSavesAndReadsBackEachSettingWithEachNotificationOnce)
{
    GeneralPreferencesViewController pane;
    EXPECT_EQ(pane.userInterfaceStyleDropdown()->currentData().toInt(), 1);
    EXPECT_TRUE(pane.collisionDetectionCheckbox()->isChecked());

    // The item's index and its data are separate numbers: index 2 is read back below as data 3.
    pane.userInterfaceStyleDropdown()->setCurrentIndex(2);
    pane.copyRichTextCheckbox()->setChecked(false);
    // Qt's isChecked() is true for a partially checked box, so this state tells a save that tests
    // for fully checked from one that merely asks isChecked().
    pane.copyNodeColorsCheckbox()->setCheckState(Qt::PartiallyChecked);
    pane.collisionDetectionCheckbox()->setChecked(false);
    pane.saveSettings();
    Settings& settings = Settings::standard();
    EXPECT_EQ(settings.string(settingsKey::userInterfaceStyle), QStringLiteral("UserInterfaceStyleDark"));
    EXPECT_FALSE(settings.boolValue(settingsKey::copyRichTextToPasteboard));
    EXPECT_FALSE(settings.boolValue(settingsKey::copyNodeTitleColorsToPasteboard)) << "mixed counts as off";
    EXPECT_FALSE(settings.boolValue(settingsKey::isCollisionDetectionEnabled));
    // The collision notification comes first although the dropdown was changed first, so the order
    // is that of saveSettings(), not of the edits.
    EXPECT_EQ(
        notifications, (QStringList { collisionDetectionModeDidSwitchNotification, uiModeDidSwitchNotification }));

    // Saving what is already stored posts nothing.
    pane.saveSettings();
    // The list is never cleared, so 2 is the running total and the second save added none.
    EXPECT_EQ(notifications.size(), 2);

    GeneralPreferencesViewController reopened;
    EXPECT_EQ(reopened.userInterfaceStyleDropdown()->currentData().toInt(), 3);
    EXPECT_FALSE(reopened.copyRichTextCheckbox()->isChecked());
    EXPECT_FALSE(reopened.collisionDetectionCheckbox()->isChecked());

    // Any other stored text shows the system style and a save leaves it as it is.
    settings.setString(settingsKey::userInterfaceStyle, QStringLiteral("Sepia"));
    reopened.loadControls();
    EXPECT_EQ(reopened.userInterfaceStyleDropdown()->currentData().toInt(), 1);
    // Index -1 leaves the dropdown without a current item, so there is no style to store. The save
    // must then keep the old text and not write an empty or default one.
    reopened.userInterfaceStyleDropdown()->setCurrentIndex(-1);
    reopened.saveSettings();
    EXPECT_EQ(settings.string(settingsKey::userInterfaceStyle), QStringLiteral("Sepia"));
}

TEST_F(PreferencesTest, ChoosingDarkTurnsThePreferencesWindowDarkAtOnce)
{
    PreferencesPanelController controller;
    QMainWindow* window = controller.window();
    // An empty optional means the window has no appearance of its own; choosing index 0 at the end
    // must bring back that state, not an explicit light one.
    EXPECT_FALSE(windowAppearance(window).has_value());
    controller.generalController()->userInterfaceStyleDropdown()->setCurrentIndex(2);
    controller.generalController()->saveSettings();
    EXPECT_EQ(windowAppearance(window), Appearance::dark);
    // The pane is asked as well as the window, which shows that the appearance reaches the widgets
    // inside it.
    EXPECT_TRUE(isDarkMode(controller.generalController()));
    controller.generalController()->userInterfaceStyleDropdown()->setCurrentIndex(0);
    controller.generalController()->saveSettings();
    EXPECT_FALSE(windowAppearance(window).has_value());
}

}
