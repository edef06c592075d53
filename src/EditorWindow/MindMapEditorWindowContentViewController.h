#pragma once

#include "EditorWindow/EditorContentViewController.h"
#include "EditorWindow/NavbarController.h"
#include "Inspector/CustomViews/OVVerticalTabBar.h"
#include "Inspector/InspectorBarController.h"
#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Widgets/SplitViewController.h"

#include <QPointer>

namespace kiteline {

class OVVisualEffectView;

// The content of a document window: the navigator sidebar, the editor content and the inspector bar
// side by side. The middle pane takes up the window's width changes; the side panes keep theirs and
// collapse, their states remembered by the pane toggles. The sidebar's background follows the
// interface style, and the system's appearance while the style follows the system.
class MindMapEditorWindowContentViewController : public SplitViewController, public Responder
{
    Q_OBJECT
public:
    static constexpr int navigatorItem = 0;
    static constexpr int editorItem = 1;
    static constexpr int inspectorItem = 2;

    explicit MindMapEditorWindowContentViewController(QWidget* parent = nullptr);
    ~MindMapEditorWindowContentViewController() override;

    KLDocument* document() const { return m_document; }
    // Set by the window controller before the view loads.
    void setDocument(KLDocument* document) { m_document = document; }

    // Builds the panes; without a document it makes none.
    void viewDidLoad();

    NavbarController* navbarController() const { return m_navbarController; }
    EditorContentViewController* editorContentViewController() const { return m_editorContentViewController; }
    InspectorBarController* inspectorBarController() const { return m_inspectorBarController; }

    // The view that hosts the sidebar pane.
    OVVisualEffectView* sidebarBackground() const;

    // toggleSidebar:, myToggleInspector:, toggleNoteView:, showNoteView:, switchSidebarInspector:
    void toggleSidebarAction(const Sender& sender);
    void myToggleInspector(const Sender& sender);
    void toggleNoteView(const Sender& sender);
    void showNoteView(const Sender& sender);
    void switchSidebarInspector(const Sender& sender);

    // The system's appearance changed, and the interface-style setting changed.
    void interfaceModeChanged();
    void didChangeUIMode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setInspectorCollapsedAndStore(bool collapsed);

    QPointer<KLDocument> m_document;
    QPointer<NavbarController> m_navbarController;
    QPointer<EditorContentViewController> m_editorContentViewController;
    QPointer<InspectorBarController> m_inspectorBarController;
    QPointer<OVVisualEffectView> m_sidebarBackground;
    quint64 m_uiModeObserver = 0;
    bool m_loaded = false;
};

}
