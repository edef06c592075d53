/*
 * Edits a document's title, author and notes and carries values both ways between the widgets and
 * the project. Being shown registers the inspector as a listener and refreshes it; later callbacks
 * lead to sync(), which copies the project into the widgets. Title and author are written in one
 * go when their field finishes editing, while the notes are written at every change inside an
 * editing session that lasts until the burst ends or is cancelled. m_isEditing marks such a burst
 * and keeps a refresh from replacing the notes being typed.
 */
#include "Inspector/InspectorViews/ContentInspector/DocumentContentInspector/DocumentContentInspector.h"

#include "KLDocument/KLDocument.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Widgets/TextEditing.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kiteline {

namespace {

const QString documentIsNill = QStringLiteral("!!! document is nill");

}

DocumentContentInspector::DocumentContentInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("DocumentContentInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    outer->addWidget(m_containerView);

    auto* column = new QVBoxLayout(m_containerView);
    column->setContentsMargins(10, 10, 10, 10);
    auto* form = new QFormLayout();
    m_titleField = new QLineEdit(m_containerView);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    form->addRow(QStringLiteral("Title"), m_titleField);
    m_authorField = new QLineEdit(m_containerView);
    m_authorField->setObjectName(QStringLiteral("authorField"));
    form->addRow(QStringLiteral("Author"), m_authorField);
    column->addLayout(form);

    auto* notesLabel = new QLabel(QStringLiteral("Notes"), m_containerView);
    notesLabel->setTextFormat(Qt::PlainText);
    column->addWidget(notesLabel);
    m_noteView = new QPlainTextEdit(m_containerView);
    m_noteView->setObjectName(QStringLiteral("noteView"));
    QFont noteFont = m_noteView->font();
    noteFont.setPixelSize(16);
    m_noteView->setFont(noteFont);
    // Tab moves the focus to the next control instead of putting a tab character into the notes.
    m_noteView->setTabChangesFocus(true);
    column->addWidget(m_noteView, 1);

    // Return or leaving the field sends its action; an unchanged value makes no step.
    connect(m_titleField, &QLineEdit::editingFinished, this, [this] { changeTitle(); });
    connect(m_authorField, &QLineEdit::editingFinished, this, [this] { changeAuthor(); });

    auto* observer = new TextEditingObserver(m_noteView.data());
    // Kept for cancelOperation(), which has to make the observer forget the burst. The pointer
    // turns null if the observer is destroyed earlier.
    m_noteObserver = observer;
    connect(observer, &TextEditingObserver::didBeginEditing, this, &DocumentContentInspector::textDidBeginEditing);
    connect(observer, &TextEditingObserver::didChange, this, &DocumentContentInspector::textDidChange);
    connect(observer, &TextEditingObserver::didEndEditing, this, &DocumentContentInspector::textDidEndEditing);
    connect(observer, &TextEditingObserver::cancelOperation, this, [this] { cancelOperation(); });
}

DocumentContentInspector::~DocumentContentInspector()
{
    // Destruction can come without inspectorDidHide(), so the registration is given up here too; a
    // document that still lists this object would call into freed memory.
    if (KLDocument* doc = document())
        doc->unregisterEventListener(this);
}

void DocumentContentInspector::inspectorDidShow()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidShow()", documentIsNill);
        return;
    }
    doc->registerEventListener(this);
    // Changes made while the inspector was hidden were not heard, so everything is read afresh.
    sync();
}

void DocumentContentInspector::inspectorDidHide()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidHide()", documentIsNill);
        return;
    }
    doc->unregisterEventListener(this);
}

void DocumentContentInspector::sync()
{
    if (KLDocument* doc = document()) {
        // Setting a QLineEdit's text moves the cursor to the end and drops the selection, so an
        // equal text is left alone.
        if (m_authorField->text() != doc->project().author)
            m_authorField->setText(doc->project().author);
    }
    syncTitle();
    syncNotes();
}

void DocumentContentInspector::syncTitle()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("syncTitle()", documentIsNill);
        return;
    }
    if (m_titleField->text() != doc->project().title)
        m_titleField->setText(doc->project().title);
    // An untitled document shows its file name as a hint. Just the last suffix is cut:
    // "plan.v2.txt" gives "plan.v2". The hint is not part of text(), so changeTitle() cannot store
    // it as a title.
    if (m_titleField->text().isEmpty())
        m_titleField->setPlaceholderText(QFileInfo(doc->lastComponentOfFileName()).completeBaseName());
}

void DocumentContentInspector::syncNotes()
{
    KLDocument* doc = document();
    // Callbacks can arrive in the middle of a burst; replacing the text then would throw away the
    // user's cursor position.
    if (m_isEditing || !doc)
        return;
    if (m_noteView->toPlainText() == doc->project().notes)
        return;
    ProgrammaticChange guard(m_noteView);
    m_noteView->setPlainText(doc->project().notes);
}

void DocumentContentInspector::changeTitle()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("changeTitle(_:)", documentIsNill);
        return;
    }
    const QString title = m_titleField->text();
    // Return and a later loss of focus both finish editing. Once the title is stored, the second
    // signal finds it equal and stops here.
    if (title == doc->project().title)
        return;
    doc->beginEditingSession(QStringLiteral("Change Document Title"));
    doc->setProjectTitle(title);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void DocumentContentInspector::changeAuthor()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("changeAuthor(_:)", documentIsNill);
        return;
    }
    const QString author = m_authorField->text();
    if (author == doc->project().author)
        return;
    doc->beginEditingSession(QStringLiteral("Change Document Author"));
    doc->setProjectAuthor(author);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void DocumentContentInspector::textDidBeginEditing(QWidget* editor)
{
    Q_UNUSED(editor);
    m_isEditing = true;
}

void DocumentContentInspector::textDidChange(QWidget* editor)
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("textDidChange(_:)", documentIsNill);
        return;
    }
    // m_noteView can itself be null, so a null editor is turned away first instead of comparing
    // equal to it.
    if (!editor || editor != m_noteView)
        return;
    doc->beginEditingSession(QStringLiteral("Change Document Notes"));
    // The whole text is handed over at each change, so the project follows the typing; the undo
    // step comes with the commit.
    doc->updateProjectNotes(m_noteView->toPlainText());
}

void DocumentContentInspector::textDidEndEditing(QWidget* editor)
{
    // After cancelOperation() the flag is already down, so a late end notice commits nothing.
    if (!m_isEditing)
        return;
    // Lowered before the commit, whose callback runs sync(): syncNotes() does nothing while the
    // flag is up.
    m_isEditing = false;
    if (!editor || editor != m_noteView)
        return;
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("textDidEndEditing(_:)", documentIsNill);
        return;
    }
    if (doc->isInEditingSession())
        doc->commitEditingSession();
    // The view records keystrokes in an undo history of its own. It is emptied because the burst
    // is now one step of the document.
    m_noteView->document()->clearUndoRedoStacks();
}

void DocumentContentInspector::cancelOperation()
{
    if (!m_isEditing)
        return;
    // Lowered before the session is cancelled, so that the sync() this triggers can put the old
    // notes back into the view. It also makes textDidEndEditing() return early if moving the focus
    // ends the editing.
    m_isEditing = false;
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("cancelOperation(_:)", documentIsNill);
        return;
    }
    if (doc->isInEditingSession())
        doc->cancelEditingSession();
    doc->focusGraphView();
    m_noteView->document()->clearUndoRedoStacks();
    // Typing on in the notes begins a new burst.
    if (m_noteObserver)
        m_noteObserver->forgetEditing();
}

}
