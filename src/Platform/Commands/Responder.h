#pragma once

#include "Platform/Commands/Sender.h"
#include "Platform/Commands/UserInterfaceItem.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace kiteline {

// Something that answers commands by selector: a controller, a view, a document, the application.
// The default answers come from the actions added with addAction; a subclass may answer on its own.
// A responder that is destroyed leaves every owner it was registered with (ResponderRegistry).
class Responder
{
public:
    using Action = std::function<void(const Sender& sender)>;

    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    virtual bool respondsToSelector(const QString& selector) const;
    // Runs the action of `selector`; does nothing for a selector it does not answer.
    virtual void perform(const QString& selector, const Sender& sender);

    // Whether an item whose action reaches this responder is enabled; a responder without a rule of
    // its own enables every item.
    virtual bool validateMenuItem(UserInterfaceItem& item);
    virtual bool validateToolbarItem(UserInterfaceItem& item);
    // The state a toolbar button shows; none when this responder does not say.
    virtual std::optional<UserInterfaceItem::State> validateToolbarItemState(const UserInterfaceItem& item);

protected:
    void addAction(const QString& selector, Action action);

private:
    friend class ResponderRegistry;

    QHash<QString, Action> m_actions;
    bool m_registered = false;
};

}
