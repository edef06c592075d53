/*
 * Lays out the three panes of a document window and keeps the side panes' collapsed state and the
 * sidebar's appearance in step with the stored settings. The document has to be set before
 * viewDidLoad(), which adds the panes in the order of the index constants and then starts
 * listening for appearance changes. Actions arrive by name through the registrations made in the
 * constructor and are answered here or passed on to the editor or the inspector bar. Appearance
 * changes come in by an application event filter and by a notification, and both paths end at the
 * view that hosts the sidebar.
 */
#include "EditorWindow/MindMapEditorWindowContentViewController.h"

#include "EditorWindow/EditorContentViewController.h"
#include "EditorWindow/NavbarController.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Runtime/NotificationCenter.h"
#include "Platform/Widgets/Appearance.h"
#include "Views/OVVisualEffectView.h"

#include <QApplication>
#include <QEvent>

namespace kiteline {

namespace {

// The setting is read on each call, and one that was never stored counts as following the system.
UserInterfaceStyle storedInterfaceStyle()
{
    return userInterfaceStyleFromStoredValue(Settings::standard()
            .string(settingsKey::userInterfaceStyle)
            .value_or(QStringLiteral("UserInterfaceStyleSystemDefault")));
}

// The application's effective appearance at this moment: its palette's.
Appearance applicationAppearance()
{
    // Lightness runs from 0 to 1: a window colour of 0.2 gives dark, while exactly 0.5 already
    // gives light.
    return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

}

MindMapEditorWindowContentViewController::MindMapEditorWindowContentViewController(QWidget* parent)
    : SplitViewController(parent)
{
    setObjectName(QStringLiteral("MindMapEditorWindowContentViewController"));
    Responder::addAction(QStringLiteral("toggleSidebar:"), [this](const Sender& sender) { toggleSidebarAction(sender); });
    Responder::addAction(QStringLiteral("myToggleInspector:"), [this](const Sender& sender) { myToggleInspector(sender); });
    Responder::addAction(QStringLiteral("toggleNoteView:"), [this](const Sender& sender) { toggleNoteView(sender); });
    Responder::addAction(QStringLiteral("showNoteView:"), [this](const Sender& sender) { showNoteView(sender); });
    Responder::addAction(
        QStringLiteral("switchSidebarInspector:"), [this](const Sender& sender) { switchSidebarInspector(sender); });
    ResponderRegistry::addResponder(this, this);
}

MindMapEditorWindowContentViewController::~MindMapEditorWindowContentViewController()
{
    // The id stays 0 until viewDidLoad() has built the panes, so a controller without a document
    // has nothing to remove.
    if (m_uiModeObserver)
        NotificationCenter::defaultCenter().removeObserver(m_uiModeObserver);
    if (qApp)
        qApp->removeEventFilter(this);
}

void MindMapEditorWindowContentViewController::viewDidLoad()
{
    // The panes are built at most once. The flag is set before the document is checked, so a call
    // without a document uses up the one load.
    if (m_loaded)
        return;
    m_loaded = true;
    if (!m_document)
        return;
    Settings& settings = Settings::standard();

    m_navbarController = new NavbarController;
    m_navbarController->setDocument(m_document);
    // The loaded width becomes the pane's lower limit and twice that its upper one: 240 would
    // allow 240 to 480.
    const int navbarWidth = m_navbarController->width();
    m_sidebarBackground = new OVVisualEffectView;
    m_sidebarBackground->setObjectName(QStringLiteral("sidebarBackground"));
    const int navigator = addSplitViewItem(m_navbarController, true, m_sidebarBackground);
    setMinimumThickness(navigator, navbarWidth);
    setMaximumThickness(navigator, 2 * navbarWidth);
    setCanCollapse(navigator, true);
    setCollapsed(navigator, settings.boolValue(settingsKey::isNavigatorBarCollapsed));
    setHoldingPriority(navigator, 20);
    // This has to follow addSplitViewItem(): the background is found through the navbar's parent,
    // and without one the call returns early.
    interfaceModeChanged();

    m_editorContentViewController = new EditorContentViewController;
    m_editorContentViewController->setDocument(m_document);
    m_editorContentViewController->viewDidLoad();
    const int editor = addSplitViewItem(m_editorContentViewController);
    setHoldingPriority(editor, 10);

    auto* inspectorBar = new InspectorBarController(m_document);
    inspectorBar->setObjectName(QStringLiteral("InspectorBarController"));
    // The width the bar is loaded with sets its limits in the split.
    inspectorBar->resize(300, 600);
    m_inspectorBarController = inspectorBar;
    const int inspectorWidth = inspectorBar->width();
    const int inspector = addSplitViewItem(inspectorBar);
    setMinimumThickness(inspector, inspectorWidth);
    setMaximumThickness(inspector, 2 * inspectorWidth);
    setCanCollapse(inspector, true);
    setCollapsed(inspector, settings.boolValue(settingsKey::isInspectorCollapsed));
    setHoldingPriority(inspector, 20);
    // The 10000 is no real width. It outweighs the side panes so that the editor gets the space
    // they leave, while their minimum thickness keeps them from shrinking below their loaded
    // widths.
    splitView()->setSizes({ navbarWidth, 10000, inspectorWidth });

    qApp->installEventFilter(this);
    m_uiModeObserver = NotificationCenter::defaultCenter().addObserver(
        uiModeDidSwitchNotification, this, [this](const QString&) { didChangeUIMode(); });
}

OVVisualEffectView* MindMapEditorWindowContentViewController::sidebarBackground() const
{
    // Gives null before the panes are built and after the navbar is gone, so callers have to test
    // the result.
    QWidget* host = m_navbarController ? m_navbarController->parentWidget() : nullptr;
    return qobject_cast<OVVisualEffectView*>(host);
}

void MindMapEditorWindowContentViewController::toggleSidebarAction(const Sender&)
{
    toggleSidebar();
    Settings::standard().setBool(settingsKey::isNavigatorBarCollapsed, isCollapsed(navigatorItem));
}

void MindMapEditorWindowContentViewController::myToggleInspector(const Sender&)
{
    if (count() > inspectorItem)
        setInspectorCollapsedAndStore(!isCollapsed(inspectorItem));
}

void MindMapEditorWindowContentViewController::setInspectorCollapsedAndStore(bool collapsed)
{
    // The state is read back from the split before it is stored, so the setting holds what the
    // pane really did.
    setCollapsed(inspectorItem, collapsed);
    Settings::standard().setBool(settingsKey::isInspectorCollapsed, isCollapsed(inspectorItem));
}

void MindMapEditorWindowContentViewController::toggleNoteView(const Sender& sender)
{
    if (m_editorContentViewController)
        m_editorContentViewController->toggleNoteView(sender);
}

void MindMapEditorWindowContentViewController::showNoteView(const Sender& sender)
{
    if (m_editorContentViewController)
        m_editorContentViewController->showNoteView(sender);
}

void MindMapEditorWindowContentViewController::switchSidebarInspector(const Sender& sender)
{
    if (count() <= inspectorItem)
        return;
    // A collapsed inspector is opened first, through the toggle, so that its new state is stored
    // too. An open one stays open.
    if (isCollapsed(inspectorItem))
        myToggleInspector(Sender::none());
    if (m_inspectorBarController)
        m_inspectorBarController->switchSidebarInspector(sender);
}

void MindMapEditorWindowContentViewController::didChangeUIMode()
{
    OVVisualEffectView* background = sidebarBackground();
    if (!background)
        return;
    switch (storedInterfaceStyle()) {
    case UserInterfaceStyle::light:
        setWindowAppearance(background, Appearance::light);
        break;
    case UserInterfaceStyle::dark:
        setWindowAppearance(background, Appearance::dark);
        break;
    case UserInterfaceStyle::systemDefault:
        // Blending with the window has no counterpart here; the material is drawn flat.
        setWindowAppearance(background, applicationAppearance());
        break;
    }
}

void MindMapEditorWindowContentViewController::interfaceModeChanged()
{
    if (!sidebarBackground())
        return;
    // A fixed style does not depend on the palette and can be applied at once.
    if (storedInterfaceStyle() != UserInterfaceStyle::systemDefault) {
        didChangeUIMode();
        return;
    }
    // The application's appearance is read on the next turn, once the change has settled.
    RunLoop::post(this, [this] {
        // The background is looked up again because the sidebar may have gone since the call was
        // posted.
        if (OVVisualEffectView* background = sidebarBackground())
            setWindowAppearance(background, applicationAppearance());
    });
}

bool MindMapEditorWindowContentViewController::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees the events of its other objects too. Testing for the
    // application itself keeps one palette change from being handled again for each widget, and
    // the event still goes on to the base class.
    if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        interfaceModeChanged();
    return SplitViewController::eventFilter(watched, event);
}

}
