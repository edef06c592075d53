/*
 * Fills the note pane from the document's selection and sends typing back into it. Both directions
 * ask selectionMode() afresh whether the text stands for one node, for the document or for nothing
 * editable. The m_isEditing flag joins them: syncNoteView() leaves the text alone while it is set,
 * and textDidChange() ignores changes while it is not. The observer's begin message must therefore
 * come before a change, and its end or cancel message closes the document's editing session.
 */
#include "EditorWindow/NoteViewController.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Widgets/TextEditing.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kiteline {

namespace {

const QString changeNodeNoteLabel = QStringLiteral("Change Node Note");
const QString changeDocumentNotesLabel = QStringLiteral("Change Document Notes");

// The control background with the disabled effect: halfway to the window colour.
QColor withDisabledEffect(const QColor& base, const QColor& window)
{
    // Each channel is the mean of the two colours, so a base of 1.0 on a window of 0.9 gives 0.95;
    // alpha stays that of the base.
    return QColor::fromRgbF((base.redF() + window.redF()) / 2, (base.greenF() + window.greenF()) / 2,
        (base.blueF() + window.blueF()) / 2, base.alphaF());
}

}

NoteViewController::NoteViewController(QWidget* parent)
    : QWidget(parent)
    , m_noteView(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("NoteViewController"));
    m_noteView->setObjectName(QStringLiteral("noteView"));
    m_noteView->setFont(noteFont());
    m_noteView->setFrameShape(QFrame::NoFrame);
    m_noteView->setUndoRedoEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_noteView);
    // The height the pane is loaded with sets its limits in the editor's split.
    resize(600, 140);
    m_editing = new TextEditingObserver(m_noteView);
    connect(m_editing, &TextEditingObserver::didBeginEditing, this, &NoteViewController::textDidBeginEditing);
    connect(m_editing, &TextEditingObserver::didChange, this, &NoteViewController::textDidChange);
    connect(m_editing, &TextEditingObserver::didEndEditing, this, &NoteViewController::textDidEndEditing);
    connect(m_editing, &TextEditingObserver::cancelOperation, this, &NoteViewController::cancelOperation);
}

NoteViewController::~NoteViewController() = default;

QFont NoteViewController::noteFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(16);
    return font;
}

void NoteViewController::viewDidLoad()
{
    if (m_loaded)
        return;
    // The flag is set even when there is no document, and a later call then registers nothing:
    // setDocument() has to come first.
    m_loaded = true;
    if (m_document)
        m_document->registerEventListener(this);
}

void NoteViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncNoteView();
}

NoteViewController::SelectionMode NoteViewController::selectionMode() const
{
    if (!m_document)
        return {};
    const KLProject& project = m_document->project();
    // The mode depends on how many nodes the graph returns, not on the number of selected UIDs.
    // None at all means the document's notes, as a missing document does.
    const QList<Node> nodes = project.graph.nodes(project.selectedNodeUIDs);
    if (nodes.isEmpty())
        return {};
    if (nodes.size() == 1)
        return { SelectionMode::Kind::node, nodes.first() };
    return { SelectionMode::Kind::multinodes, std::nullopt };
}

void NoteViewController::syncNoteView()
{
    // Clearing first matters for an empty note, on which showNote() returns early: going from a
    // node with the note "abc" to one without a note must leave the pane empty.
    resetNoteView();
    setEditable(true, false);
    const SelectionMode mode = selectionMode();
    switch (mode.kind) {
    case SelectionMode::Kind::document:
        setEditable(true, false);
        showDocumentNotes();
        break;
    case SelectionMode::Kind::multinodes:
        // No fill here: the text stays as resetNoteView() left it.
        setEditable(false, true);
        break;
    case SelectionMode::Kind::node:
        showNote(*mode.node);
        setEditable(true, false);
        break;
    }
}

void NoteViewController::resetNoteView()
{
    if (m_isEditing)
        return;
    setText(QString());
}

void NoteViewController::showNote(const Node& node)
{
    if (m_isEditing || node.note.isEmpty())
        return;
    setText(node.note);
}

void NoteViewController::showDocumentNotes()
{
    if (m_isEditing || !m_document)
        return;
    setText(m_document->project().notes);
}

// Fills from the program open no session.
void NoteViewController::setText(const QString& text)
{
    ProgrammaticChange programmatic(m_noteView);
    // setPlainText() also drops the undo history, so equal text is set again while undo is
    // available. Otherwise undo could bring back the text of a note shown before.
    if (m_noteView->toPlainText() != text || m_noteView->document()->isUndoAvailable())
        m_noteView->setPlainText(text);
}

void NoteViewController::setEditable(bool editable, bool greyed)
{
    m_noteView->setReadOnly(!editable);
    QPalette palette = m_noteView->palette();
    // The colours come from this widget and not from the note view, whose base may already be
    // greyed. Blending that one again would turn 0.95 into 0.925 on a window of 0.9.
    const QPalette inherited = this->palette();
    const QColor base = inherited.color(QPalette::Base);
    palette.setColor(QPalette::Base, greyed ? withDisabledEffect(base, inherited.color(QPalette::Window)) : base);
    palette.setColor(QPalette::Text, inherited.color(QPalette::Text));
    m_noteView->setPalette(palette);
}

void NoteViewController::textDidBeginEditing() { m_isEditing = true; }

void NoteViewController::textDidChange()
{
    if (!m_isEditing)
        return;
    if (!m_document) {
        KL_LOG("textDidChange(_:)", QStringLiteral("!!! document is nill"));
        return;
    }
    const QString text = m_noteView->toPlainText();
    SelectionMode mode = selectionMode();
    switch (mode.kind) {
    case SelectionMode::Kind::document:
        // The session opens on the first change and not when editing begins, so focus without
        // typing opens none; later changes join the open one.
        if (!m_document->isInEditingSession())
            m_document->beginEditingSession(changeDocumentNotesLabel);
        m_document->updateProjectNotes(text);
        break;
    case SelectionMode::Kind::node:
        // The record is a copy, so the note reaches the document through updateNodes() below. A
        // nodeUpdateNote notice coming back from it runs syncNoteView(), which keeps the text
        // because m_isEditing is set.
        mode.node->note = text;
        if (!m_document->isInEditingSession())
            m_document->beginEditingSession(changeNodeNoteLabel);
        m_document->updateNodes({ *mode.node }, ProjectUpdateOperation::nodeUpdateNote, true);
        break;
    case SelectionMode::Kind::multinodes:
        break;
    }
}

void NoteViewController::textDidEndEditing()
{
    if (!m_isEditing)
        return;
    // Cleared before the commit, so that a sync set off by the commit can refill the text.
    m_isEditing = false;
    if (!m_document) {
        KL_LOG("textDidEndEditing(_:)", QStringLiteral("!!! document is nill"));
        return;
    }
    if (m_document->isInEditingSession())
        m_document->commitEditingSession();
    // The burst is now one step of the document; the editor's own finer steps would otherwise
    // still lead back into it.
    m_noteView->document()->clearUndoRedoStacks();
}

void NoteViewController::cancelOperation()
{
    if (!m_isEditing)
        return;
    // Cleared first for two reasons: a sync after the cancel must be able to put the old text
    // back, and an end message caused by the focus leaving must return at once and not commit.
    m_isEditing = false;
    if (!m_document) {
        KL_LOG("cancelOperation(_:)", QStringLiteral("!!! document is nill"));
        return;
    }
    if (m_document->isInEditingSession())
        m_document->cancelEditingSession();
    m_document->focusGraphView();
    m_noteView->document()->clearUndoRedoStacks();
    // The burst is over even should the focus stay here: the next change begins a new one.
    m_editing->endEditing();
}

void NoteViewController::documentDidUpdateNodes(const QList<Node>&, ProjectUpdateOperation operation)
{
    // Updates of another kind leave the shown text as it is.
    if (operation == ProjectUpdateOperation::nodeUpdateNote)
        syncNoteView();
}

}
