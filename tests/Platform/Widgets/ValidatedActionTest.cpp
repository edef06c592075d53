// test-widgets
#include "Platform/Widgets/ValidatedAction.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Stands for a canvas controller: answers a few commands while `enabled` says so.
class CanvasCommands : public Responder
{
public:
    CanvasCommands()
    {
        // Each command records its selector followed by the sender's tag, so "newChildNode:" sent
        // with tag 4 is logged as "newChildNode:4". The lambda copies the pointer, which stays
        // valid because it points to a string literal.
        for (const char* selector : { "paste:", "copy:", "newChildNode:", "undo:" })
            addAction(QString::fromLatin1(selector), [this, selector](const Sender& sender) {
                performed.append(QString::fromLatin1(selector) + QString::number(sender.tag));
                senders.append(sender);
            });
    }
    bool validateMenuItem(UserInterfaceItem& item) override
    {
        // With an empty `layoutTitle` the item keeps the title it came with.
        if (!layoutTitle.isEmpty())
            item.setTitle(layoutTitle);
        return enabled;
    }

    // Ignores `enabled` on purpose of the toolbar test: the answer is on even while
    // `validateMenuItem` says no, so a test can see which of the two rules was asked.
    std::optional<UserInterfaceItem::State> validateToolbarItemState(const UserInterfaceItem& item) override
    {
        Q_UNUSED(item);
        return UserInterfaceItem::State::on;
    }

    bool enabled = true;
    QString layoutTitle;
    QStringList performed;
    QList<Sender> senders;
};

// Lets posted events, zero timers and idle work run for about 20 ms, then returns.
void runLoopBriefly()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

// Builds an active window with a line edit above a canvas, and a router that looks for a command's
// target from the focused widget onwards. `commands` can be reached both through the focused
// canvas and through the window's tail, so it also hears commands the line edit does not handle.
// Tests pick the first target by moving the focus.
class ValidatedActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        field = new QLineEdit;
        canvas = new QWidget;
        canvas->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        layout->addWidget(canvas);
        window.setCentralWidget(central);
        ResponderRegistry::addResponder(canvas, &commands);
        router = new WindowCommandRouter(&window);
        // The controller also stands in the window's tail, as a canvas controller does.
        router->setTail([this] { return QList<Responder*> { &commands }; });
        window.show();
        window.activateWindow();
    }

    QMainWindow window;
    QLineEdit* field = nullptr;
    QWidget* canvas = nullptr;
    CanvasCommands commands;
    WindowCommandRouter* router = nullptr;
};

TEST_F(ValidatedActionTest, FocusedLineEditTakesPasteAndCopyBeforeTheCanvas)
{
    ValidatedAction paste(QStringLiteral("Paste"), QStringLiteral("paste:"), router, &window);
    ValidatedAction copy(QStringLiteral("Copy"), QStringLiteral("copy:"), router, &window);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    field->setFocus();
    field->setText(QStringLiteral("title"));
    // Leaves text in the field but no selection, so paste is possible there and copy is not.
    field->deselect();
    EXPECT_TRUE(paste.validate());
    // The canvas commands would accept copy, so a refusal shows that the focused field answers for
    // itself and the search does not move on past it.
    EXPECT_FALSE(copy.validate()) << "nothing selected in the field";
    field->selectAll();
    EXPECT_TRUE(copy.validate());
    EXPECT_TRUE(paste.perform());
    // The whole title was selected, so the paste replaces it.
    EXPECT_EQ(field->text(), QStringLiteral("pasted"));
    EXPECT_TRUE(commands.performed.isEmpty());

    // Commands the field does not know go on down the chain.
    ValidatedAction child(QStringLiteral("New Child Node"), QStringLiteral("newChildNode:"), router, &window, 4);
    EXPECT_TRUE(child.perform());
    EXPECT_EQ(commands.performed, QStringList { "newChildNode:4" });

    // With the focus on the canvas, the same paste action reaches `commands`; the target is looked
    // up at each use and not fixed when the action is made.
    canvas->setFocus();
    EXPECT_TRUE(paste.perform());
    EXPECT_EQ(commands.performed, (QStringList { "newChildNode:4", "paste:0" }));
}

TEST_F(ValidatedActionTest, FocusedNoteEditorDeletesItsSelectionAndUndoesItsOwnTyping)
{
    auto* note = new QPlainTextEdit(window.centralWidget());
    window.centralWidget()->layout()->addWidget(note);
    note->show();
    note->setFocus();
    ValidatedAction remove(QStringLiteral("Delete"), QStringLiteral("delete:"), router, &window);
    ValidatedAction undo(QStringLiteral("Undo Paste"), QStringLiteral("undo:"), router, &window);
    EXPECT_FALSE(remove.validate()) << "nothing selected";
    EXPECT_FALSE(undo.validate());
    // Validation also replaced the title "Undo Paste", which named a canvas step, because the
    // editor's own undo is now the target.
    EXPECT_EQ(undo.title(), QStringLiteral("Undo"));

    // Inserted as an edit, so the editor can undo it; `setPlainText` would have cleared the undo
    // history.
    note->insertPlainText(QStringLiteral("a note"));
    note->selectAll();
    EXPECT_TRUE(remove.perform());
    EXPECT_TRUE(note->toPlainText().isEmpty());
    EXPECT_TRUE(undo.perform());
    EXPECT_EQ(note->toPlainText(), QStringLiteral("a note"));

    note->setReadOnly(true);
    // Text is selected again, so read-only is the one reason left for refusing to delete.
    note->selectAll();
    EXPECT_FALSE(remove.validate());
    EXPECT_TRUE(commands.performed.isEmpty()) << "the canvas behind heard nothing";
}

TEST_F(ValidatedActionTest, ItemWithoutTargetIsDisabledAndTitlesKeepAmpersands)
{
    canvas->setFocus();
    // No responder in this window knows `printDocument:`, so the search ends without a target.
    ValidatedAction print(QStringLiteral("Print…"), QStringLiteral("printDocument:"), router, &window);
    EXPECT_FALSE(print.validate());
    EXPECT_FALSE(print.isEnabled());
    EXPECT_FALSE(print.perform());

    ValidatedAction layout(QStringLiteral("Auto Layout"), QStringLiteral("newChildNode:"), router, &window);
    commands.layoutTitle = QStringLiteral("Layout \"R&D\" and Children");
    EXPECT_TRUE(layout.validate());
    EXPECT_EQ(layout.title(), QStringLiteral("Layout \"R&D\" and Children"));
    // Qt takes a single ampersand in an action's text as a shortcut marker, so `text()` holds it
    // doubled while `title()` gives the plain form.
    EXPECT_EQ(layout.text(), QStringLiteral("Layout \"R&&D\" and Children"));

    // An action without a router has nowhere to look for a target and counts as disabled.
    ValidatedAction detached(QStringLiteral("Copy"), QStringLiteral("copy:"), nullptr, &window);
    EXPECT_FALSE(detached.validate());
}

TEST_F(ValidatedActionTest, EnabledStateFollowsTheModelAtMenuOpeningAtIdleAndAtPerform)
{
    canvas->setFocus();
    QMenu menu;
    auto* child = new ValidatedAction(QStringLiteral("New Child Node"), QStringLiteral("newChildNode:"), router, &menu);
    menu.addAction(child);
    ValidatedAction::validateWhenShown(&menu);

    commands.enabled = false;
    // Emitted by hand, so the items are validated as on opening without a popup appearing.
    emit menu.aboutToShow();
    EXPECT_FALSE(child->isEnabled());

    // A change the items have not seen: the next idle moment after a deferred step refreshes them.
    commands.enabled = true;
    // This only asks for a refresh; the item changes once the event loop gets to run, hence the
    // next call.
    ValidatedAction::setNeedsValidation();
    runLoopBriefly();
    EXPECT_TRUE(child->isEnabled());

    // Shown enabled, but the model moved on before the shortcut came: nothing runs, and the item
    // shows what it is now.
    commands.enabled = false;
    // Qt runs a triggered action only if it is enabled, and this one still looks enabled. The
    // action therefore has to ask its target again at this moment.
    child->trigger();
    EXPECT_TRUE(commands.performed.isEmpty());
    EXPECT_FALSE(child->isEnabled());
}

TEST_F(ValidatedActionTest, StatesShowAsCheckMarksAndTriggeringDoesNotFlipThem)
{
    canvas->setFocus();
    ValidatedAction bold(QStringLiteral("Bold"), QStringLiteral("newChildNode:"), router, &window);
    bold.setState(UserInterfaceItem::State::mixed);
    // A check mark can only be on or off, so mixed shows as unchecked and `state()` keeps the
    // difference.
    EXPECT_FALSE(bold.isChecked());
    EXPECT_EQ(bold.state(), UserInterfaceItem::State::mixed);
    bold.setState(UserInterfaceItem::State::on);
    ASSERT_TRUE(bold.validate());
    // Qt flips a checkable action when it is triggered, so the mark must be put back to the state
    // set above; `validateMenuItem` here leaves the state alone.
    bold.trigger();
    EXPECT_TRUE(bold.isChecked());
    EXPECT_EQ(commands.performed, QStringList { "newChildNode:0" });
}

}

namespace {

TEST_F(ValidatedActionTest, ToolbarItemsFollowTheToolbarRulesOfTheSameTarget)
{
    canvas->setFocus();
    ValidatedAction menuItem(
        QStringLiteral("Sort Children by Title"), QStringLiteral("newChildNode:"), router, &window);
    // Shares selector and router with the menu item, so the kind is what leads to different
    // answers.
    ValidatedAction button(QStringLiteral("Sort Children"), QStringLiteral("newChildNode:"), router, &window, 0,
        UserInterfaceItem::Kind::toolbarItem);
    button.setCheckable(true);
    // The menu rule says no (a session is open, say); the toolbar rule of the same target does not.
    commands.enabled = false;
    EXPECT_FALSE(menuItem.validate());
    EXPECT_TRUE(button.validate());
    EXPECT_EQ(button.state(), UserInterfaceItem::State::on);
    EXPECT_TRUE(button.isChecked());
    // Performing also follows the toolbar rule, so the command runs while the menu item with the
    // same selector is refused.
    EXPECT_TRUE(button.perform());
    // Just one sender so far, as validating performs nothing; the check also guards `first()`
    // below.
    ASSERT_EQ(commands.senders.size(), 1);
    EXPECT_EQ(commands.senders.first().kind, Sender::Kind::toolbarItem);
    // A toolbar sender carries no title although the button has one, while the menu sender below
    // passes its title on.
    EXPECT_TRUE(commands.senders.first().title.isEmpty());

    commands.enabled = true;
    EXPECT_TRUE(menuItem.perform());
    EXPECT_EQ(commands.senders.last().kind, Sender::Kind::menuItem);
    EXPECT_EQ(commands.senders.last().title, QStringLiteral("Sort Children by Title"));
}

}
