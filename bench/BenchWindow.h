/*
 * Builds a whole document window in memory for benchmarks that drive the editor by its events. The
 * constructor fills and lays out the map, joins menu, command router and controller to the window,
 * then drains the run loop so that no setup work is left for the first measurement. A caller then
 * selects the middle node and sends events to the canvas.
 */
#pragma once

#include "App/MainMenu.h"
#include "BenchMaps.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QMainWindow>
#include <QMenuBar>

namespace kiteline {

// A document window on a balanced map, laid out, as the controller shows it; `middle` is the
// middle node of the list, which lies on the deepest level.
struct BenchWindow {
    explicit BenchWindow(int count)
    {
        Animator::setEnabled(false);
        KLProject project;
        fillWithBalancedTree(project, count);
        document.setProject(project);
        document.beginEditingSession(QStringLiteral("Layout"));
        document.autoLayoutGraph(true);
        document.commitEditingSession();
        // Drops the layout's undo step, so an undo in a benchmark can't take the layout back.
        document.undoManager()->clear();
        window.resize(1200, 800);
        router = new WindowCommandRouter(&window);
        // The lambda holds `this`, so the struct must stay at its address.
        router->setTail([this] { return QList<Responder*> { &controller }; });
        buildMainMenu(window.menuBar(), router);
        controller.setDocument(&document);
        window.setCentralWidget(controller.view());
        window.show();
        RunLoop::drain();
        middle = document.project().graph.allNodes().at(count / 2);
    }
    GraphView& canvas() { return *controller.graphView(); }
    void selectMiddle()
    {
        document.selectNodes({ middle });
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        RunLoop::drain();
    }

    KLDocument document;
    QMainWindow window;
    WindowCommandRouter* router = nullptr;
    MindMapGraphViewController controller;
    Node middle;
};

}
