#pragma once

#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocumentEventListener.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace kiteline {

class TextEditingObserver;

// The content tab's inspector while no node is selected: the document's title, author and notes.
// Title and author are each one undo step when the field sends its action; a burst of typing in
// the notes is one step, committed when editing ends and thrown away by Escape.
class DocumentContentInspector : public InspectorController, public KLDocumentEventListener
{
    Q_OBJECT
public:
    explicit DocumentContentInspector(QWidget* parent = nullptr);
    ~DocumentContentInspector() override;

    void inspectorDidShow() override;
    void inspectorDidHide() override;
    bool fillsScrollView() const override { return true; }

    QLineEdit* titleField() const { return m_titleField; }
    QLineEdit* authorField() const { return m_authorField; }
    QPlainTextEdit* noteView() const { return m_noteView; }
    QWidget* containerView() const { return m_containerView; }
    bool isEditing() const { return m_isEditing; }

    void sync();
    void syncTitle();
    void syncNotes();

    void changeTitle();
    void changeAuthor();
    void cancelOperation();

    void textDidBeginEditing(QWidget* editor);
    void textDidChange(QWidget* editor);
    void textDidEndEditing(QWidget* editor);

    void documentDidReloadProject() override { sync(); }
    void documentDidCancelEditingSession() override { sync(); }
    void documentDidCommitEditingSession() override { sync(); }
    void documentDidChangeProjectInfo() override { sync(); }

private:
    QPointer<QLineEdit> m_titleField;
    QPointer<QLineEdit> m_authorField;
    QPointer<QPlainTextEdit> m_noteView;
    QPointer<TextEditingObserver> m_noteObserver;
    QPointer<QWidget> m_containerView;
    bool m_isEditing = false;
};

}
