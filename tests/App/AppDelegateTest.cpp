// test-widgets
// test-lock: focus
#include "App/AppDelegate.h"
#include "App/CheatSheetWindowController.h"
#include "App/PreferencesPanelController.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/NonActivatingPanel.h"
#include "Platform/Widgets/SystemLog.h"
#include "Platform/Widgets/Workspace.h"

#include <QMainWindow>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

class Item : public UserInterfaceItem
{
public:
    explicit Item(QString selector, bool hidden = false)
        : m_selector(std::move(selector))
        , m_hidden(hidden)
    {
    }
    Kind itemKind() const override { return Kind::menuItem; }
    QString selector() const override { return m_selector; }
    QString title() const override { return QStringLiteral("Item"); }
    void setTitle(const QString&) override { }
    bool isHidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { m_hidden = hidden; }
    State state() const override { return State::off; }
    void setState(State) override { }

private:
    QString m_selector;
    bool m_hidden;
};

class AppDelegateTest : public ::testing::Test
{
protected:
    AppDelegateTest()
    {
        // Both hooks capture the fixture and are set in the constructor's body, after every member
        // is built, so nothing the delegate logs while being constructed is counted.
        previousSink = setSystemLogSink([this](const QString& line) { logged.append(line); });
        previousOpener = Workspace::setURLOpener([this](const QUrl& url) { opened.append(url); });
    }
    ~AppDelegateTest() override
    {
        // The hooks would otherwise keep pointing at a fixture that is gone. Each setter returned
        // the hook it replaced, and that one goes back here.
        setSystemLogSink(previousSink);
        Workspace::setURLOpener(previousOpener);
    }

    // Declared before the delegate, so it is built first and destroyed last, and the delegate's
    // whole life falls within it.
    ScopedSettings scoped;
    SystemLogSink previousSink;
    Workspace::URLOpener previousOpener;
    QStringList logged;
    QList<QUrl> opened;
    AppDelegate delegate;
};

TEST_F(AppDelegateTest, LaunchRegistersDefaultsLogsTheBannerAndTurnsAutomaticChecksOn)
{
    // Starting from false makes the later true a result of the launch and not a leftover.
    Settings::standard().setBool(settingsKey::automaticallyChecksForUpdates, false);
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(Settings::standard().string(settingsKey::defaultProjectStyle), QStringLiteral("Omaha"));
    // The five lines are the rule, the welcome, the system, the build mode and one more. The size
    // is asserted because the accesses by index below need it.
    ASSERT_EQ(logged.size(), 5);
    EXPECT_EQ(logged.first(), QString(88, QLatin1Char('-')));
    EXPECT_TRUE(logged.at(1).startsWith(QStringLiteral("Welcome to Kiteline v")));
    EXPECT_TRUE(logged.at(2).startsWith(QStringLiteral("Running on: Linux ")));
    // Two dots mean a version of three parts, as in 12.5.0; the words before it hold none.
    EXPECT_EQ(logged.at(2).count(QLatin1Char('.')), 2);
    EXPECT_EQ(logged.at(3), QStringLiteral("Build Mode: DIRECT BUILD"));

    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(Settings::standard().boolValue(settingsKey::automaticallyChecksForUpdates));
    // Besides the value that reads as true, the store itself must hold an entry under the key.
    EXPECT_TRUE(Settings::standard().store().value(settingsKey::automaticallyChecksForUpdates).has_value());
    // The second launch step adds nothing to the log, so the banner appears once.
    EXPECT_EQ(logged.size(), 5);
}

TEST_F(AppDelegateTest, EveryItemIsEnabledAndTheUpdateItemShowsOnceValidated)
{
    // Both this item and those in the loop start hidden. Validation answers true for each of them,
    // even for a selector that names no command, but only the update item is made visible.
    Item updates(QStringLiteral("checkUpdates:"), true);
    EXPECT_TRUE(delegate.validateMenuItem(updates));
    EXPECT_FALSE(updates.isHidden());
    for (const char* selector : { "showCheatSheet:", "contactSupport:", "noSuchCommand:", "" }) {
        Item item(QString::fromLatin1(selector), true);
        EXPECT_TRUE(delegate.validateMenuItem(item)) << selector;
        EXPECT_TRUE(item.isHidden()) << selector;
    }
    delegate.perform(QStringLiteral("checkUpdates:"), Sender::none());
    EXPECT_TRUE(opened.isEmpty()) << "no updater: nothing is fetched or opened";
}

TEST_F(AppDelegateTest, PreferencesAndCheatSheetAreOneWindowEachForTheRun)
{
    // The controller is created on demand, so asking whether it exists must come before the first
    // command that shows the panel.
    EXPECT_FALSE(delegate.hasPreferencesPanelController());
    delegate.perform(QStringLiteral("showPreferencesPanel:"), Sender::none());
    QMainWindow* preferences = delegate.preferencesPanelController().window();
    delegate.perform(QStringLiteral("showPreferencesPanel:"), Sender::none());
    // Comparing window pointers shows that the second command brought back the same window and did
    // not build another.
    EXPECT_EQ(delegate.preferencesPanelController().window(), preferences);
    EXPECT_TRUE(preferences->isVisible());
    preferences->close();

    delegate.perform(QStringLiteral("showCheatSheet:"), Sender::none());
    NonActivatingPanel* panel = delegate.cheatSheetController().window();
    // The panel has to outlive its closing: the same pointer is compared and used again after the
    // next command.
    panel->close();
    delegate.perform(QStringLiteral("showCheatSheet:"), Sender::none());
    EXPECT_EQ(delegate.cheatSheetController().window(), panel);
    EXPECT_TRUE(panel->isVisible());
    panel->close();
}

TEST_F(AppDelegateTest, HelpCommandsOpenTheirAddressesAndSupportWritesAMail)
{
    delegate.perform(QStringLiteral("showManual:"), Sender::none());
    delegate.perform(QStringLiteral("visitProductWebsite:"), Sender::none());
    delegate.perform(QStringLiteral("contactSupport:"), Sender::none());
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0), QUrl(delegate.endpoints().manualPage));
    EXPECT_EQ(opened.at(1), QUrl(delegate.endpoints().productPage));
    const QUrl mail = opened.at(2);
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    // In a mailto address the path is the recipient, while subject and body travel as query items,
    // which are decoded before they are compared.
    EXPECT_EQ(mail.path(), delegate.endpoints().supportAddress);
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Kiteline Support"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(QStringLiteral("----\nApplication: Kiteline "))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(") (DP)\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("\nMachine model: ")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("\n----\n\n<Your message here>")));

    // A support address that cannot be encoded opens the help page instead.
    HelpEndpoints endpoints = delegate.endpoints();
    // 0xDC00 is a low surrogate without its high half. It has no UTF-8 form, so no mail address
    // can be written with it.
    endpoints.supportAddress = QString(QChar(0xDC00));
    delegate.setEndpoints(endpoints);
    delegate.perform(QStringLiteral("contactSupport:"), Sender::none());
    // Four and not five: the help page takes the mail's place, and no half-built mail is opened
    // before it.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.at(3), QUrl(endpoints.helpPage));
}

}
