#pragma once

#include "Platform/Commands/Responder.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kiteline {

class CheatSheetWindowController;
class PreferencesPanelController;

// Where the help menu's commands go. The values are ours to set; the domain is a reserved one until
// the project has its own pages.
struct HelpEndpoints
{
    QString manualPage = QStringLiteral("https://kiteline.example/manual");
    QString productPage = QStringLiteral("https://kiteline.example/");
    QString helpPage = QStringLiteral("https://kiteline.example/help");
    QString supportAddress = QStringLiteral("support@kiteline.example");
};

// The application's delegate and the end of every window's chain for the application's commands:
// the launch steps, the preferences and cheat-sheet windows (made on first use, kept for the run),
// the update check and the help menu. One exists while the application runs.
class AppDelegate : public QObject, public Responder
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    static AppDelegate* shared();

    // Before any document opens: registers the default settings and logs the banner.
    void applicationWillFinishLaunching();
    // Once launched: turns automatic update checks on and asks for a check in the background.
    void applicationDidFinishLaunching();
    void applicationWillTerminate() { }

    void launchSetup();
    void finishLaunching();

    PreferencesPanelController& preferencesPanelController();
    CheatSheetWindowController& cheatSheetController();
    bool hasPreferencesPanelController() const { return m_preferencesPanelController != nullptr; }
    bool hasCheatSheetController() const { return m_cheatSheetController != nullptr; }

    const HelpEndpoints& endpoints() const { return m_endpoints; }
    void setEndpoints(const HelpEndpoints& endpoints) { m_endpoints = endpoints; }

    // showManual:, visitProductWebsite:, showCheatSheet:, contactSupport:
    void showManual(const Sender& sender);
    void visitProductWebsite(const Sender& sender);
    void showCheatSheet(const Sender& sender);
    void contactSupport(const Sender& sender);
    void showPreferencesPanel(const Sender& sender);
    void checkUpdates(const Sender& sender);

    // Every item is enabled; the update item is shown once validated.
    bool validateMenuItem(UserInterfaceItem& item) override;
    bool validateToolbarItem(UserInterfaceItem& item) override;

private:
    std::unique_ptr<PreferencesPanelController> m_preferencesPanelController;
    std::unique_ptr<CheatSheetWindowController> m_cheatSheetController;
    HelpEndpoints m_endpoints;
};

}
