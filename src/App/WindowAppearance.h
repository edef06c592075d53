#pragma once

#include "Platform/Runtime/NotificationCenter.h"

class QWidget;

namespace kiteline {

// Applies the "userInterfaceStyle" setting to a window: no palette of its own for the system
// default (it follows the desktop), the light or the dark palette otherwise.
void updateWindowAppearance(QWidget* window);

// Observes "UIModeDidSwitch" for the window (until the window is destroyed or the observer removed)
// and applies the appearance at once.
NotificationCenter::ObserverID registerForAppearanceChanges(QWidget* window);

}
