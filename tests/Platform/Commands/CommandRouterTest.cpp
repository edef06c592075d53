/*
 * Tests how CommandRouter finds the responder for a selector and validates and runs commands on
 * it. The fixture links QObjects into an owner chain, registers responders on some of them and
 * gives the router callbacks for the focus, the first responders and the tails. Tests move the
 * focus, ask the router, and then read a shared journal or the returned target to see who
 * answered. Because the callbacks are evaluated on demand, changing a fixture field is enough to
 * change the next answer.
 */
#include "Platform/Commands/CommandRouter.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

using namespace kiteline;

namespace {

// A responder that answers the selectors it is given and writes every call into a shared journal.
class JournalResponder : public Responder
{
public:
    JournalResponder(QString name, QStringList selectors, QStringList* journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
        // The handler captures this and a copy of the selector, so the responder has to stay at
        // its address while its actions can be called. The journal is held by pointer and must
        // outlive it too.
        for (const QString& selector : selectors)
            addAction(selector, [this, selector](const Sender& sender) {
                // Entries read name, selector, sender tag, for example "field paste: 7".
                m_journal->append(
                    m_name + QLatin1Char(' ') + selector + QLatin1Char(' ') + QString::number(sender.tag));
            });
    }

    bool validateMenuItem(UserInterfaceItem& item) override
    {
        // Validation leaves its own entry, so tests can tell a check from a run and see their
        // order. The title is changed even when the answer is then false.
        m_journal->append(m_name + QStringLiteral(" validates ") + item.selector());
        if (!retitle.isEmpty())
            item.setTitle(retitle);
        return enabled;
    }

    // Separate from the menu rule and silent in the journal, so a toolbar item can be enabled
    // while the menu item for the same selector is not.
    bool validateToolbarItem(UserInterfaceItem& item) override
    {
        Q_UNUSED(item);
        return toolbarEnabled;
    }

    const QString& name() const { return m_name; }

    bool enabled = true;
    bool toolbarEnabled = true;
    QString retitle;

private:
    QString m_name;
    QStringList* m_journal;
};

// Holds item state in memory, so the router can be tested without real menus or toolbars. It
// starts visible, off and titled "Item".
class Item : public UserInterfaceItem
{
public:
    explicit Item(QString selector, Kind kind = Kind::menuItem)
        : m_selector(std::move(selector))
        , m_kind(kind)
    {
    }
    Kind itemKind() const override { return m_kind; }
    QString selector() const override { return m_selector; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    bool isHidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { m_hidden = hidden; }
    State state() const override { return m_state; }
    void setState(State state) override { m_state = state; }

private:
    QString m_selector;
    Kind m_kind;
    QString m_title = QStringLiteral("Item");
    bool m_hidden = false;
    State m_state = State::off;
};

QStringList names(const QList<Responder*>& chain)
{
    QStringList result;
    // The cast is valid only because every responder these tests put into a chain is a
    // JournalResponder.
    for (Responder* responder : chain)
        result.append(static_cast<JournalResponder*>(responder)->name());
    return result;
}

// A window with a split, a canvas inside it and a text field inside the canvas; each owner has a
// responder, and the window has a fixed tail and the application one.
class CommandRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        split.setParent(&window);
        canvas.setParent(&split);
        field.setParent(&canvas);
        // Registration order matters: the view is asked before the controller of the same owner.
        // Neither the window nor the field gets a responder here, so the walk passes them without
        // adding one.
        ResponderRegistry::addResponder(&canvas, &canvasView);
        ResponderRegistry::addResponder(&canvas, &canvasController);
        ResponderRegistry::addResponder(&split, &splitController);
        router.setFocusObject([this] { return focus; });
        // The field's editor joins the chain only while the field has the focus, and then ahead of
        // all the owners' responders.
        router.setFirstResponders(
            [this] { return focus == &field ? QList<Responder*> { &fieldEditor } : QList<Responder*> {}; });
        router.setTail([this] { return tail; });
        // The application tail is static and outlives the fixture, while its callback captures
        // this. TearDown has to clear it, or a later test could call into a destroyed fixture.
        CommandRouter::setApplicationTail([this] { return QList<Responder*> { &appDelegate }; });
    }

    void TearDown() override { CommandRouter::setApplicationTail({}); }

    QStringList journal;
    // Parents are declared before their children. Members are destroyed in reverse order, so each
    // child leaves its parent first and no parent tries to delete a member object.
    QObject window;
    QObject split;
    QObject canvas;
    QObject field;
    QObject* focus = nullptr;
    JournalResponder fieldEditor { QStringLiteral("field"), { "copy:", "paste:", "selectAll:" }, &journal };
    JournalResponder canvasView { QStringLiteral("canvasView"), { "mouseDown:" }, &journal };
    JournalResponder canvasController { QStringLiteral("canvasController"),
        { "copy:", "paste:", "selectAll:", "newChildNode:", "deselectAll:" }, &journal };
    JournalResponder splitController { QStringLiteral("split"), { "toggleNoteView:" }, &journal };
    JournalResponder windowController { QStringLiteral("windowController"), { "showExportWindow:" }, &journal };
    JournalResponder appDelegate { QStringLiteral("appDelegate"), { "showCheatSheet:", "newChildNode:" }, &journal };
    // The split and the canvas controller are also registered on owners, which makes them
    // duplicates when the focus is inside the canvas and the only way to reach them when there is
    // no focus.
    QList<Responder*> tail { &splitController, &canvasController, &windowController };
    // Declared last and so destroyed first, while the window and the responders behind its
    // callbacks still exist.
    CommandRouter router { &window };
};

TEST_F(CommandRouterTest, ChainRunsFromTheTextEditorUpTheOwnersThroughTheTailsAskingEachResponderOnce)
{
    focus = &field;
    // The tail names the split and the canvas controller again, as a rewired chain does; they keep
    // their first place and the walk ends.
    EXPECT_EQ(names(router.responderChain()),
        (QStringList { "field", "canvasView", "canvasController", "split", "windowController", "appDelegate" }));

    // Without a focus there are no owners to walk, so the order is that of the tail and the canvas
    // view, which is registered only on an owner, is absent.
    focus = nullptr;
    EXPECT_EQ(names(router.responderChain()),
        (QStringList { "split", "canvasController", "windowController", "appDelegate" }));
}

TEST_F(CommandRouterTest, FocusedTextEditorTakesEditingCommandsBeforeTheCanvas)
{
    focus = &field;
    EXPECT_TRUE(router.sendAction(QStringLiteral("paste:"), Sender { Sender::Kind::menuItem, 7 }));
    EXPECT_EQ(journal, QStringList { "field paste: 7" });

    // With the focus on the canvas the field's editor is out of the chain, so the same selector
    // reaches the controller. A sender of none carries tag 0.
    focus = &canvas;
    journal.clear();
    EXPECT_TRUE(router.sendAction(QStringLiteral("paste:"), Sender::none()));
    EXPECT_EQ(journal, QStringList { "canvasController paste: 0" });
}

TEST_F(CommandRouterTest, TargetIsTheFirstResponderThatAnswersTheSelector)
{
    struct Case
    {
        const char* selector;
        QObject* focus;
        const char* target;
    };
    // Both canvasController and appDelegate answer newChildNode:, and the earlier one wins, even
    // with no focus, when it is found through the tail. mouseDown: has no target without a focus,
    // as only the canvas view answers it. An empty selector finds nothing.
    const Case cases[] = {
        { "newChildNode:", &field, "canvasController" },
        { "newChildNode:", nullptr, "canvasController" },
        { "toggleNoteView:", &field, "split" },
        { "showExportWindow:", &canvas, "windowController" },
        { "showCheatSheet:", &field, "appDelegate" },
        { "copy:", &canvas, "canvasController" },
        { "mouseDown:", nullptr, nullptr },
        { "noSuchCommand:", &field, nullptr },
        { "", &field, nullptr },
    };
    for (const Case& c : cases) {
        focus = c.focus;
        Responder* target = router.targetForAction(QString::fromLatin1(c.selector));
        if (c.target) {
            // A fatal check, because the next line dereferences the target.
            ASSERT_NE(target, nullptr) << c.selector;
            EXPECT_EQ(static_cast<JournalResponder*>(target)->name(), QLatin1String(c.target)) << c.selector;
        } else {
            EXPECT_EQ(target, nullptr) << c.selector;
        }
    }
}

TEST_F(CommandRouterTest, ItemsAreValidatedByTheirTargetAndDisabledWithoutOne)
{
    focus = &canvas;
    Item child(QStringLiteral("newChildNode:"));
    canvasController.retitle = QStringLiteral("R&D");
    EXPECT_TRUE(router.validate(child));
    // The title set during validation reaches the item unchanged, ampersand included.
    EXPECT_EQ(child.title(), QStringLiteral("R&D"));
    canvasController.enabled = false;
    EXPECT_FALSE(router.validate(child));

    Item orphan(QStringLiteral("printDocument:"));
    // No responder answers this selector, so validation and sending both report false.
    EXPECT_FALSE(router.validate(orphan));
    EXPECT_FALSE(router.sendAction(orphan.selector(), Sender::none()));

    // Toolbar items ask the toolbar rule of the same target.
    Item button(QStringLiteral("newChildNode:"), UserInterfaceItem::Kind::toolbarItem);
    // The menu rule is still false from the step above, so a true result can only come from the
    // toolbar rule.
    EXPECT_TRUE(router.validate(button));
    canvasController.toolbarEnabled = false;
    EXPECT_FALSE(router.validate(button));
    EXPECT_EQ(router.validateToolbarItemState(button), UserInterfaceItem::State::off);
}

TEST_F(CommandRouterTest, PerformingAnItemValidatesItAgainFirst)
{
    focus = &canvas;
    Item child(QStringLiteral("newChildNode:"));
    ASSERT_TRUE(router.validate(child));
    journal.clear();

    // The model changed since the item was shown enabled: the command must not run.
    canvasController.enabled = false;
    EXPECT_FALSE(router.performItem(child, Sender::none()));
    // The single entry shows that validation ran and the action did not.
    EXPECT_EQ(journal, QStringList { "canvasController validates newChildNode:" });

    canvasController.enabled = true;
    journal.clear();
    EXPECT_TRUE(router.performItem(child, Sender { Sender::Kind::menuItem, 3 }));
    // The check comes first and the action second, both on the same responder, and the sender's
    // tag is passed through.
    EXPECT_EQ(
        journal, (QStringList { "canvasController validates newChildNode:", "canvasController newChildNode: 3" }));
}

TEST_F(CommandRouterTest, DestroyedRespondersAndOwnersLeaveTheChain)
{
    focus = &field;
    {
        JournalResponder fieldOwner(QStringLiteral("fieldOwner"), { "copy:" }, &journal);
        ResponderRegistry::addResponder(&field, &fieldOwner);
        // Adding the same responder to an owner twice keeps one entry.
        ResponderRegistry::addResponder(&field, &fieldOwner);
        EXPECT_EQ(ResponderRegistry::responders(&field).size(), 1);
    }
    // The responder went out of scope while its owner lives on, and its destruction alone removed
    // the entry.
    EXPECT_TRUE(ResponderRegistry::responders(&field).isEmpty());

    // Now the reverse: the owner dies before its responder. Resetting the pointer also detaches
    // the pane from the window, so it is not deleted twice.
    auto pane = std::make_unique<QObject>(&window);
    JournalResponder paneController(QStringLiteral("pane"), { "toggleSidebar:" }, &journal);
    ResponderRegistry::addResponder(pane.get(), &paneController);
    focus = pane.get();
    EXPECT_NE(router.targetForAction(QStringLiteral("toggleSidebar:")), nullptr);
    // Cleared before the pane is deleted, since the focus callback would otherwise hand the router
    // a dangling pointer.
    focus = nullptr;
    // Only the address is kept, to ask the registry whether anything is still filed under the
    // deleted owner.
    const QObject* gone = pane.get();
    pane.reset();
    EXPECT_TRUE(ResponderRegistry::responders(gone).isEmpty());
}

}
