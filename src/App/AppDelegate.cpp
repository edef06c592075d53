/*
 * Binds the launch steps and the help commands to the services that carry them out. The
 * constructor publishes the object and maps six selector names to its methods. Launch runs in two
 * stages, and the default settings are registered in the first so that they are in place before
 * the second. The two secondary windows are reached through accessors that build them on demand,
 * while web and mail targets come from the endpoints the object holds.
 */
#include "App/AppDelegate.h"

#include "App/ApplicationInfo.h"
#include "App/CheatSheetWindowController.h"
#include "App/EmailComposition.h"
#include "App/PreferencesPanelController.h"
#include "App/SystemInformation.h"
#include "App/Updater.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/SystemLog.h"
#include "Platform/Widgets/Workspace.h"

namespace kiteline {

namespace {

AppDelegate* s_shared = nullptr;

}

AppDelegate::AppDelegate()
{
    s_shared = this;
    // The lambdas hold a plain this. The update check's name also appears in validateMenuItem, so
    // the two texts must change together.
    addAction(QStringLiteral("showPreferencesPanel:"), [this](const Sender& sender) { showPreferencesPanel(sender); });
    addAction(QStringLiteral("checkUpdates:"), [this](const Sender& sender) { checkUpdates(sender); });
    addAction(QStringLiteral("showManual:"), [this](const Sender& sender) { showManual(sender); });
    addAction(QStringLiteral("visitProductWebsite:"), [this](const Sender& sender) { visitProductWebsite(sender); });
    addAction(QStringLiteral("showCheatSheet:"), [this](const Sender& sender) { showCheatSheet(sender); });
    addAction(QStringLiteral("contactSupport:"), [this](const Sender& sender) { contactSupport(sender); });
}

AppDelegate::~AppDelegate()
{
    // A later instance may have taken over the pointer, and its entry must survive this
    // destructor.
    if (s_shared == this)
        s_shared = nullptr;
}

AppDelegate* AppDelegate::shared() { return s_shared; }

void AppDelegate::applicationWillFinishLaunching() { launchSetup(); }

void AppDelegate::applicationDidFinishLaunching() { finishLaunching(); }

void AppDelegate::launchSetup()
{
    registerDefaultSettings();
    for (const QString& line : launchBanner(ApplicationInfo(), operatingSystemVersion()))
        systemLog(line);
}

void AppDelegate::finishLaunching()
{
    // Written on each launch, so a false stored in an earlier run does not carry over into this
    // one.
    Settings::standard().setBool(settingsKey::automaticallyChecksForUpdates, true);
    if (Updater* updater = sharedUpdater())
        updater->checkForUpdatesInBackground();
}

PreferencesPanelController& AppDelegate::preferencesPanelController()
{
    if (!m_preferencesPanelController)
        m_preferencesPanelController = std::make_unique<PreferencesPanelController>();
    return *m_preferencesPanelController;
}

CheatSheetWindowController& AppDelegate::cheatSheetController()
{
    if (!m_cheatSheetController)
        m_cheatSheetController = std::make_unique<CheatSheetWindowController>();
    return *m_cheatSheetController;
}

void AppDelegate::showManual(const Sender& sender)
{
    Q_UNUSED(sender);
    Workspace::openURL(m_endpoints.manualPage);
}

void AppDelegate::visitProductWebsite(const Sender& sender)
{
    Q_UNUSED(sender);
    Workspace::openURL(m_endpoints.productPage);
}

void AppDelegate::showCheatSheet(const Sender& sender)
{
    Q_UNUSED(sender);
    CheatSheetWindowController& controller = cheatSheetController();
    // The page is loaded before the panel appears and on each call, so a panel that is already
    // open gets it again.
    controller.loadCheatSheet();
    controller.showWindow(Sender::none());
}

void AppDelegate::contactSupport(const Sender& sender)
{
    Q_UNUSED(sender);
    const std::optional<QString> model = machineModel();
    const QString body
        = supportMailBody(ApplicationInfo(), operatingSystemName(), operatingSystemVersionString(), model);
    try {
        composeEmail(m_endpoints.supportAddress, QStringLiteral("Kiteline Support"), body);
    } catch (EmailCompositionError) {
        // The encoding errors are thrown before a mail is opened, so the help page replaces the
        // mail and never comes on top of it. An address that fails to parse does not throw and so
        // does not lead here.
        Workspace::openURL(m_endpoints.helpPage);
    }
}

void AppDelegate::showPreferencesPanel(const Sender& sender) { preferencesPanelController().showWindow(sender); }

void AppDelegate::checkUpdates(const Sender& sender)
{
    if (Updater* updater = sharedUpdater())
        updater->checkForUpdates(sender);
}

bool AppDelegate::validateMenuItem(UserInterfaceItem& item)
{
    if (item.selector() == QLatin1String("checkUpdates:"))
        item.setHidden(false);
    return true;
}

bool AppDelegate::validateToolbarItem(UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return true;
}

}
