#pragma once

#include "EditorWindow/NoteViewController.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Widgets/SplitViewController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kiteline {

class MindMapGraphViewController;

// The middle pane of a document window: the canvas above the note pane. The canvas takes up the
// window's height changes; the note pane keeps its height and collapses, its state remembered.
class EditorContentViewController : public QWidget, public Responder
{
    Q_OBJECT
public:
    explicit EditorContentViewController(QWidget* parent = nullptr);
    ~EditorContentViewController() override;

    KLDocument* document() const { return m_document; }
    // Set by the maker before the view loads.
    void setDocument(KLDocument* document) { m_document = document; }

    // Builds the inner split; without a document it makes nothing.
    void viewDidLoad();

    SplitViewController* splitViewController() const { return m_splitViewController; }
    MindMapGraphViewController* graphViewController() const { return m_graphViewController.get(); }
    NoteViewController* noteViewController() const { return m_noteViewController; }

    // toggleNoteView:, showNoteView:
    void toggleNoteView(const Sender& sender);
    void showNoteView(const Sender& sender);

    bool validateToolbarItem(UserInterfaceItem& item) override;

private:
    QPointer<KLDocument> m_document;
    QPointer<SplitViewController> m_splitViewController;
    std::unique_ptr<MindMapGraphViewController> m_graphViewController;
    QPointer<NoteViewController> m_noteViewController;
    bool m_loaded = false;
};

}
