#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QUndoStack;

namespace kiteline {

// A document's undo manager. Each step holds one state (for a document, the whole project as it
// was) and a label; undoing or redoing a step swaps the held state with the live one, so one
// kind of step serves both directions. Steps never merge: one push is one step.
class UndoStack : public QObject
{
    Q_OBJECT
public:
    explicit UndoStack(QObject* parent = nullptr);
    ~UndoStack() override;

    // Pushes a step labelled `label`. On undo and on redo `swap` gets the held state and the label and
    // returns the state to hold from then on (the live state it replaced). Pushing drops the redo steps.
    template <typename State>
    void pushSwap(const QString& label, State state, std::function<State(State&&, const QString&)> swap)
    {
        auto held = std::make_shared<State>(std::move(state));
        pushAction(
            label, [held, swap = std::move(swap)](const QString& text) { *held = swap(std::move(*held), text); });
    }

    // A step whose undo and redo both run `action` with the step's label.
    void pushAction(const QString& label, std::function<void(const QString&)> action);

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    QString undoText() const;
    QString redoText() const;
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    int count() const;
    int index() const;
    void clear();

    // The edited state: unclean after any push, undo or redo away from the clean point.
    bool isClean() const;
    void setClean();

    // 0 keeps every step.
    void setUndoLimit(int limit);

    QUndoStack* qUndoStack() const { return m_stack; }

signals:
    void cleanChanged(bool clean);
    void indexChanged(int index);

private:
    QUndoStack* m_stack;
    bool m_undoing = false;
    bool m_redoing = false;
};

}
