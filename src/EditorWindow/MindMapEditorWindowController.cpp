/*
 * Builds a document window on first request and carries it through to the questions asked on
 * closing. window() makes the frame, the responders, the router and the menu bar, then
 * windowDidLoad() adds what needs a document, so the document should be attached before the first
 * call. Commands reach the panes and this controller through the list of responders given to the
 * router. An event filter on the window makes the document's undo stack the active one on
 * activation, and holds a close back until the edits are saved or given up.
 */
#include "EditorWindow/MindMapEditorWindowController.h"

#include "App/AppDelegate.h"
#include "App/CheatSheetWindowController.h"
#include "App/DocumentExportResponder.h"
#include "App/DocumentResponder.h"
#include "App/MainMenu.h"
#include "App/WindowAppearance.h"
#include "EditorWindow/EditorContentViewController.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "EditorWindow/MindMapEditorWindowContentViewController.h"
#include "EditorWindow/ToolbarController.h"
#include "ExportSheet/ExportWindowController.h"
#include "Model/Foundation/Settings.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Widgets/CharacterPalette.h"
#include "Platform/Widgets/PlainTextMessageBox.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/Sound.h"
#include "Platform/Widgets/SystemLog.h"
#include "Platform/Widgets/TextEditing.h"
#include "Platform/Widgets/Toolbar.h"
#include "Platform/Widgets/UndoGroup.h"
#include "Platform/Widgets/WindowCommandRouter.h"
#include "Platform/Widgets/WindowResponder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>

#include <charconv>

namespace kiteline {

namespace {

// Ends the typing under way in every text editor of the window, as the focus leaving them would.
void endTextEditing(QWidget* window)
{
    // The search covers the whole widget tree below the window, so editors nested deep in a pane
    // are reached as well.
    if (window)
        for (TextEditingObserver* observer : window->findChildren<TextEditingObserver*>())
            observer->endEditing();
}

// The shortest decimal that reads back as the factor, with at least one digit after the point.
QString factorText(double factor)
{
    // to_chars() writes no terminating zero, so the text's length comes from the end pointer it
    // returns.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, factor);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // A factor of 1.0 is written as "1" and becomes "1.0", while 0.25 stays as it is. Text with an
    // exponent is left alone, since a suffix after it would not read back as a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

}

MindMapEditorWindowController::MindMapEditorWindowController()
{
    Responder::addAction(QStringLiteral("pickEmoji:"), [this](const Sender& sender) { pickEmoji(sender); });
    Responder::addAction(QStringLiteral("pickPhoto:"), [this](const Sender& sender) { pickPhoto(sender); });
    Responder::addAction(QStringLiteral("showExportWindow:"), [this](const Sender& sender) { showExportWindow(sender); });
    Responder::addAction(QStringLiteral("changeZoomLevel:"), [this](const Sender& sender) { changeZoomLevel(sender); });
    Responder::addAction(QStringLiteral("honkhonk:"), [](const Sender&) { });
    Responder::addAction(QStringLiteral("shareDocument:"), [](const Sender&) { });
}

MindMapEditorWindowController::~MindMapEditorWindowController()
{
    if (m_appearanceObserver)
        NotificationCenter::defaultCenter().removeObserver(*m_appearanceObserver);
    if (m_window) {
        // The stack belongs to the document, not to the window, so it is taken out of the shared
        // group here rather than left behind as a choice for undo.
        if (UndoStack* stack = windowWillReturnUndoManager())
            sharedUndoGroup().removeStack(stack->qUndoStack());
        // Without this, events sent while the window is torn down would still come to this
        // object's filter.
        m_window->removeEventFilter(this);
    }
    // The popover is anchored to a widget inside the window, so it goes first.
    m_photosPopover.reset();
    // The menus and the toolbar go with the window, before the responders they route to.
    m_window.reset();
}

KLDocument* MindMapEditorWindowController::klDocument() const { return qobject_cast<KLDocument*>(document()); }

QMainWindow* MindMapEditorWindowController::window()
{
    // m_window is set before windowDidLoad() runs, so a nested call gets this same window instead
    // of building a second one. The router has to exist by then as well, because windowDidLoad()
    // gives it its tail.
    if (!m_window) {
        m_window = std::make_unique<QMainWindow>();
        m_window->setObjectName(QStringLiteral("MindMapEditorWindowController"));
        m_window->resize(1200, 760);
        m_window->installEventFilter(this);
        m_windowResponder = std::make_unique<WindowResponder>(m_window.get());
        m_documentResponder = std::make_unique<DocumentResponder>(this, m_window.get());
        m_exportResponder = std::make_unique<DocumentExportResponder>(this, m_window.get());
        m_router = new WindowCommandRouter(m_window.get());
        buildMainMenu(m_window->menuBar(), m_router);
        windowDidLoad();
    }
    return m_window.get();
}

void MindMapEditorWindowController::windowDidLoad()
{
    KLDocument* document = klDocument();
    // Without a document the window keeps just its menu bar and gets no panes, toolbar or zoom
    // popup. window() does not come back here once the window exists.
    if (!document) {
        KL_LOG("windowDidLoad()", QStringLiteral("no document instance"));
        return;
    }
    document->registerEventListener(this);

    // The order matters: the content loads once and needs its document by then, and the toolbar
    // below takes the split view. The window owns the content from setCentralWidget() on, so m_cvc
    // turns null when the window deletes it.
    m_cvc = new MindMapEditorWindowContentViewController;
    m_cvc->setDocument(document);
    m_cvc->viewDidLoad();
    m_cvc->resize(m_window->size());
    m_window->setCentralWidget(m_cvc);

    m_toolbarController = std::make_unique<ToolbarController>(m_cvc->splitView());
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbarController->toolBar());

    auto* zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("zoomLevelSelectorButton"));
    // Choosing a zoom level leaves the keyboard focus where it was, for instance on the canvas.
    zoom->setFocusPolicy(Qt::NoFocus);
    for (double factor : zoomFactors)
        zoom->addItem(QStringLiteral("%1%").arg(qRound(factor * 100)));
    // Index 3 is the factor 1.0, shown as "100%". The items follow the order of zoomFactors, so
    // changeZoomLevel() can use the popup's index directly, and a change to that array has to keep
    // this number in step. Setting the index here does not emit activated(), which answers to the
    // user's choice alone.
    zoom->setCurrentIndex(3);
    connect(zoom, &QComboBox::activated, this, [this, zoom] {
        changeZoomLevel(Sender { Sender::Kind::control, 0, QString(), zoom });
    });
    m_zoomLevelSelectorButton = zoom;
    m_window->statusBar()->addPermanentWidget(zoom);
    m_window->statusBar()->setSizeGripEnabled(false);

    QPointer<MindMapEditorWindowContentViewController> cvc = m_cvc;
    // The list is put together each time the router asks, so it reflects the panes that exist at
    // that moment. The content is held weakly because the window may delete it while the router is
    // still there.
    m_router->setTail([this, cvc] {
        QList<Responder*> tail;
        if (cvc) {
            tail.append(cvc.data());
            if (InspectorBarController* inspectorBar = cvc->inspectorBarController())
                tail.append(inspectorBar);
            if (EditorContentViewController* editor = cvc->editorContentViewController())
                if (MindMapGraphViewController* canvas = editor->graphViewController())
                    tail.append(canvas);
        }
        // These are borrowed pointers. They stay valid because the destructor deletes the window,
        // and the router with it, before the members that own the responders go.
        tail += { this, m_windowResponder.get(), m_documentResponder.get(), m_exportResponder.get() };
        return tail;
    });

    m_appearanceObserver = registerForAppearanceChanges(m_window.get());

    // The timer is tied to this object, so it does not fire if the controller is deleted within
    // the second.
    if (Settings::standard().boolValue(settingsKey::showsCheatSheetOnStart))
        QTimer::singleShot(1000, this, [this] { showCheatSheetOnce(); });
}

void MindMapEditorWindowController::showCheatSheetOnce()
{
    // The flag lives with the application's cheat sheet controller and is tested when the timer
    // fires, not when it is set. Two windows opened within the same second therefore still show
    // one sheet.
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate || delegate->cheatSheetController().autoFiredOnce())
        return;
    delegate->showCheatSheet(Sender { Sender::Kind::none, 0, QString(), this });
    delegate->cheatSheetController().setAutoFiredOnce(true);
}

UndoStack* MindMapEditorWindowController::windowWillReturnUndoManager() const
{
    Document* document = this->document();
    return document ? document->undoManager() : nullptr;
}

void MindMapEditorWindowController::pickEmoji(const Sender&) { CharacterPalette::orderFront(); }

QWidget* MindMapEditorWindowController::photoAnchor(const Sender& sender) const
{
    // A visible widget that sent the action is the closest place for the popover, so it is
    // preferred to the fallbacks below.
    if (auto* view = qobject_cast<QWidget*>(sender.object.data()); view && view->isVisible())
        return view;
    // From a menu item: under the toolbar's photos button while it shows, else over the window.
    if (m_toolbarController)
        if (ToolbarItem* item = m_toolbarController->toolBar()->itemWithIdentifier(
                QString::fromLatin1(ToolbarController::photosItem)))
            if (item->view() && item->view()->isVisible())
                return item->view();
    return m_window ? m_window->centralWidget() : nullptr;
}

void MindMapEditorWindowController::pickPhoto(const Sender& sender)
{
    QWidget* anchor = photoAnchor(sender);
    const auto show = [this, anchor] {
        if (!anchor)
            return;
        const bool overWindow = m_window && anchor == m_window->centralWidget();
        // The offset is half the picker's fixed size of 500 by 400, which puts the popover's
        // reference point up and left of the centre. In a content view of 1000 by 800 the centre
        // is (499, 399) and the point (249, 199). Changing the picker's size means changing this
        // too.
        const QRect rect = overWindow ? QRect(anchor->rect().center() - QPoint(250, 200), QSize(0, 0)) : QRect();
        m_photosPopover->showRelativeTo(rect, anchor, Popover::Edge::maxY);
    };
    // The popover and its picker are made once and kept, so from the second use on the action
    // works as a toggle.
    if (m_photosPopover) {
        if (m_photosPopover->isShown())
            m_photosPopover->close();
        else
            show();
        return;
    }
    auto* picker = new PhotoPicker(1);
    picker->setFixedSize(500, 400);
    connect(picker, &PhotoPicker::didFinishPicking, this, &MindMapEditorWindowController::pickerDidFinishPicking);
    m_photoPicker = picker;
    m_photosPopover = std::make_unique<Popover>();
    m_photosPopover->setContentView(picker);
    m_photosPopover->setBehavior(Popover::Behavior::semitransient);
    // This has to come last, as the lambda uses m_photosPopover, which is null until the lines
    // above have run.
    show();
}

void MindMapEditorWindowController::pickerDidFinishPicking(const QList<PickResult>& results)
{
    if (m_photosPopover)
        m_photosPopover->close();
    QPointer<KLDocument> document = klDocument();
    if (!document)
        return;
    // The nodes are taken by id: the picture arrives later, and goes into their records of then.
    const KLProject& project = document->project();
    // Ids are collected from the nodes found in the graph, so a selection that matches no node
    // ends here and loads nothing.
    QList<NodeID> uids;
    for (const Node& node : project.graph.nodes(project.selectedNodeUIDs))
        uids.append(node.uid);
    if (uids.isEmpty())
        return;
    // Each result is loaded and applied on its own to the same nodes, in the order in which the
    // images arrive rather than the order of the list.
    for (const PickResult& result : results) {
        if (!result.canLoadImage())
            continue;
        // The callback captures the document weakly and does not capture this controller. If the
        // document is deleted before the posted call runs, setPickedImage() receives null and
        // returns.
        result.loadImage([document, uids](std::optional<QImage> image) {
            RunLoop::post([document, uids, image = std::move(image)] { setPickedImage(document, uids, image); });
        });
    }
}

void MindMapEditorWindowController::setPickedImage(
    KLDocument* document, const QList<NodeID>& uids, const std::optional<QImage>& image)
{
    if (!document || !image || image->isNull())
        return;
    // These are copies: the document does not change until updateNodes() is given the finished
    // list.
    QList<Node> nodes = document->project().graph.nodes(uids);
    if (nodes.isEmpty())
        return;
    for (Node& node : nodes) {
        // The picture goes in before autosize(), so that the node's size is worked out with the
        // picture in it.
        node.setImage(*image);
        node = autosize(node);
    }
    // The session groups the new pictures, the layout and the moves that resolve collisions, so
    // that one undo takes all of them back. The layout works on the nodes updateNodes() returns,
    // not on the copies made above.
    document->beginEditingSession(QStringLiteral("Set Image"));
    const QList<Node> stored = document->updateNodes(nodes, ProjectUpdateOperation::nodeUpdateImage, false);
    document->autoLayoutWholeNodeTrees(stored, false);
    document->resolveCollisions();
    if (document->isInEditingSession())
        document->commitEditingSession();
}

void MindMapEditorWindowController::showExportWindow(const Sender&)
{
    KLDocument* document = klDocument();
    if (!document)
        return;
    // The signal is connected in the same block that creates the controller, so repeated exports
    // do not pile up connections. The document is handed over on every call.
    if (!m_exportWindowController) {
        m_exportWindowController = std::make_unique<ExportWindowController>();
        connect(m_exportWindowController.get(), &ExportWindowController::sheetDidEnd, this,
            [](int returnCode) { KL_LOG("showExportWindow(_:)", QString::number(returnCode)); });
    }
    m_exportWindowController->setDoc(document);
    if (!m_window)
        return;
    m_exportWindowController->beginSheet(m_window.get());
}

void MindMapEditorWindowController::changeZoomLevel(const Sender&)
{
    if (!m_zoomLevelSelectorButton)
        return;
    // The choice is read from the popup whoever sent the action. The index is -1 when nothing is
    // selected, and the check keeps that from reaching the array. Index 1 logs the factor as
    // "0.5".
    const int index = m_zoomLevelSelectorButton->currentIndex();
    if (index < 0 || index >= int(std::size(zoomFactors)))
        return;
    systemLog(QStringLiteral("new zoom factor is: ") + factorText(zoomFactors[index]));
}

bool MindMapEditorWindowController::validateToolbarItem(UserInterfaceItem& item)
{
    KL_LOG("validateToolbarItem(_:)", item.title());
    return true;
}

void MindMapEditorWindowController::showWindow()
{
    // The window has to exist before the title is set, because synchronizing does nothing without
    // one. A name change that came earlier is picked up here.
    QMainWindow* window = this->window();
    synchronizeWindowTitleWithDocumentName();
    window->show();
    window->raise();
    window->activateWindow();
}

void MindMapEditorWindowController::closeWindow()
{
    if (!m_window)
        return;
    // close() delivers its event before it returns, so the flag is up just while eventFilter()
    // sees it. Without the flag the filter would refuse the event and turn to the document
    // instead.
    m_closing = true;
    endTextEditing(m_window.get());
    m_window->close();
    m_closing = false;
}

void MindMapEditorWindowController::synchronizeWindowTitleWithDocumentName()
{
    // A document named "Plan" gets the title "Plan[*]", and one named "a[*]b" gets "a[*][*]b[*]".
    if (m_window)
        if (Document* document = this->document())
            // The title's own "[*]" marks the edited state; one in the name is doubled to show as written.
            m_window->setWindowTitle(
                QString(document->displayName()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"))
                + QStringLiteral("[*]"));
}

void MindMapEditorWindowController::setDocumentEdited(bool edited)
{
    // Qt draws the edited mark at the title's "[*]", so this relies on the title set by
    // synchronizeWindowTitleWithDocumentName().
    if (m_window)
        m_window->setWindowModified(edited);
}

bool MindMapEditorWindowController::focusGraphView()
{
    // Any link of this chain may be missing, as in a window without a document. False tells the
    // caller that the focus was not moved.
    EditorContentViewController* editor = m_cvc ? m_cvc->editorContentViewController() : nullptr;
    MindMapGraphViewController* controller = editor ? editor->graphViewController() : nullptr;
    GraphView* canvas = controller ? controller->graphView() : nullptr;
    if (!canvas)
        return false;
    canvas->setFocus(Qt::OtherFocusReason);
    return true;
}

bool MindMapEditorWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get()) {
        if (event->type() == QEvent::WindowActivate) {
            if (UndoStack* stack = windowWillReturnUndoManager()) {
                // The stack joins the shared group when the window is first activated and is made
                // the active one on each activation, so that undo follows the window in front.
                if (!sharedUndoGroup().stacks().contains(stack->qUndoStack()))
                    sharedUndoGroup().addStack(stack->qUndoStack());
                sharedUndoGroup().setActiveStack(stack->qUndoStack());
            }
        } else if (event->type() == QEvent::Close && !m_closing) {
            // Closing the window closes its document, which saves it in place first when it has a file.
            if (Document* document = this->document()) {
                // The event is refused and swallowed whatever mayClose() answers. On a no the
                // window simply stays, and on a yes document->close() takes over. Without a
                // document the event goes on and the window closes as usual.
                static_cast<QCloseEvent*>(event)->ignore();
                if (mayClose(*document))
                    document->close();
                return true;
            }
        }
    }
    return KLEditorWindowController::eventFilter(watched, event);
}

// Closing ends the typing under way first, then saves an edited document into its file. When there
// is no file, or saving into it fails (a read-only file, a full disk), the user is asked before the
// changes are lost.
bool MindMapEditorWindowController::mayClose(Document& document)
{
    // Both calls come before the test because typing that is still under way may be what makes the
    // document edited.
    endTextEditing(m_window.get());
    document.finishEditing();
    if (!document.isDocumentEdited())
        return true;
    // Marks the undo stack's present state as clean and gives true, so it can serve directly as
    // the answer when the user drops the changes.
    const auto discard = [&document] {
        if (UndoStack* undo = document.undoManager())
            undo->setClean();
        return true;
    };
    if (document.fileUrl()) {
        DocumentError error;
        if (document.autosaveIfNeeded(&error))
            return true;
        PlainTextMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
            QStringLiteral("The document “%1” could not be saved.").arg(document.displayName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window.get());
        box.setInformativeText(error.description);
        // Saving in place has just failed, so the button is renamed to match what it does here: it
        // leads to saveDocumentAs().
        box.button(QMessageBox::Save)->setText(QStringLiteral("Save As…"));
        box.setDefaultButton(QMessageBox::Save);
        const int answer = box.exec();
        if (answer == QMessageBox::Discard)
            return discard();
        // Cancel gives false. After Save the result of saveDocumentAs() decides, so a save that
        // does not go through keeps the window open.
        return answer == QMessageBox::Save && DocumentResponder::saveDocumentAs(document, m_window.get());
    }
    // There is no file to save into yet, so the user is asked straight away.
    PlainTextMessageBox box(QMessageBox::Question, QApplication::applicationName(),
        QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(document.displayName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window.get());
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Discard)
        return discard();
    return answer == QMessageBox::Save && DocumentResponder::saveDocumentAs(document, m_window.get());
}

}
