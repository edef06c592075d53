#pragma once

#include "KLDocument/KLDocument.h"
#include "KLDocument/KLDocumentEventListener.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace kiteline {

class TextEditingObserver;

// The note pane under the canvas. It edits the notes of the one selected node, or the document's
// notes when nothing is selected, and nothing (read only, greyed) while several nodes are. Notes are
// plain text: the editor is a plain one and only its plain string is stored. A burst of typing is
// one undo step of the document; Escape throws the burst away. While the user types, the pane's
// own refreshes leave the text alone.
class NoteViewController : public QWidget, public KLDocumentEventListener
{
    Q_OBJECT
public:
    struct SelectionMode
    {
        enum class Kind { node, document, multinodes };
        Kind kind = Kind::document;
        // The selected node's current record in the node mode.
        std::optional<Node> node;
    };

    explicit NoteViewController(QWidget* parent = nullptr);
    ~NoteViewController() override;

    bool isEditing() const { return m_isEditing; }
    KLDocument* document() const { return m_document; }
    // Set by the maker before the view loads.
    void setDocument(KLDocument* document) { m_document = document; }
    QPlainTextEdit* noteView() const { return m_noteView; }
    TextEditingObserver* noteViewEditing() const { return m_editing; }

    // Registers with the document once; the pane never unregisters (the document holds it weakly).
    void viewDidLoad();

    // Worked out afresh from the document's selection on every call.
    SelectionMode selectionMode() const;

    void syncNoteView();
    void resetNoteView();
    void showNote(const Node& node);
    void showDocumentNotes();

    // The text view's delegate messages and the cancel action.
    void textDidBeginEditing();
    void textDidChange();
    void textDidEndEditing();
    void cancelOperation();

    // The note font: the system font at 16 points.
    static QFont noteFont();

    // KLDocumentEventListener
    void documentDidReloadProject() override { syncNoteView(); }
    void documentDidCancelEditingSession() override { syncNoteView(); }
    void documentDidCommitEditingSession() override { syncNoteView(); }
    void documentDidChangeProjectInfo() override { syncNoteView(); }
    void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation) override;
    void documentDidChangeSelection() override { syncNoteView(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setText(const QString& text);
    void setEditable(bool editable, bool greyed);

    bool m_isEditing = false;
    QPointer<KLDocument> m_document;
    QPlainTextEdit* m_noteView;
    TextEditingObserver* m_editing;
    bool m_loaded = false;
};

}
