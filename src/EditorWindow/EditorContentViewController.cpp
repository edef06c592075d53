/*
 * Builds a split with the canvas above the note pane and keeps the note pane's collapsed state in
 * the settings. The maker sets the document first and then calls viewDidLoad, which creates both
 * panes and restores the stored state. The two note actions are registered in the constructor, so
 * they can arrive before the split exists and then do nothing.
 */
#include "EditorWindow/EditorContentViewController.h"

#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "EditorWindow/NoteViewController.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Widgets/SplitViewController.h"

#include <QVBoxLayout>

namespace kiteline {

namespace {

// The actions address the note pane by this fixed number, while viewDidLoad uses the number it
// gets back. They agree as long as the canvas is added first and the note pane second.
constexpr int noteItem = 1;

}

EditorContentViewController::EditorContentViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EditorContentViewController"));
    Responder::addAction(QStringLiteral("toggleNoteView:"), [this](const Sender& sender) { toggleNoteView(sender); });
    Responder::addAction(QStringLiteral("showNoteView:"), [this](const Sender& sender) { showNoteView(sender); });
    ResponderRegistry::addResponder(this, this);
}

// Members are destroyed before the QWidget base deletes its children, so without this the graph
// controller would go first. If no split was built the pointer is null and the delete does
// nothing.
EditorContentViewController::~EditorContentViewController()
{
    // The canvas goes with the split before its controller, which it reports to.
    delete m_splitViewController;
}

void EditorContentViewController::viewDidLoad()
{
    if (m_loaded)
        return;
    // Set before the document check, so a first call without a document counts as the load and
    // later calls build nothing.
    m_loaded = true;
    if (!m_document)
        return;

    m_graphViewController = std::make_unique<MindMapGraphViewController>();
    m_graphViewController->setDocument(m_document);
    QWidget* canvas = m_graphViewController->view();
    canvas->setObjectName(QStringLiteral("MindMapGraphViewController"));

    m_noteViewController = new NoteViewController;
    m_noteViewController->setDocument(m_document);
    m_noteViewController->viewDidLoad();
    // Read after the note view has loaded and before the split takes it over and resizes it. The
    // limits below derive from it: a height of 60 lets the pane range from 60 to 180.
    const int noteHeight = m_noteViewController->height();

    m_splitViewController = new SplitViewController(this);
    m_splitViewController->setDividersVertical(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitViewController);

    const int canvasItem = m_splitViewController->addSplitViewItem(canvas);
    m_splitViewController->setCanCollapse(canvasItem, false);
    m_splitViewController->setHoldingPriority(canvasItem, 10);
    const int note = m_splitViewController->addSplitViewItem(m_noteViewController);
    m_splitViewController->setCanCollapse(note, true);
    m_splitViewController->setMaximumThickness(note, 3 * noteHeight);
    m_splitViewController->setMinimumThickness(note, noteHeight);
    m_splitViewController->setHoldingPriority(note, 20);
    m_splitViewController->splitView()->setSizes({ 10000, noteHeight });
    m_splitViewController->setCollapsed(note, Settings::standard().boolValue(settingsKey::isNoteViewCollapsed));
}

void EditorContentViewController::toggleNoteView(const Sender&)
{
    if (!m_splitViewController)
        return;
    m_splitViewController->setCollapsed(noteItem, !m_splitViewController->isCollapsed(noteItem));
    // Stores the state read back from the split rather than the one asked for, so the setting
    // matches what is shown.
    Settings::standard().setBool(settingsKey::isNoteViewCollapsed, m_splitViewController->isCollapsed(noteItem));
}

void EditorContentViewController::showNoteView(const Sender&)
{
    if (!m_splitViewController)
        return;
    m_splitViewController->setCollapsed(noteItem, false);
    Settings::standard().setBool(settingsKey::isNoteViewCollapsed, m_splitViewController->isCollapsed(noteItem));
}

bool EditorContentViewController::validateToolbarItem(UserInterfaceItem&) { return true; }

}
