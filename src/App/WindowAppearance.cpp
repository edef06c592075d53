/*
 * Applies the stored interface style to a window, once at registration and again at each
 * style-switch notification. The setting is read afresh each time, so a new style must be stored
 * before the notification is posted.
 */
#include "App/WindowAppearance.h"

#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/Appearance.h"

#include <QPointer>
#include <QWidget>

namespace kiteline {

void updateWindowAppearance(QWidget* window)
{
    if (!window)
        return;
    const QString stored = Settings::standard()
                               .string(settingsKey::userInterfaceStyle)
                               .value_or(storedValue(UserInterfaceStyle::systemDefault));
    switch (userInterfaceStyleFromStoredValue(stored)) {
    case UserInterfaceStyle::systemDefault:
        setWindowAppearance(window, std::nullopt);
        break;
    case UserInterfaceStyle::light:
        setWindowAppearance(window, Appearance::light);
        break;
    case UserInterfaceStyle::dark:
        setWindowAppearance(window, Appearance::dark);
        break;
    }
}

NotificationCenter::ObserverID registerForAppearanceChanges(QWidget* window)
{
    // The QPointer turns null once the window is destroyed, and updateWindowAppearance() returns
    // at once on null.
    QPointer<QWidget> guarded(window);
    const auto id = NotificationCenter::defaultCenter().addObserver(
        uiModeDidSwitchNotification, window, [guarded](const QString&) { updateWindowAppearance(guarded); });
    updateWindowAppearance(window);
    return id;
}

}
