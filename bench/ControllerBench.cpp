// bench-widgets
#include "App/MainMenu.h"
#include "BenchMaps.h"
#include "BenchWindow.h"
#include "BenchSummary.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace kiteline {
namespace {

// Times five user turns on one 10,000-node map window: Tab, a typed character, Return, select all
// and deselect all. Each benchmark plays the whole gesture through runGesture and reports just its
// own turn, because typing and Return need the editor that Tab opens. The window is shared, so an
// iteration that runs through ends by undoing its edit. Best times gather in a map that a summary
// callback prints against goals.
constexpr int nodeCount = 10'000;

using Window = BenchWindow;

Window& window()
{
    // Built on the first call, not at static initialisation, because widgets need a QApplication
    // first; never deleted, so its widgets are not destroyed at static teardown.
    static auto* shared = new Window(nodeCount);
    return *shared;
}

// A key pressed and released, as the window system delivers it.
void press(QWidget* target, Qt::Key key, const QString& text = QString())
{
    // sendEvent delivers synchronously and leaves ownership with the caller, so events on the
    // stack are enough.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

enum class Turn { tab, typing, ret, selectAll, deselectAll };

QMap<Turn, double>& bestMilliseconds()
{
    static QMap<Turn, double> best;
    return best;
}

// One run of the whole gesture; the turn asked for is timed, the rest is setup and cleanup.
void runGesture(benchmark::State& state, Turn timed)
{
    Window& w = window();
    for (auto _ : state) {
        w.selectMiddle();
        QElapsedTimer timer;
        double elapsed = 0.0;
        const auto measure = [&](Turn turn, const std::function<void()>& step) {
            timer.start();
            step();
            // The drain falls inside the timed span, so work the step leaves queued counts towards
            // its turn.
            RunLoop::drain();
            if (turn == timed)
                elapsed = double(timer.nsecsElapsed()) / 1e9;
        };
        measure(Turn::tab, [&] { press(&w.canvas(), Qt::Key_Tab, QStringLiteral("\t")); });
        if (!w.canvas().isNodeEditorActive()) {
            state.SkipWithError("the title editor did not open");
            break;
        }
        measure(Turn::typing, [&] { press(w.canvas().nodeEditor(), Qt::Key_K, QStringLiteral("k")); });
        measure(Turn::ret, [&] { press(w.canvas().nodeEditor(), Qt::Key_Return, QStringLiteral("\r")); });
        measure(Turn::selectAll, [&] { w.controller.selectAll(Sender::none()); });
        measure(Turn::deselectAll, [&] { w.controller.deselectAll(Sender::none()); });
        // SetIterationTime takes seconds, while the best is kept in milliseconds: 0.012 here
        // becomes 12 below.
        state.SetIterationTime(elapsed);
        // operator[] inserts 0.0 for a new turn, which the test below takes as "no run yet".
        double& best = bestMilliseconds()[timed];
        if (best == 0.0 || elapsed * 1e3 < best)
            best = elapsed * 1e3;
        state.PauseTiming();
        w.document.undoManager()->undo();
        RunLoop::drain();
        // Cleared after the undo, so the history does not carry over into the next iteration.
        w.document.undoManager()->clear();
        state.ResumeTiming();
    }
}

void BM_TabUntilEditorOpen(benchmark::State& state) { runGesture(state, Turn::tab); }
void BM_TypedCharacterUntilReload(benchmark::State& state) { runGesture(state, Turn::typing); }
void BM_ReturnUntilCommittedReload(benchmark::State& state) { runGesture(state, Turn::ret); }
void BM_SelectAll(benchmark::State& state) { runGesture(state, Turn::selectAll); }
void BM_DeselectAll(benchmark::State& state) { runGesture(state, Turn::deselectAll); }

// UseManualTime reports the value given to SetIterationTime; wall time would cover the whole
// gesture.
BENCHMARK(BM_TabUntilEditorOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_TypedCharacterUntilReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ReturnUntilCommittedReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SelectAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_DeselectAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The bool exists so that its initialiser registers the callback; the times are read later, when
// the callback runs.
const bool summaryRegistered = [] {
    benchSummaries().push_back([] {
        struct Row {
            Turn turn;
            const char* name;
            double goal;
        };
        const Row rows[] = {
            { Turn::tab, "Tab until the editor is open", 16 },
            { Turn::typing, "one typed character until its reload", 16 },
            { Turn::ret, "Return until the committed reload", 40 },
            { Turn::selectAll, "select all", 16 },
            { Turn::deselectAll, "deselect all", 16 },
        };
        std::printf("\nAdding a child with its title on a %d-node map (best run, goal):\n", nodeCount);
        for (const Row& row : rows) {
            const double best = bestMilliseconds().value(row.turn);
            // The comparison uses the unrounded time: 15.998 ms prints as 16.00 and still meets a
            // goal of 16.
            std::printf("  %-40s %8.2f ms   goal < %2.0f ms  %s\n", row.name, best, row.goal,
                best < row.goal ? "met" : "MISSED");
        }
    });
    return true;
}();

}
}
