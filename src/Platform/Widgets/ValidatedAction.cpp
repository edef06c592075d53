/*
 * Keeps each action's enabled state in step with its router's answer. An action registers with one
 * process-wide scheduler when built and leaves it when destroyed. Input and deferred events only
 * mark the scheduler dirty; a single pass over the actions, then over the extra validators,
 * follows when the event dispatcher is about to block. Triggering an action goes to the router
 * again and marks the scheduler dirty, since a command may change what other items allow.
 */
#include "Platform/Widgets/ValidatedAction.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMenu>

namespace kiteline {

namespace {

// Marks the items stale on input and on deferred steps (the run loop's tasks are user events) and
// validates them once when the loop is about to wait again.
class ValidationScheduler final : public QObject
{
public:
    static ValidationScheduler& shared()
    {
        // Deliberately left undeleted, as actions destroyed late in shutdown still call remove()
        // on it.
        static auto* scheduler = new ValidationScheduler;
        return *scheduler;
    }

    void add(ValidatedAction* action)
    {
        watch();
        m_actions.append(action);
        m_dirty = true;
    }
    void remove(ValidatedAction* action) { m_actions.removeOne(action); }
    void addValidator(QObject* context, std::function<void()> validator)
    {
        watch();
        m_validators.append({ context, std::move(validator) });
        m_dirty = true;
    }
    void setDirty() { m_dirty = true; }

    void validateAll()
    {
        // Cleared before the walk, so a setDirty() made during validation survives and brings
        // another pass.
        m_dirty = false;
        // Validators only rewrite items; the copy keeps the walk safe should one add an item.
        const QList<ValidatedAction*> actions = m_actions;
        for (ValidatedAction* action : actions)
            action->validate();
        // Drops validators whose context is already gone; the test in the loop below covers a
        // context destroyed by an earlier validator of the same pass.
        m_validators.removeIf([](const Validator& v) { return !v.context; });
        const QList<Validator> validators = m_validators;
        for (const Validator& v : validators)
            if (v.context)
                v.run();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::Shortcut:
        case QEvent::Drop:
            m_dirty = true;
            break;
        default:
            if (event->type() >= QEvent::User)
                m_dirty = true;
            break;
        }
        // The base filter returns false, so events are watched but still reach their receivers.
        return QObject::eventFilter(watched, event);
    }

private:
    // Called on each registration until a dispatcher has been found, because items may be built
    // before the application object exists. Installing the same filter again moves it rather than
    // adding a second one.
    void watch()
    {
        if (m_watching || !QCoreApplication::instance())
            return;
        QCoreApplication::instance()->installEventFilter(this);
        if (auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) {
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (m_dirty)
                    validateAll();
            });
            m_watching = true;
        }
    }

    struct Validator
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };

    // Not owned: each action removes itself in its destructor.
    QList<ValidatedAction*> m_actions;
    QList<Validator> m_validators;
    bool m_dirty = false;
    bool m_watching = false;
};

// Doubles each ampersand for QAction's text, so "R&D" becomes "R&&D"; m_title keeps the plain
// form.
QString escapedMnemonics(QString title) { return title.replace(QLatin1Char('&'), QLatin1String("&&")); }

}

ValidatedAction::ValidatedAction(
    const QString& title, const QString& selector, CommandRouter* router, QObject* parent, int tag, Kind kind)
    : QAction(parent)
    , m_selector(selector)
    , m_tag(tag)
    , m_kind(kind)
    , m_router(router)
{
    setTitle(title);
    // Starts disabled; add() below marks the scheduler dirty, which asks for the first validation.
    setEnabled(false);
    connect(this, &QAction::triggered, this, [this] { perform(); });
    ValidationScheduler::shared().add(this);
}

ValidatedAction::~ValidatedAction() { ValidationScheduler::shared().remove(this); }

void ValidatedAction::setTitle(const QString& title)
{
    m_title = title;
    setText(escapedMnemonics(title));
}

void ValidatedAction::setState(State state)
{
    m_state = state;
    // Even an off state makes the action checkable, which from then on lets validate() ask for a
    // toolbar item's state.
    setCheckable(true);
    setChecked(state == State::on);
}

bool ValidatedAction::validate()
{
    const bool enabled = m_router && m_router->validate(*this);
    setEnabled(enabled);
    if (m_kind == Kind::toolbarItem && m_router && isCheckable())
        setState(m_router->validateToolbarItemState(*this));
    return enabled;
}

bool ValidatedAction::perform()
{
    // A checkable item has just flipped its own mark; the state is the validator's to show.
    if (isCheckable())
        setChecked(m_state == State::on);
    if (!m_router)
        return false;
    // The command may delete this action, so the guard is tested before any member is used after
    // the call.
    QPointer<ValidatedAction> self(this);
    const bool isMenuItem = m_kind == Kind::menuItem;
    // Only a menu item's title goes with it: commands that read a title read a menu item's.
    const Sender sender { isMenuItem ? Sender::Kind::menuItem : Sender::Kind::toolbarItem, m_tag,
        isMenuItem ? m_title : QString(), this };
    const bool sent = m_router->performItem(*this, sender);
    if (!sent && self)
        setEnabled(false);
    ValidationScheduler::shared().setDirty();
    return sent;
}

void ValidatedAction::validateWhenShown(QMenu* menu)
{
    // Reads the actions at each opening, so items added later are covered. Only the menu's direct
    // actions are walked; a submenu needs its own call.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* action : menu->actions())
            if (auto* validated = qobject_cast<ValidatedAction*>(action))
                validated->validate();
    });
}

void ValidatedAction::setNeedsValidation() { ValidationScheduler::shared().setDirty(); }

void ValidatedAction::validateAll() { ValidationScheduler::shared().validateAll(); }

void ValidatedAction::addValidator(QObject* context, std::function<void()> validator)
{
    ValidationScheduler::shared().addValidator(context, std::move(validator));
}

}
