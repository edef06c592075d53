/*
 * Puts a QUndoStack behind steps that are a single callable, run with the step's label for undo
 * and redo alike. With a swapping callable that holds A while B is live, undo makes A live and
 * holds B, and redo swaps them back. Clean and index changes are forwarded as this class's own
 * signals.
 */
#include "Platform/Document/UndoStack.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace kiteline {

namespace {

class SwapCommand final : public QUndoCommand
{
public:
    SwapCommand(const QString& label, std::function<void(const QString&)> action)
        : QUndoCommand(label)
        , m_action(std::move(action))
    {
    }

    // QUndoStack::push calls redo() once; the change is already live then.
    void redo() override
    {
        // Running the action during the push would swap the old state back in and revert the
        // change just made.
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        m_action(text());
    }
    void undo() override { m_action(text()); }

private:
    std::function<void(const QString&)> m_action;
    bool m_pushed = true;
};

}

UndoStack::UndoStack(QObject* parent)
    : QObject(parent)
    , m_stack(new QUndoStack(this))
{
    connect(m_stack, &QUndoStack::cleanChanged, this, &UndoStack::cleanChanged);
    connect(m_stack, &QUndoStack::indexChanged, this, &UndoStack::indexChanged);
}

UndoStack::~UndoStack() = default;

void UndoStack::pushAction(const QString& label, std::function<void(const QString&)> action)
{
    m_stack->push(new SwapCommand(label, std::move(action)));
}

bool UndoStack::canUndo() const { return m_stack->canUndo(); }

bool UndoStack::canRedo() const { return m_stack->canRedo(); }

void UndoStack::undo()
{
    if (!m_stack->canUndo())
        return;
    // The flag covers the whole call, so the action and the slots called directly by the stack's
    // signals can tell an undo from a fresh change.
    m_undoing = true;
    m_stack->undo();
    m_undoing = false;
}

void UndoStack::redo()
{
    if (!m_stack->canRedo())
        return;
    m_redoing = true;
    m_stack->redo();
    m_redoing = false;
}

QString UndoStack::undoText() const { return m_stack->undoText(); }

QString UndoStack::redoText() const { return m_stack->redoText(); }

int UndoStack::count() const { return m_stack->count(); }

int UndoStack::index() const { return m_stack->index(); }

void UndoStack::clear() { m_stack->clear(); }

bool UndoStack::isClean() const { return m_stack->isClean(); }

void UndoStack::setClean() { m_stack->setClean(); }

// QUndoStack accepts a limit only while it is empty, so set it before the first push.
void UndoStack::setUndoLimit(int limit) { m_stack->setUndoLimit(limit); }

}
