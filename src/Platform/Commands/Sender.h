#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace kiteline {

// Who sent a command: the action of a menu item, a toolbar item, a control or a view, with its tag.
// Commands mostly ignore it; a few read the kind and the tag.
struct Sender
{
    enum class Kind { none, menuItem, toolbarItem, control, view };

    Kind kind = Kind::none;
    int tag = 0;
    // A menu item's title as the user reads it; empty for other senders.
    QString title;
    // The item, control or view itself; empty when it is gone or there is none.
    QPointer<QObject> object;

    static Sender none() { return {}; }
    bool isMenuItem() const { return kind == Kind::menuItem; }
};

}
