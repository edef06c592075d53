#pragma once

#include "Inspector/CustomViews/OVVerticalTabBarDelegate.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "Platform/Commands/Responder.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace kiteline {

class CheatSheetInspector;
class DocumentContentInspector;
class DocumentStyleInspector;
class InspectorController;
class KLDocument;
class NodeContentInspector;
class NodeStyleInspector;
class ObjectInfoInspector;
class OVVerticalTabBar;

// The right-hand sidebar of a document window: a vertical tab bar and, on its left, a scroll view
// hosting one inspector at a time. The style and content tabs show a node variant while the
// selection names a node of the graph and a document variant otherwise. The last chosen tab is
// remembered across launches.
class InspectorBarController : public QWidget,
                               public KLDocumentEventListener,
                               public OVVerticalTabBarDelegate,
                               public Responder
{
    Q_OBJECT
public:
    static constexpr int tabBarWidth = 30;

    // Builds the bar for `document`: without one the sidebar stays empty (no inspectors, no tabs,
    // no listener). Otherwise creates the six inspectors, registers with the document and selects
    // the stored tab.
    explicit InspectorBarController(KLDocument* document, QWidget* parent = nullptr);
    ~InspectorBarController() override;

    KLDocument* document() const { return m_document; }
    QWidget* sidebarContainerView() const { return m_sidebarContainerView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    OVVerticalTabBar* tabBar() const { return m_tabBar; }

    DocumentStyleInspector* documentStyleInspector() const { return m_documentStyleInspector; }
    NodeStyleInspector* nodeStyleInspector() const { return m_nodeStyleInspector; }
    DocumentContentInspector* documentContentInspector() const { return m_documentContentInspector; }
    NodeContentInspector* nodeContentInspector() const { return m_nodeContentInspector; }
    ObjectInfoInspector* objectInfoInspector() const { return m_objectInfoInspector; }
    CheatSheetInspector* cheatSheetInspector() const { return m_cheatSheetInspector; }
    InspectorController* currentInspector() const { return m_currentInspector; }

    // Makes the inspector the hosted one; the current one again only hears inspectorDidShow().
    void showInspector(InspectorController* inspector);
    // On a later turn, once the new view is laid out.
    void scrollInspectorToTop();
    // Shows the style or content variant the selection calls for; other tabs are left alone.
    void updateInspectorForSelection();

    void verticalTabBarDidSelectItem(const QString& identifier) override;
    void documentDidChangeSelection() override;

    // The menu command: selects the tab at the menu item's tag; other senders are ignored.
    void switchSidebarInspector(const Sender& sender);
    bool validateMenuItem(UserInterfaceItem& item) override;

private:
    bool selectionHoldsNode() const;

    QPointer<KLDocument> m_document;
    QPointer<QWidget> m_sidebarContainerView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<OVVerticalTabBar> m_tabBar;
    DocumentStyleInspector* m_documentStyleInspector = nullptr;
    NodeStyleInspector* m_nodeStyleInspector = nullptr;
    DocumentContentInspector* m_documentContentInspector = nullptr;
    NodeContentInspector* m_nodeContentInspector = nullptr;
    ObjectInfoInspector* m_objectInfoInspector = nullptr;
    CheatSheetInspector* m_cheatSheetInspector = nullptr;
    QPointer<InspectorController> m_currentInspector;
};

}
