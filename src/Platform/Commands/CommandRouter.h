#pragma once

#include "Platform/Commands/Sender.h"
#include "Platform/Commands/UserInterfaceItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace kiteline {

class Responder;

// Finds who answers a command in one window, the way a responder chain does: first the responders
// that stand for the focused text editor, then the responders of the focused object and of each of
// its owners up the object tree, then the window's fixed tail, then the application's. A responder
// is asked at most once per walk, however the lists overlap, so a chain wired in a circle ends.
// Main thread only.
class CommandRouter : public QObject
{
    Q_OBJECT
public:
    using ResponderList = std::function<QList<Responder*>()>;
    using FocusObject = std::function<QObject*()>;

    // `window` is where the walk up the owners starts when nothing in it has the focus.
    explicit CommandRouter(QObject* window, QObject* parent = nullptr);
    ~CommandRouter() override;

    QObject* window() const { return m_window; }

    // The responders in front of everything (the focused text editor); none by default.
    void setFirstResponders(ResponderList responders) { m_firstResponders = std::move(responders); }
    // The window's focused object; the window itself by default.
    void setFocusObject(FocusObject focusObject) { m_focusObject = std::move(focusObject); }
    // The window's fixed tail after the owners, in order.
    void setTail(ResponderList tail) { m_tail = std::move(tail); }

    // The tail every window shares, after its own (the application's delegate and document controller).
    static void setApplicationTail(ResponderList tail);

    // The whole walk in order, each responder once.
    QList<Responder*> responderChain() const;
    // The first responder of the walk that answers `selector`; none when no one does.
    Responder* targetForAction(const QString& selector) const;

    // Whether the item is enabled: false when no one answers its selector, else the target's answer.
    // The target may rewrite the item's title, hidden flag and state.
    bool validate(UserInterfaceItem& item) const;
    // The state the target gives a toolbar item's button; off when it says nothing.
    UserInterfaceItem::State validateToolbarItemState(const UserInterfaceItem& item) const;

    // Sends the selector to its target; false when no one answers it.
    bool sendAction(const QString& selector, const Sender& sender) const;
    // Validates the item once more and sends its selector only when it is enabled now, so an enabled
    // state shown from an earlier moment never runs a command. True when the command was sent.
    bool performItem(UserInterfaceItem& item, const Sender& sender) const;

private:
    QPointer<QObject> m_window;
    ResponderList m_firstResponders;
    FocusObject m_focusObject;
    ResponderList m_tail;
};

}
