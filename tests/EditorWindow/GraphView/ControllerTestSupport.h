#pragma once

#include "App/MainMenu.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "KLDocument/KLDocument.h"
#include "KLDocument/RecordingListener.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/ScrollView.h"
#include "Platform/Widgets/Sound.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kiteline::testing {

// A document window as the application makes it: the controller's view in a main window whose
// menu bar carries the main menu, routed through the window's command router with the controller
// in its tail. The map is built through the document's operations before the view loads:
//
//   Root (0, 0) with children A (with child A1) and B; a second root Other far below.
class ControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentEvent::install();
        CurrentEvent::setCurrent(std::nullopt);
        Sound::setMuted(true);
        RunLoop::drain();
        buildMap();
        window = std::make_unique<QMainWindow>();
        router = new WindowCommandRouter(window.get());
        router->setTail([this] { return QList<Responder*> { controller.get() }; });
        buildMainMenu(window->menuBar(), router);
        controller = std::make_unique<MindMapGraphViewController>();
        controller->setDocument(&document);
        window->setCentralWidget(controller->view());
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        canvas()->setFocus();
        document.registerEventListener(&listener);
        RunLoop::drain();
        listener.messages.clear();
    }

    void TearDown() override
    {
        window.reset();
        controller.reset();
        RunLoop::drain();
    }

    virtual void buildMap()
    {
        document.beginEditingSession(QStringLiteral("Build"));
        root = document.createRootNode(QStringLiteral("Root"), QPointF(0, 0), false);
        a = *document.createChildNode(root, QStringLiteral("A"), std::nullopt, true, false);
        b = *document.createChildNode(stored(root), QStringLiteral("B"), std::nullopt, true, false);
        a1 = *document.createChildNode(stored(a), QStringLiteral("A1"), std::nullopt, true, false);
        other = document.createRootNode(QStringLiteral("Other"), QPointF(0, 600), false);
        document.commitEditingSession();
        document.undoManager()->clear();
        RunLoop::drain();
    }

    GraphView* canvas() const { return controller->graphView(); }
    ScrollView* scrollView() const { return controller->scrollView(); }
    const Graph& graph() const { return document.project().graph; }
    Node stored(const Node& node) const { return graph().node(node.uid).value(); }
    UndoStack& undo() { return *document.undoManager(); }

    // Selects through the document, as a click does, and lets the canvas follow.
    void select(const QList<Node>& nodes)
    {
        document.selectNodes(nodes);
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        RunLoop::drain();
    }

    // The command as a menu item sends it, through the window's router.
    bool send(const QString& selector, const QString& title = QString())
    {
        const Sender sender { .kind = Sender::Kind::menuItem, .title = title };
        const bool sent = router->sendAction(selector, sender);
        RunLoop::drain();
        return sent;
    }

    void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        RunLoop::drain();
    }

    NodeTitleEditor* editor() const { return canvas()->nodeEditor(); }
    bool isEditing() const { return canvas()->isNodeEditorActive(); }

    std::optional<Node> childTitled(const Node& parent, const QString& title) const
    {
        for (const Node& child : graph().nodes(stored(parent).childrenUIDs))
            if (child.title == title)
                return child;
        return std::nullopt;
    }

    QList<NodeID> canvasIDs() const { return canvas()->selectedNodeUIDs(); }

    KLDocument document;
    RecordingListener listener;
    std::unique_ptr<QMainWindow> window;
    WindowCommandRouter* router = nullptr;
    std::unique_ptr<MindMapGraphViewController> controller;
    Node root, a, b, a1, other;
};

}
