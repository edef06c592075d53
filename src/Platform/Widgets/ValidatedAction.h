#pragma once

#include "Platform/Commands/CommandRouter.h"
#include "Platform/Commands/UserInterfaceItem.h"

#include <QAction>
#include <QPointer>

#include <functional>

class QMenu;

namespace kiteline {

// A menu item (or, made as one, a toolbar item) that sends a selector through its window's router.
// Its enabled state is the router's validation, refreshed when its menu opens and whenever the event
// loop goes idle after input or a deferred step (listener messages among them); triggering validates
// once more, so a stale enabled state never runs a command. Without a router it is disabled.
class ValidatedAction : public QAction, public UserInterfaceItem
{
    Q_OBJECT
public:
    ValidatedAction(
        const QString& title, const QString& selector, CommandRouter* router, QObject* parent = nullptr, int tag = 0,
        Kind kind = Kind::menuItem);
    ~ValidatedAction() override;

    // A toolbar item asks its target's toolbar rules and shows the state the target gives its button.
    Kind itemKind() const override { return m_kind; }
    QString selector() const override { return m_selector; }
    int tag() const override { return m_tag; }
    CommandRouter* router() const { return m_router; }

    // Plain titles: an "&" in a title (a node named "R&D") shows as itself, never as a mnemonic.
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override;
    bool isHidden() const override { return !isVisible(); }
    void setHidden(bool hidden) override { setVisible(!hidden); }
    // On and off show as a check mark; mixed shows no mark but is kept for whoever reads it.
    State state() const override { return m_state; }
    void setState(State state) override;

    // Asks the router now and shows the answer; returns it.
    bool validate();
    // Sends the selector when the item is enabled at this moment; true when it was sent.
    bool perform();

    // Validates every item of `menu` each time it is about to show.
    static void validateWhenShown(QMenu* menu);
    // Asks for a validation of every item when the event loop next goes idle.
    static void setNeedsValidation();
    // Validates every item of every window now.
    static void validateAll();
    // Runs `validator` with every validation of all items (toolbars validate their own items this
    // way) until `context` is destroyed.
    static void addValidator(QObject* context, std::function<void()> validator);

private:
    QString m_title;
    QString m_selector;
    int m_tag;
    Kind m_kind;
    QPointer<CommandRouter> m_router;
    State m_state = State::off;
};

}
