#pragma once

#include "Model/Graph/Grid.h"
#include "Platform/Runtime/SettingsStore.h"

#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace kiteline {

// The keys the system registers defaults for, and reads and writes.
namespace settingsKey {
    inline constexpr QLatin1String showAppCentricOpenPanelInsteadOfUntitledFile(
        "NSShowAppCentricOpenPanelInsteadOfUntitledFile");
    inline constexpr QLatin1String userInterfaceStyle("userInterfaceStyle");
    inline constexpr QLatin1String disableAnimations("disableAnimations");
    inline constexpr QLatin1String showWelcomeWindow("showWelcomeWindow");
    inline constexpr QLatin1String lastSelectedInspectorTab("lastSelectedInspectorTab");
    inline constexpr QLatin1String isNoteViewCollapsed("isNoteViewCollapsed");
    inline constexpr QLatin1String isNavigatorBarCollapsed("isNavigatorBarCollapsed");
    inline constexpr QLatin1String isInspectorCollapsed("isInspectorCollapsed");
    inline constexpr QLatin1String defaultGridStyle("defaultGridStyle");
    inline constexpr QLatin1String defaultGridSize("defaultGridSize");
    inline constexpr QLatin1String defaultProjectStyle("defaultProjectStyle");
    inline constexpr QLatin1String shouldApplyThemeShapes("shouldApplyThemeShapes");
    inline constexpr QLatin1String shouldAutosizeNodesOnThemeChange("shouldAutosizeNodesOnThemeChange");
    inline constexpr QLatin1String showsCheatSheetOnStart("showsCheatSheetOnStart");
    inline constexpr QLatin1String copyRichTextToPasteboard("copyRichTextToPasteboard");
    inline constexpr QLatin1String copyNodeTitleColorsToPasteboard("copyNodeTitleColorsToPasteboard");
    inline constexpr QLatin1String isCollisionDetectionEnabled("isCollisionDetectionEnabled");
    inline constexpr QLatin1String richTextExporterKeepColors("RichTextExporterModuleViewController.keepColors");
    // There is no update framework here; the key keeps the registered set whole.
    inline constexpr QLatin1String automaticallyChecksForUpdates("automaticallyChecksForUpdates");
}

// Posted on the default notification centre, with no object, only when the value changed.
inline constexpr QLatin1String uiModeDidSwitchNotification("UIModeDidSwitch");
inline constexpr QLatin1String collisionDetectionModeDidSwitchNotification("collisionDedectionModeDidSwitch");

// The user's preferences: what the store holds, else what was registered at launch. Registered
// values stay in memory and are never written to the store.
class Settings {
public:
    explicit Settings(std::shared_ptr<SettingsStore> store);

    // The settings the system reads and writes (the user's settings file until replaced). Do not
    // keep the reference across a `setStandard`.
    static Settings& standard();
    // Replaces the standard settings and returns the previous ones; null puts back a new object
    // over the user's settings file.
    static std::shared_ptr<Settings> setStandard(std::shared_ptr<Settings> settings);

    // Adds to the registered values; a registered key is overwritten, a stored value never.
    void registerDefaults(const QVariantMap& defaults);
    const QVariantMap& registeredDefaults() const { return m_registered; }

    // The stored value, else the registered one, else none.
    std::optional<QVariant> object(const QString& key) const;
    // Text values as they are, numbers as their text; none for anything else.
    std::optional<QString> string(const QString& key) const;
    // false when absent; text "true"/"yes" (any case) or a non-zero whole number is true.
    bool boolValue(const QString& key) const;
    // 0 when absent or unreadable; numbers are truncated toward zero, true is 1.
    qint64 integer(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void setString(const QString& key, const QString& value) { setValue(key, value); }
    void setBool(const QString& key, bool value) { setValue(key, value); }
    void setInteger(const QString& key, qint64 value) { setValue(key, value); }
    void removeValue(const QString& key);

    SettingsStore& store() { return *m_store; }

private:
    std::shared_ptr<SettingsStore> m_store;
    QVariantMap m_registered;
};

// Pins settings over a fresh in-memory store while it lives, for tests; puts the previous back.
class ScopedSettings {
public:
    ScopedSettings()
        : ScopedSettings(std::make_shared<MemorySettingsStore>())
    {
    }
    explicit ScopedSettings(std::shared_ptr<SettingsStore> store)
        : m_previous(Settings::setStandard(std::make_shared<Settings>(std::move(store))))
    {
    }
    ~ScopedSettings() { Settings::setStandard(std::move(m_previous)); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    Settings& settings() { return Settings::standard(); }

private:
    std::shared_ptr<Settings> m_previous;
};

// The 19 registered defaults. "defaultProjectStyle" is the name of the default theme, "Omaha".
QVariantMap defaultSettings();
// Registers defaultSettings() with the standard settings; called once at launch, before any read.
void registerDefaultSettings();

enum class UserInterfaceStyle { systemDefault, light, dark };

inline constexpr UserInterfaceStyle allUserInterfaceStyles[]
    = { UserInterfaceStyle::systemDefault, UserInterfaceStyle::light, UserInterfaceStyle::dark };

// "UserInterfaceStyleSystemDefault", "UserInterfaceStyleLight", "UserInterfaceStyleDark".
QString storedValue(UserInterfaceStyle style);
// UserInterfaceStyle.init(storedValue:): exact match of a stored value, otherwise systemDefault.
UserInterfaceStyle userInterfaceStyleFromStoredValue(const QString& value);

// Store the style; post "UIModeDidSwitch" when it differs from the one stored before.
void setUserInterfaceStyle(UserInterfaceStyle style);
// Store the switch; post "collisionDedectionModeDidSwitch" when it changed.
void setCollisionDetectionEnabled(bool enabled);

// The grid type of new documents: the stored case name, noGrid when absent or no case name.
GridType currentDefaultGridStyle();
void setDefaultGridStyle(GridType type);
// Stores the size truncated toward zero; a size that is no finite number is not stored.
void setDefaultGridSize(double size);

}
