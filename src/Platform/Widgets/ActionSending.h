#pragma once

#include "Platform/Commands/Sender.h"

#include <QString>

class QObject;
class QWidget;

namespace kiteline {

// Sends a command the way a control's action goes out: to `target`'s responders when a target is
// given, otherwise along the responder chain of the window of the sender's widget. True when
// someone answered the selector.
bool sendAction(const QString& selector, QObject* target, const Sender& sender);

// Sends a command along the responder chain of `window`, from its focused widget on, whoever sent it.
bool sendActionInWindow(const QString& selector, QWidget* window, const Sender& sender);

}
