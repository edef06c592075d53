/*
 * Hosts one inspector at a time in a scroll view and switches it by tab and by document selection.
 * A press on a tab, the menu command and the stored tab at start all go through the tab bar, which
 * calls back verticalTabBarDidSelectItem(); that picks the inspector, shows it and stores the
 * choice. A change of the document's selection goes through updateInspectorForSelection() instead,
 * which may swap the variant but stores nothing. Both paths end in showInspector(), which keeps
 * the replaced inspector for later use.
 */
#include "Inspector/InspectorBarController.h"

#include "Inspector/CustomViews/OVVerticalTabBar.h"
#include "Inspector/InspectorController.h"
#include "Inspector/InspectorViews/CheatSheetInspector/CheatSheetInspector.h"
#include "Inspector/InspectorViews/ContentInspector/DocumentContentInspector/DocumentContentInspector.h"
#include "Inspector/InspectorViews/ContentInspector/NodeContentInspector/NodeContentInspector.h"
#include "Inspector/InspectorViews/ObjectInfoInspector/ObjectInfoInspector.h"
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Widgets/SymbolImage.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiteline {

namespace {

const QString styleIdentifier = QStringLiteral("style");
const QString contentIdentifier = QStringLiteral("content");
const QString infoIdentifier = QStringLiteral("info");
const QString helpIdentifier = QStringLiteral("help");

}

InspectorBarController::InspectorBarController(KLDocument* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("InspectorBarController"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_sidebarContainerView = new QWidget(this);
    m_sidebarContainerView->setObjectName(QStringLiteral("sidebarContainerView"));
    outer->addWidget(m_sidebarContainerView);

    auto* row = new QHBoxLayout(m_sidebarContainerView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_scrollView = new QScrollArea(m_sidebarContainerView);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(m_scrollView, 1);
    // The tab bar draws the selected tab open on its left edge, towards the scroll view.
    m_tabBar = new OVVerticalTabBar(m_sidebarContainerView);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setFixedWidth(tabBarWidth);
    row->addWidget(m_tabBar);

    // Commands sent from inside the sidebar, an inspector's editor among them, reach the bar.
    ResponderRegistry::addResponder(this, this);
    Responder::addAction(
        QStringLiteral("switchSidebarInspector:"), [this](const Sender& sender) { switchSidebarInspector(sender); });

    // From here on a document is needed. Without one the inspector pointers stay null and the tab
    // bar has neither items nor delegate, which is why later methods test the document first.
    if (!m_document)
        return;

    m_documentStyleInspector = new DocumentStyleInspector(this);
    m_nodeStyleInspector = new NodeStyleInspector(this);
    m_documentContentInspector = new DocumentContentInspector(this);
    m_nodeContentInspector = new NodeContentInspector(this);
    m_objectInfoInspector = new ObjectInfoInspector(this);
    m_cheatSheetInspector = new CheatSheetInspector(this);
    const QList<InspectorController*> inspectors { m_documentStyleInspector, m_nodeStyleInspector,
        m_documentContentInspector, m_nodeContentInspector, m_objectInfoInspector, m_cheatSheetInspector };
    // The inspectors are children of the bar, and children not explicitly hidden would appear
    // along with it. The document is set now because inspectors may ask for it as soon as they are
    // shown.
    for (InspectorController* inspector : inspectors) {
        inspector->hide();
        inspector->setDocument(m_document);
    }

    m_tabBar->setDelegate(this);
    // The fixed width is already in force, so symbols are requested at 30 - 4 = 26 points; the tab
    // bar then scales them into the 18 points its inset of 6 leaves.
    const qreal symbolSide = m_tabBar->width() - 4.0;
    const QSizeF symbolSize(symbolSide, symbolSide);
    m_tabBar->addItem(styleIdentifier, QStringLiteral("Style"), symbolImage(QStringLiteral("paintbrush"), symbolSize));
    m_tabBar->addItem(
        contentIdentifier, QStringLiteral("Content"), symbolImage(QStringLiteral("doc.richtext"), symbolSize));

    m_document->registerEventListener(this);

    // Must come last: it calls back into this object at once, which needs the delegate, the tabs
    // and the inspectors in place.
    m_tabBar->selectItemAtIndex(int(Settings::standard().integer(settingsKey::lastSelectedInspectorTab)));
}

InspectorBarController::~InspectorBarController() = default;

// Requires a live document; both callers check that. The answer rests on the nodes the graph
// returns for the selected UIDs, not on the UID list alone.
bool InspectorBarController::selectionHoldsNode() const
{
    const KLProject& project = m_document->project();
    return !project.graph.nodes(project.selectedNodeUIDs).isEmpty();
}

void InspectorBarController::showInspector(InspectorController* inspector)
{
    if (!inspector || !m_scrollView)
        return;
    // Returning here keeps the scroll position and sends no inspectorDidHide(). Selection changes
    // often end up here, so an inspector can hear inspectorDidShow() several times in a row and
    // must cope with that.
    if (m_currentInspector && m_currentInspector == inspector) {
        inspector->inspectorDidShow();
        return;
    }
    if (m_currentInspector) {
        InspectorController* previous = m_currentInspector;
        previous->hide();
        previous->inspectorDidHide();
        // QScrollArea owns its widget and deletes it when another is set, so the old inspector has
        // to be taken out before setWidget() below, or its pointer here would dangle.
        if (m_scrollView->widget() == previous) {
            m_scrollView->takeWidget();
            // Taken out of the scroll view it would become a window of its own: the bar keeps it.
            previous->setParent(this);
            previous->hide();
        }
        m_currentInspector = nullptr;
    }

    m_currentInspector = inspector;
    // A filling inspector follows the scroll view's size; the others keep their own and scroll.
    m_scrollView->setWidgetResizable(inspector->fillsScrollView());
    if (!inspector->fillsScrollView()) {
        const QSize hint = inspector->sizeHint();
        // An inspector with no valid hint, such as one without a layout, keeps the size it has.
        if (hint.isValid())
            inspector->resize(hint);
    }
    m_scrollView->setWidget(inspector);
    if (inspector->fillsScrollView())
        inspector->resize(m_scrollView->viewport()->size());
    // Needed because the inspector was hidden explicitly, and setWidget() does not undo that. Only
    // after this does it hear inspectorDidShow(), when it is already hosted.
    inspector->show();
    RunLoop::post(this, [this] { scrollInspectorToTop(); });
    inspector->inspectorDidShow();
}

void InspectorBarController::scrollInspectorToTop()
{
    // This runs from a posted call, so another inspector may be hosted by then; whichever is there
    // gets scrolled.
    if (!m_scrollView || !m_scrollView->widget())
        return;
    m_scrollView->horizontalScrollBar()->setValue(0);
    m_scrollView->verticalScrollBar()->setValue(0);
}

void InspectorBarController::updateInspectorForSelection()
{
    if (!m_document || !m_tabBar)
        return;
    const auto& items = m_tabBar->items();
    const int selected = m_tabBar->selectedItemIndex();
    // The placeholder matches neither branch below, so without a valid tab the hosted inspector
    // stays.
    const QString identifier = items.isEmpty() || selected < 0 || selected >= items.size()
        ? QStringLiteral("NoItem")
        : items.at(selected).identifier;
    if (identifier == styleIdentifier) {
        showInspector(selectionHoldsNode() ? static_cast<InspectorController*>(m_nodeStyleInspector)
                                           : static_cast<InspectorController*>(m_documentStyleInspector));
    } else if (identifier == contentIdentifier) {
        showInspector(selectionHoldsNode() ? static_cast<InspectorController*>(m_nodeContentInspector)
                                           : static_cast<InspectorController*>(m_documentContentInspector));
    }
}

void InspectorBarController::verticalTabBarDidSelectItem(const QString& identifier)
{
    if (!m_document)
        return;
    InspectorController* inspector = nullptr;
    // The number stored is handed to selectItemAtIndex() at the next start, so it has to equal the
    // tab's position: style is added first and stores 0, content second and stores 1. Reordering
    // the tabs means changing these numbers too.
    int stored = 0;
    if (identifier == styleIdentifier) {
        inspector = selectionHoldsNode() ? static_cast<InspectorController*>(m_nodeStyleInspector)
                                         : static_cast<InspectorController*>(m_documentStyleInspector);
        stored = 0;
    } else if (identifier == contentIdentifier) {
        inspector = selectionHoldsNode() ? static_cast<InspectorController*>(m_nodeContentInspector)
                                         : static_cast<InspectorController*>(m_documentContentInspector);
        stored = 1;
    } else if (identifier == infoIdentifier) {
        inspector = m_objectInfoInspector;
        stored = 2;
    } else if (identifier == helpIdentifier) {
        inspector = m_cheatSheetInspector;
        stored = 3;
    } else {
        // An unknown identifier changes neither the hosted inspector nor the stored tab.
        return;
    }
    showInspector(inspector);
    Settings::standard().setInteger(settingsKey::lastSelectedInspectorTab, stored);
}

void InspectorBarController::documentDidChangeSelection() { updateInspectorForSelection(); }

void InspectorBarController::switchSidebarInspector(const Sender& sender)
{
    if (!sender.isMenuItem() || !m_tabBar)
        return;
    // Going through the tab bar makes the command act like a press: tag 1 highlights the content
    // tab, shows its inspector and stores 1.
    m_tabBar->selectItemAtIndex(sender.tag);
}

bool InspectorBarController::validateMenuItem(UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return true;
}

}
