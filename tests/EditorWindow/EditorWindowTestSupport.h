/*
 * Gives a test an open, active editor window over a small map, to be driven through its real
 * widgets and menu commands. Setup installs the window controller factory first, then builds the
 * map and opens the window last, so the views load a finished graph. The accessors walk from the
 * window controller down to the canvas, note pane and toolbar, and so work only while the document
 * and its window exist. Helpers that change something drain the run loop before returning, so a
 * test can check the result on its next line.
 */
#pragma once

#include "EditorWindow/EditorContentViewController.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "EditorWindow/MindMapEditorWindowContentViewController.h"
#include "EditorWindow/MindMapEditorWindowController.h"
#include "EditorWindow/NoteViewController.h"
#include "EditorWindow/ToolbarController.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/Sound.h"
#include "Platform/Widgets/ValidatedAction.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kiteline::testing {

// A document with its editor window as the application makes it, over settings of its own:
// a root with two children and a second root.
class EditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentEvent::install();
        CurrentEvent::setCurrent(std::nullopt);
        Sound::setMuted(true);
        Settings::standard().registerDefaults(defaultSettings());
        KLDocument::setEditorWindowControllerFactory([] { return new MindMapEditorWindowController; });
        // Work left queued by an earlier test runs now, before this test's document exists.
        RunLoop::drain();
        document = std::make_unique<KLDocument>();
        buildMap();
        controller = openWindow(*document);
    }

    void TearDown() override
    {
        // The document goes first and the drain lets its deferred clean-up run while the factory
        // is still set. The controller pointer is not reset and must not be used afterwards.
        document.reset();
        RunLoop::drain();
        KLDocument::setEditorWindowControllerFactory({});
    }

    virtual void buildMap()
    {
        document->beginEditingSession(QStringLiteral("Build"));
        root = document->createRootNode(QStringLiteral("Root"), QPointF(0, 0), false);
        a = *document->createChildNode(root, QStringLiteral("A"), std::nullopt, true, false);
        // Nodes are held as copies. The local root was taken before A was added, so stored()
        // fetches the current one, which lists A among its children.
        b = *document->createChildNode(stored(root), QStringLiteral("B"), std::nullopt, true, false);
        other = document->createRootNode(QStringLiteral("Other"), QPointF(0, 600), false);
        document->commitEditingSession();
        // Clearing the history keeps the building of the map out of it, so a test's first undo
        // cannot take the map apart.
        document->undoManager()->clear();
        RunLoop::drain();
    }

public:
    // The document's window, shown and active.
    static MindMapEditorWindowController* openWindow(KLDocument& document)
    {
        document.makeWindowControllers();
        // The cast relies on the factory from SetUp, which makes controllers of this type, so a
        // document of the test's own must be opened while that factory is set.
        auto* controller = qobject_cast<MindMapEditorWindowController*>(document.editorWindowController());
        controller->showWindow();
        QApplication::setActiveWindow(controller->window());
        RunLoop::drain();
        return controller;
    }

protected:
    QMainWindow* window() const { return controller->window(); }
    MindMapEditorWindowContentViewController* cvc() const { return controller->cvc(); }
    EditorContentViewController* editorContent() const { return cvc()->editorContentViewController(); }
    MindMapGraphViewController* graphViewController() const { return editorContent()->graphViewController(); }
    GraphView* canvas() const { return graphViewController()->graphView(); }
    NoteViewController* notePane() const { return editorContent()->noteViewController(); }
    Toolbar* toolbar() const { return controller->toolbarController()->toolBar(); }
    QToolButton* button(const char* identifier) const
    {
        // An unknown identifier gives null instead of a failure, so a test should check the button
        // before using it.
        ToolbarItem* item = toolbar()->itemWithIdentifier(QString::fromLatin1(identifier));
        return item ? item->button() : nullptr;
    }

    const Graph& graph() const { return document->project().graph; }
    // Throws if the graph no longer holds the node, so use it just for nodes known to exist.
    Node stored(const Node& node) const { return graph().node(node.uid).value(); }
    UndoStack& undo() { return *document->undoManager(); }
    bool boolSetting(QLatin1String key) { return Settings::standard().boolValue(key); }

    void select(const QList<Node>& nodes)
    {
        document->selectNodes(nodes);
        // The listeners are told explicitly after the selection is set, so the window's views can
        // follow it.
        document->notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        RunLoop::drain();
    }

    // The command as a menu item sends it, through the window's router.
    bool send(const QString& selector, int tag = 0)
    {
        const Sender sender { Sender::Kind::menuItem, tag, QString(), nullptr };
        const bool sent = WindowCommandRouter::of(window())->sendAction(selector, sender);
        RunLoop::drain();
        return sent;
    }

    // What the idle validation shows now.
    void validate()
    {
        // Draining first lets pending changes settle, so the actions are validated against the
        // current state.
        RunLoop::drain();
        ValidatedAction::validateAll();
    }

    // Declared before the document, so it is destroyed after it and stays in place for the
    // document's whole life.
    ScopedSettings scoped;
    std::unique_ptr<KLDocument> document;
    MindMapEditorWindowController* controller = nullptr;
    // Copies from the moment each node was created, so root lists no children here. Their ids stay
    // good; pass them through stored() for current titles, notes or children.
    Node root, a, b, other;
};

}
