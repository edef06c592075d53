/*
 * Watches a text control through its signals and an event filter, and turns what happens into
 * begin, change, end and cancel reports. The first user change sets m_editing and endEditing
 * clears it, so a begin gets at most one end. Changes made by code are told apart by a depth
 * counter stored as a dynamic property on the editor itself, which ProgrammaticChange raises and
 * lowers and the change handlers read.
 */
#include "Platform/Widgets/TextEditing.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kiteline {

namespace {

constexpr const char* programmaticDepth = "kitelineProgrammaticChangeDepth";

bool endsEditing(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}

TextEditingObserver::TextEditingObserver(QPlainTextEdit* editor)
    : QObject(editor)
    , m_editor(editor)
{
    editor->installEventFilter(this);
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!ProgrammaticChange::isActive(m_editor))
            userChanged();
    });
}

TextEditingObserver::TextEditingObserver(QLineEdit* editor)
    : QObject(editor)
    , m_editor(editor)
{
    editor->installEventFilter(this);
    // textEdited is the user's alone: setText never sends it.
    connect(editor, &QLineEdit::textEdited, this, [this] {
        if (!ProgrammaticChange::isActive(m_editor))
            userChanged();
    });
    connect(editor, &QLineEdit::returnPressed, this, [this] { endEditing(); });
}

void TextEditingObserver::userChanged()
{
    if (!m_editing) {
        m_editing = true;
        emit didBeginEditing(m_editor);
    }
    emit didChange(m_editor);
}

void TextEditingObserver::endEditing()
{
    if (!m_editing)
        return;
    // Cleared before the signal, so a handler that moves the focus or calls endEditing again does
    // not cause a second end.
    m_editing = false;
    emit didEndEditing(m_editor);
}

bool TextEditingObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        if (endsEditing(static_cast<QFocusEvent*>(event)->reason()))
            endEditing();
        break;
    case QEvent::ShortcutOverride:
        // Escape belongs to the control while it has the focus, not to a window shortcut.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver Escape as an ordinary key press, which the
            // next case turns into a cancel.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            emit cancelOperation(m_editor);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

ProgrammaticChange::ProgrammaticChange(QWidget* editor)
    : m_editor(editor)
{
    // A count rather than a flag lets these objects nest: with two alive the depth is 2, and when
    // the inner one ends it is 1, still active. An unset property reads as 0.
    if (m_editor)
        m_editor->setProperty(programmaticDepth, m_editor->property(programmaticDepth).toInt() + 1);
}

ProgrammaticChange::~ProgrammaticChange()
{
    if (m_editor)
        m_editor->setProperty(programmaticDepth, m_editor->property(programmaticDepth).toInt() - 1);
}

bool ProgrammaticChange::isActive(const QWidget* editor)
{
    return editor && editor->property(programmaticDepth).toInt() > 0;
}

}
