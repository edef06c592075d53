#pragma once

#include <QString>

namespace kiteline {

// A menu or toolbar item as validation sees it: the selector it sends and its tag, and the title,
// hidden flag and check state a validator may rewrite before it answers whether the item is enabled.
class UserInterfaceItem
{
public:
    enum class Kind { menuItem, toolbarItem };
    enum class State { off = 0, on = 1, mixed = -1 };

    virtual ~UserInterfaceItem() = default;

    virtual Kind itemKind() const = 0;
    // The action as the commands spell it, for example "newChildNode:"; empty for an item without one.
    virtual QString selector() const = 0;
    virtual int tag() const { return 0; }

    // The title as the user reads it (a menu's "&" is written for it where the widget needs that).
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual bool isHidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual State state() const = 0;
    virtual void setState(State state) = 0;
};

}
