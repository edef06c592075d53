/*
 * Checks the undo stack on its own: swapping steps, dropping redo steps, the clean point and the
 * undoing and redoing flags. Swapper changes its live value first and then pushes a step holding
 * the old one, so a push must not run the step.
 */
#include "Platform/Document/UndoStack.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// A live value and a stack of steps that swap it, the way a document keeps its project.
struct Swapper
{
    UndoStack stack;
    QString live;

    void commit(const QString& label, const QString& before)
    {
        // Returns the value it replaces, which becomes the held state for the next run in the
        // other direction.
        stack.pushSwap<QString>(label, before, [this](QString&& held, const QString&) {
            QString replaced = live;
            live = held;
            return replaced;
        });
    }
    void edit(const QString& label, const QString& value)
    {
        const QString before = live;
        live = value;
        commit(label, before);
    }
};

}

TEST(UndoStack, StepsSwapTheHeldStateBothWays)
{
    Swapper s;
    s.edit(QStringLiteral("First"), QStringLiteral("one"));
    s.edit(QStringLiteral("Second"), QStringLiteral("two"));
    EXPECT_EQ(s.live, QStringLiteral("two")); // pushing runs nothing
    EXPECT_EQ(s.stack.count(), 2);
    EXPECT_EQ(s.stack.undoText(), QStringLiteral("Second"));

    s.stack.undo();
    EXPECT_EQ(s.live, QStringLiteral("one"));
    EXPECT_EQ(s.stack.redoText(), QStringLiteral("Second"));
    s.stack.undo();
    EXPECT_EQ(s.live, QString());
    s.stack.undo(); // nothing left: nothing happens
    EXPECT_EQ(s.live, QString());
    s.stack.redo();
    s.stack.redo();
    EXPECT_EQ(s.live, QStringLiteral("two"));
    s.stack.redo();
    EXPECT_EQ(s.live, QStringLiteral("two"));
}

TEST(UndoStack, StepsNeverMergeAndAPushDropsTheRedoSteps)
{
    Swapper s;
    s.edit(QStringLiteral("Same"), QStringLiteral("a"));
    s.edit(QStringLiteral("Same"), QStringLiteral("b"));
    EXPECT_EQ(s.stack.count(), 2);
    s.stack.undo();
    s.edit(QStringLiteral("Other"), QStringLiteral("c"));
    EXPECT_FALSE(s.stack.canRedo());
    // Two steps, one undone, then one pushed: "c" takes the place of "b", so the count stays at 2.
    EXPECT_EQ(s.stack.count(), 2);
    s.stack.undo();
    // Undoing "c" restores "a", the value that was live when it was pushed.
    EXPECT_EQ(s.live, QStringLiteral("a"));
}

TEST(UndoStack, TheCleanPointIsTheEditedState)
{
    Swapper s;
    int cleanChanges = 0;
    QObject::connect(&s.stack, &UndoStack::cleanChanged, [&](bool) { ++cleanChanges; });
    EXPECT_TRUE(s.stack.isClean());
    s.edit(QStringLiteral("Edit"), QStringLiteral("a"));
    EXPECT_FALSE(s.stack.isClean());
    s.stack.setClean();
    EXPECT_TRUE(s.stack.isClean());
    s.stack.undo();
    EXPECT_FALSE(s.stack.isClean());
    s.stack.redo();
    EXPECT_TRUE(s.stack.isClean());
    // One signal each for the edit, setClean, the undo and the redo, as each flips the state.
    EXPECT_EQ(cleanChanges, 4);
}

TEST(UndoStack, TellsWhetherItIsUndoingOrRedoing)
{
    UndoStack stack;
    QStringList seen;
    stack.pushAction(QStringLiteral("Step"), [&](const QString& label) {
        // The flags are read while the step runs and print as 1 or 0.
        seen << QStringLiteral("%1 %2 %3").arg(label).arg(stack.isUndoing()).arg(stack.isRedoing());
    });
    stack.undo();
    stack.redo();
    EXPECT_EQ(seen, (QStringList { "Step 1 0", "Step 0 1" }));
}
