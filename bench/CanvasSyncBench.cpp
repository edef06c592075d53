// bench-widgets
#include "App/MainMenu.h"
#include "BenchMaps.h"
#include "BenchWindow.h"
#include "BenchSummary.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "KLDocument/KLDocument.h"
#include "Model/Project/KLProject.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Widgets/WindowCommandRouter.h"
#include "Themes/BuiltInThemes.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace kiteline {
namespace {

// The map in the default theme and the same map restyled by another theme, every node's look
// changed; built once per size.
struct Maps {
    // `themed` starts as a copy of `plain`, so both hold the same nodes under the same ids and
    // going from one to the other changes looks only.
    KLProject plain;
    KLProject themed;
};

const Maps& mapsOf(int count)
{
    // A std::map never moves its elements on insertion, so a reference returned for 10,000 nodes
    // stays valid when the maps of 100,000 are added.
    static std::map<int, Maps> maps;
    auto found = maps.find(count);
    if (found == maps.end()) {
        Maps made;
        fillWithBalancedTree(made.plain, count);
        made.themed = made.plain;
        made.themed.apply(midnightTheme(), true, true, false);
        found = maps.emplace(count, std::move(made)).first;
    }
    return found->second;
}

// A canvas over the map's area, as the controller fills one: under the lock, then one refresh.
void push(GraphView& canvas, const KLProject& project)
{
    // Every call hands over the whole project, whatever the canvas holds already. The reload
    // benchmarks rely on this: they differ only in how far the new project departs from the last
    // one pushed.
    canvas.setSynclocked(true);
    canvas.setGraph(project.graph);
    canvas.setProjectStyle(project.projectStyle);
    canvas.setGrid(project.grid);
    canvas.setBaseLayoutOptions(project.baseLayoutOptions);
    canvas.updateSelectionIndicators(project.graph.nodes(project.selectedNodeUIDs));
    canvas.syncUnlock();
}

// The canvas comes back empty, with a 1200 x 800 frame and bounds that reach 40 units past the map
// on each side. The caller fills it with push(), which lets firstSync leave the creation out of
// its timing.
std::unique_ptr<GraphView> canvasFor(const KLProject& project)
{
    const QRectF box = project.graph.boundingBox().adjusted(-40, -40, 40, 40);
    auto canvas = std::make_unique<GraphView>(QRectF(QPointF(0, 0), QSizeF(1200, 800)));
    canvas->setBounds(box);
    return canvas;
}

// The best time (ms) of every row at every size, for the table printed after the runs.
std::map<std::string, std::map<int, double>>& bestOf()
{
    static std::map<std::string, std::map<int, double>> best;
    return best;
}

// Keeps the lowest value of a row and size: 12.5, 11.0 and 13.0 in turn leave 11.0. The first
// value is stored as it is. Rows of bytes and megabytes go through here too, so the value isn't
// always a time.
void keepBest(const std::string& row, int count, double milliseconds)
{
    auto& kept = bestOf()[row];
    const auto found = kept.find(count);
    if (found == kept.end() || milliseconds < found->second)
        kept[count] = milliseconds;
}

// The processor time of this thread in ms: on a machine shared with other builds the wall clock
// moves by more than the ratios measured.
double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined into ms: 2 s and 500,000,000 ns give 2500. Only
    // differences between two readings on the same thread mean anything.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // glibc counts large blocks that it maps on their own apart from those in its arenas, so both
    // figures are needed for the total in use.
    return info.uordblks + info.hblkhd;
}

// Times the first push into an empty canvas. Each iteration makes its own canvas, since a second
// push into the same one would only be a reload.
void firstSync(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<GraphView> canvas = canvasFor(project);
        // Read after the empty canvas exists, so the difference taken below covers what the push
        // and its flush add, not the canvas object itself.
        const std::size_t before = heapInUse();
        const double start = threadMilliseconds();
        state.ResumeTiming();
        push(*canvas, project);
        state.PauseTiming();
        keepBest("first sync", project.graph.nodeBin().size(), threadMilliseconds() - start);
        Transaction::flush();
        // Bytes in use the canvas holds for its layers, per node (the least of the runs).
        const double perNode = double(heapInUse() - before) / double(project.graph.nodeBin().size());
        keepBest("canvas bytes a node", project.graph.nodeBin().size(), perNode);
        // The canvas is destroyed and the transaction flushed while timing is paused, so the next
        // iteration's `before` is read without this canvas's layers.
        canvas.reset();
        Transaction::flush();
        state.ResumeTiming();
    }
}

// The push ahead of the loop fills the canvas, so each timed push brings a project equal to the
// one shown: the cost of finding that nothing changed.
void noChangeReload(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    const std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    for (auto _ : state)
        push(*canvas, project);
}

void oneTitleReload(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    KLProject renamed = project;
    // A copy of the node, so the new title reaches the graph only through updateNodes(). `project`
    // keeps the old title.
    Node node = renamed.graph.nodeBin().last();
    node.title = QStringLiteral("A title typed in");
    renamed.graph.updateNodes({ node });
    const std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    bool flip = false;
    for (auto _ : state) {
        // The canvas shows `project` at first, so the first timed push is `renamed` and the two
        // alternate from there. Pushing the same one twice would measure a reload without a
        // change.
        push(*canvas, flip ? project : renamed);
        flip = !flip;
    }
}

// Goes back and forth between the two looks, as the title reload does. With four iterations each
// direction runs twice, and the table keeps the fastest of the four whichever way it went.
void themeChange(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const Maps& maps = mapsOf(int(state.range(0)));
    const std::unique_ptr<GraphView> canvas = canvasFor(maps.plain);
    push(*canvas, maps.plain);
    bool flip = false;
    for (auto _ : state) {
        const double start = threadMilliseconds();
        push(*canvas, flip ? maps.plain : maps.themed);
        keepBest("theme change", maps.plain.graph.nodeBin().size(), threadMilliseconds() - start);
        flip = !flip;
    }
}

void selectAllIndicators(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    const std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    // Listed once outside the loop, so only the indicators are timed. Odd turns select every node
    // and even turns clear the selection, without the graph being pushed again.
    const QList<Node> all = project.graph.allNodes();
    bool flip = false;
    for (auto _ : state) {
        canvas->updateSelectionIndicators(flip ? QList<Node>() : all);
        flip = !flip;
    }
}

// Peak memory of a process that builds the map and fills a canvas with it, each size in a process
// of its own (this program, started again with the size in KITELINE_CANVAS_PEAK), since a
// process's peak covers its whole life.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmHWM:   204800 kB" loses its six-character label, then its padding, and
        // the first word left is 204800. The result is -1 if the file can't be opened or has no
        // such line.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// This initializer runs before main(). In a normal run the variable is unset, reads as 0 and the
// lambda returns at once. In the child process it does all the work and ends the process, so no
// benchmark starts there.
const bool filledAlone = [] {
    const int count = qEnvironmentVariableIntValue("KITELINE_CANVAS_PEAK");
    if (count <= 0)
        return false;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both need
    // storage that outlasts the call.
    static int argc = 1;
    static char name[] = "CanvasSyncBench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ScopedAnimatorEnabled still(false);
    KLProject project;
    fillWithBalancedTree(project, count);
    // Has to be read before the canvas is made: a peak never falls, so the map's own share can't
    // be told apart later.
    const long mapOnly = peakKilobytes();
    std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    Transaction::flush();
    std::printf("%ld %ld\n", mapOnly, peakKilobytes());
    // _exit() doesn't flush stdio buffers, and output to a pipe is buffered, so without this the
    // parent would read nothing. _exit() also skips the destructors of the canvas and the
    // application.
    std::fflush(stdout);
    _exit(0);
}();

// The useful result is the two memory rows. The time the library reports is that of starting the
// child and waiting for it.
void canvasPeakMemory(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KITELINE_CANVAS_PEAK"), QString::number(count));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        child.waitForFinished(300000);
        // Only the last line counts, so earlier output of the child does no harm. "102400 307200"
        // becomes 100 MB for the map and 300 MB with the canvas. A child that failed to start, or
        // printed nothing within five minutes, leaves one empty word and so ends in the error
        // below.
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (figures.size() != 2) {
            state.SkipWithError("the canvas was not filled");
            return;
        }
        keepBest("peak memory, the map alone (MB)", count, figures[0].toDouble() / 1024.0);
        keepBest("peak memory with the canvas (MB)", count, figures[1].toDouble() / 1024.0);
    }
}

using Window = BenchWindow;

// A key pressed and released, as the window system delivers it.
void press(QWidget* target, Qt::Key key, const QString& text)
{
    // sendEvent() handles the event before it returns and doesn't take ownership, so events on the
    // stack will do.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Tab on a selected leaf until the title editor is open, a typed letter and Return until the
// committed reload, each from the key to the end of the reload; undone between the runs. The
// first Tab on a fresh window is kept apart from the later ones.
void addChildWithTitle(benchmark::State& state)
{
    const int count = int(state.range(0));
    Window w(count);
    bool first = true;
    for (auto _ : state) {
        w.selectMiddle();
        double total = 0.0;
        // Draining the run loop inside the measured span charges work queued by a key to that key,
        // not to the next step. The thread's own processor time is added to `total` for the
        // iteration.
        const auto measure = [&](const std::string& row, const std::function<void()>& step) {
            const double start = threadMilliseconds();
            step();
            RunLoop::drain();
            const double milliseconds = threadMilliseconds() - start;
            keepBest(row, count, milliseconds);
            total += milliseconds;
        };
        measure(first ? "Tab until the editor is open (first)" : "Tab until the editor is open (later)",
            [&] { press(&w.canvas(), Qt::Key_Tab, QStringLiteral("\t")); });
        first = false;
        // The next steps send keys to nodeEditor(), which needs an open editor. The loop must be
        // left after SkipWithError().
        if (!w.canvas().isNodeEditorActive()) {
            state.SkipWithError("the title editor did not open");
            break;
        }
        measure("a typed letter until its reload", [&] { press(w.canvas().nodeEditor(), Qt::Key_K, QStringLiteral("k")); });
        measure("Return until the committed reload",
            [&] { press(w.canvas().nodeEditor(), Qt::Key_Return, QStringLiteral("\r")); });
        // The benchmark uses manual time, given in seconds: steps of 20, 5 and 20 ms are reported
        // as 0.045. Selecting the node and undoing the change are left out.
        state.SetIterationTime(total / 1e3);
        state.PauseTiming();
        w.document.undoManager()->undo();
        RunLoop::drain();
        // Leaves no history of this run for the next, so each starts with an empty undo stack.
        w.document.undoManager()->clear();
        state.ResumeTiming();
    }
}

void printTable()
{
    // A row has at most one of the two goals, and `goal` wins if both are set. It is read as MB
    // instead of ms when the name contains "(MB)".
    struct Row {
        const char* name;
        double goal; // ms at 100,000 nodes, or 0
        double ratioGoal; // at most, or 0
    };
    const Row rows[] = {
        { "Tab until the editor is open (first)", 30, 0 },
        { "Tab until the editor is open (later)", 30, 0 },
        { "a typed letter until its reload", 0, 0 },
        { "Return until the committed reload", 30, 0 },
        { "first sync", 0, 11 },
        { "theme change", 0, 11 },
        { "canvas bytes a node", 0, 0 },
        { "peak memory, the map alone (MB)", 0, 0 },
        { "peak memory with the canvas (MB)", 600, 0 },
    };
    std::printf("\nCanvas sync, one run, best of the runs (ms of this thread's processor time; bytes a node and MB "
                "where the row says):\n");
    std::printf("  %-40s %10s %10s %7s   goal\n", "", "10,000", "100,000", "ratio");
    // Names must match those given to keepBest() letter for letter. A row with no value, as when a
    // filter left its benchmark out, is skipped.
    for (const Row& row : rows) {
        const auto found = bestOf().find(row.name);
        if (found == bestOf().end())
            continue;
        const auto at = [&](int count) {
            const auto value = found->second.find(count);
            return value != found->second.end() ? value->second : 0.0;
        };
        const double small = at(10'000);
        const double large = at(100'000);
        // The sizes differ tenfold, so a cost in step with the map gives 10: 2.5 ms and 26 ms make
        // 10.4, which meets a ratio goal of 11. Without a value for the small map the ratio is
        // shown as 0.
        const double ratio = small > 0 ? large / small : 0.0;
        char goal[64] = "";
        if (row.goal > 0)
            std::snprintf(goal, sizeof goal, "< %.0f %s at 100,000: %s", row.goal,
                std::string(row.name).find("(MB)") != std::string::npos ? "MB" : "ms", large < row.goal ? "met" : "MISSED");
        else if (row.ratioGoal > 0)
            std::snprintf(goal, sizeof goal, "ratio <= %.0f: %s", row.ratioGoal, ratio <= row.ratioGoal ? "met" : "MISSED");
        else if (std::string(row.name) == "canvas bytes a node")
            std::snprintf(goal, sizeof goal, "<= 3072 at 100,000: %s", large <= 3072 ? "met" : "MISSED");
        std::printf("  %-40s %10.2f %10.2f %7.2f   %s\n", row.name, small, large, ratio, goal);
    }
}

// Runs before main(), so the table is in the list by the time the summaries are printed. The
// constant exists only to make the call happen.
const bool summaryRegistered = [] {
    benchSummaries().push_back(printTable);
    return true;
}();

}

BENCHMARK(addChildWithTitle)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(firstSync)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The benchmarks without a fixed iteration count are those that add no row to the table. The
// library chooses how often they run, and their figures appear only in its own output.
BENCHMARK(noChangeReload)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(oneTitleReload)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(themeChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(selectAllIndicators)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(canvasPeakMemory)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}
