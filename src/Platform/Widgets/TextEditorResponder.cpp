/*
 * Carries out the editing commands of a menu on whichever text editor holds the focus in a window.
 * The editor is looked up afresh on each call, so nothing is remembered between validating an item
 * and performing it. respondsToSelector claims the listed selectors only while there is such an
 * editor, validateMenuItem decides from a snapshot of the editor's state, and perform dispatches
 * by the editor's type.
 */
#include "Platform/Widgets/TextEditorResponder.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace kiteline {

namespace {

// A selector added here also needs a branch in performOn or perform to have an effect, and one in
// validateMenuItem, which otherwise leaves it enabled.
const QStringList& editingSelectors()
{
    static const QStringList selectors { QStringLiteral("copy:"), QStringLiteral("cut:"), QStringLiteral("paste:"),
        QStringLiteral("delete:"), QStringLiteral("selectAll:"), QStringLiteral("undo:"), QStringLiteral("redo:") };
    return selectors;
}

// What the editing commands need of any of the three editors.
struct EditorState
{
    // The defaults describe having no editor: stateOf falls back to them, and each listed command
    // then validates as disabled.
    bool hasSelection = false;
    bool readOnly = true;
    bool isEmpty = true;
    bool canPaste = false;
    bool canUndo = false;
    bool canRedo = false;
};

bool clipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Plain and rich text edits answer alike through their document and cursor.
template <typename Edit> EditorState documentEditorState(Edit* edit)
{
    EditorState state;
    state.hasSelection = edit->textCursor().hasSelection();
    state.readOnly = edit->isReadOnly();
    state.isEmpty = edit->document()->isEmpty();
    state.canPaste = !state.readOnly && edit->canPaste();
    state.canUndo = !state.readOnly && edit->document()->isUndoAvailable();
    state.canRedo = !state.readOnly && edit->document()->isRedoAvailable();
    return state;
}

template <typename Edit> void removeSelectedText(Edit* edit)
{
    // textCursor returns a copy, so the changed cursor is handed back for the editor's own to
    // follow. Without a selection nothing is removed.
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
}

EditorState stateOf(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        EditorState state;
        state.hasSelection = line->hasSelectedText();
        state.readOnly = line->isReadOnly();
        state.isEmpty = line->text().isEmpty();
        // QLineEdit has no canPaste of its own, so the clipboard is asked directly.
        state.canPaste = !state.readOnly && clipboardHasText();
        state.canUndo = !state.readOnly && line->isUndoAvailable();
        state.canRedo = !state.readOnly && line->isRedoAvailable();
        return state;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        return documentEditorState(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(editor))
        return documentEditorState(rich);
    return {};
}

// Relies only on calls that the three editor classes share by name, not through a common base.
// They have none for "delete:", so perform handles that one before coming here; an unknown
// selector does nothing.
template <typename Editor> void performOn(Editor* editor, const QString& selector)
{
    if (selector == QLatin1String("copy:"))
        editor->copy();
    else if (selector == QLatin1String("cut:"))
        editor->cut();
    else if (selector == QLatin1String("paste:"))
        editor->paste();
    else if (selector == QLatin1String("selectAll:"))
        editor->selectAll();
    else if (selector == QLatin1String("undo:"))
        editor->undo();
    else if (selector == QLatin1String("redo:"))
        editor->redo();
}

}

TextEditorResponder::TextEditorResponder(QWidget* window)
    : m_window(window)
{
}

QWidget* TextEditorResponder::editor() const
{
    if (!m_window)
        return nullptr;
    // A window remembers its focus widget while another window is active, so the editor is still
    // found then. With no focus widget the casts below fail and the result is null.
    QWidget* focus = m_window->focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
        return focus;
    return nullptr;
}

bool TextEditorResponder::respondsToSelector(const QString& selector) const
{
    return editor() && editingSelectors().contains(selector);
}

void TextEditorResponder::perform(const QString& selector, const Sender& sender)
{
    Q_UNUSED(sender);
    QWidget* target = editor();
    if (selector == QLatin1String("delete:")) {
        // Deletes the selection only, as the key does not reach the editor here.
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            // Without a selection, del would remove the character after the cursor: in "abc" with
            // the cursor after "a" it would take "b".
            if (line->hasSelectedText())
                line->del();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
            removeSelectedText(plain);
        } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
            removeSelectedText(rich);
        }
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(target))
        performOn(line, selector);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        performOn(plain, selector);
    else if (auto* rich = qobject_cast<QTextEdit*>(target))
        performOn(rich, selector);
}

bool TextEditorResponder::validateMenuItem(UserInterfaceItem& item)
{
    // With no editor in focus this is the default state, so no null check is needed here.
    const EditorState state = stateOf(editor());
    const QString selector = item.selector();
    if (selector == QLatin1String("copy:"))
        return state.hasSelection;
    if (selector == QLatin1String("cut:") || selector == QLatin1String("delete:"))
        return state.hasSelection && !state.readOnly;
    if (selector == QLatin1String("paste:"))
        return state.canPaste;
    if (selector == QLatin1String("selectAll:"))
        return !state.isEmpty;
    // The editor's own undo, so the item reads plainly rather than with the document's last step.
    if (selector == QLatin1String("undo:")) {
        item.setTitle(QStringLiteral("Undo"));
        return state.canUndo;
    }
    if (selector == QLatin1String("redo:")) {
        item.setTitle(QStringLiteral("Redo"));
        return state.canRedo;
    }
    // Reached only by selectors outside the editing list, since each listed one has returned
    // above.
    return true;
}

}
