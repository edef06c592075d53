#pragma once

#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "Model/Graph/Node.h"
#include "Platform/Widgets/ImageWell.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace kiteline {

class TextEditingObserver;

// The content tab's inspector while one node is selected: its title, link, note and picture. It
// keeps no copy of the model: each change it hears of makes it read the project again. With no
// node or several selected, its fields are empty and every control is disabled. Each burst of
// typing in one control, and each picture or link command, is one undo step.
class NodeContentInspector : public InspectorController, public KLDocumentEventListener
{
    Q_OBJECT
public:
    explicit NodeContentInspector(QWidget* parent = nullptr);
    ~NodeContentInspector() override;

    void inspectorDidShow() override;
    void inspectorDidHide() override;
    bool fillsScrollView() const override { return true; }

    QWidget* containerView() const { return m_containerView; }
    QPlainTextEdit* titleView() const { return m_titleView; }
    QLineEdit* linkView() const { return m_linkView; }
    QPushButton* linkButton() const { return m_linkButton; }
    QPushButton* clearLinkButton() const { return m_clearLinkButton; }
    QPlainTextEdit* noteView() const { return m_noteView; }
    ImageWell* imageWell() const { return m_imageWell; }
    QPushButton* imageBrowseButton() const { return m_imageBrowseButton; }
    QPushButton* imageClearButton() const { return m_imageClearButton; }
    bool isEditing() const { return m_isEditing; }

    // The selected node when exactly one selected id names a node of the graph.
    std::optional<Node> selectedNode() const;

    void sync();
    void clearControls();
    void disableControls();
    // Leaves everything as it is while the document has an editing session open.
    void enableControls();
    void showTitle(const Node& node);
    void showNote(const Node& node);

    // ---- Actions.
    void imageWellAction();
    void browseImage();
    void clearImage();
    void visitLink();
    void clearLink();
    // A node has no marker yet: these only look the node up.
    void clearMarker();
    void browseMarker();
    void cancelOperation();

    // ---- Editing of the title and note views and of the link field.
    void textDidBeginEditing(QWidget* editor);
    void textDidChange(QWidget* editor);
    void textDidEndEditing(QWidget* editor);
    void controlTextDidBeginEditing(QWidget* editor);
    void controlTextDidChange(QWidget* editor);
    void controlTextDidEndEditing(QWidget* editor);

    // ---- KLDocumentEventListener.
    void documentDidReloadProject() override { sync(); }
    void documentDidCancelEditingSession() override { sync(); }
    void documentDidCommitEditingSession() override { sync(); }
    void documentDidChangeStyle() override { sync(); }
    void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation) override;
    void documentDidChangeSelection() override { sync(); }
    void documentDidBeginNodeTitleEditing() override { disableControls(); }
    void documentDidEndNodeTitleEditing() override { sync(); }

private:
    void setTextViewEditable(QPlainTextEdit* view, bool editable);
    void clearTypingUndo();
    // After a burst ended without its control losing the focus, further typing begins a new one
    // instead of being ignored.
    void forgetEditing();
    // Commits the session a burst opened when its own end cannot: the selection is no longer one
    // node, or the inspector was shown anew or hidden in the middle of it. A session left open
    // would keep every node command of the canvas disabled.
    void finishInterruptedBurst();

    QPointer<QWidget> m_containerView;
    QPointer<QPlainTextEdit> m_titleView;
    QPointer<QLineEdit> m_linkView;
    QPointer<QPushButton> m_linkButton;
    QPointer<QPushButton> m_clearLinkButton;
    QPointer<QPlainTextEdit> m_noteView;
    QPointer<ImageWell> m_imageWell;
    QPointer<QPushButton> m_imageBrowseButton;
    QPointer<QPushButton> m_imageClearButton;
    QList<QPointer<TextEditingObserver>> m_observers;
    bool m_isEditing = false;
    // The session the current burst opened (not one it joined), and what it edits.
    bool m_burstOpenedSession = false;
    QPointer<QWidget> m_burstEditor;
    std::optional<NodeID> m_burstNode;
};

}
