// bench-widgets
#include "BenchMaps.h"
#include "BenchSummary.h"
#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "KLDocument/KLDocument.h"
#include "LayerTreeMap.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/LayerTiles.h"
#include "Platform/Layers/TileRenderer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMap>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <functional>
#include <memory>

// The canvas's goals in one table: opening the crowded map and the keys on it, a frame of 10,000
// layers, the keys on a tidy 100,000-node map and the pixels a keystroke in the title editor
// paints. Each figure is the best of its runs; key figures run from the key event to the end of the
// first paint after it (what the key shows at once; a scroll to a node out of view may follow),
// through the real canvas widget and the window's backing store.

namespace kiteline {
namespace {

enum class Row {
    open,
    openOneCore,
    home,
    firstTab,
    letter,
    ret,
    secondTab,
    frame,
    frameOnePass,
    bigLetter,
    bigTab,
    bigReturn,
    pixels,
    pixelBound,
};

QMap<Row, double>& best()
{
    static QMap<Row, double> figures;
    return figures;
}

void keepBest(Row row, double value)
{
    auto it = best().find(row);
    if (it == best().end() || value < *it)
        best()[row] = value;
}

// Every paint of a widget: paints it at once, so the time its paint ends and the area it covered
// are known.
class PaintProbe : public QObject
{
public:
    PaintProbe() { qApp->installEventFilter(this); }
    ~PaintProbe() override { qApp->removeEventFilter(this); }

    void start()
    {
        m_clock.start();
        m_firstPaintEnd = 0;
        m_lastPaintEnd = 0;
        m_pixels = 0;
        m_paints = 0;
        m_painted = QRegion();
    }
    // Milliseconds from start to the end of the first paint after it, what a key shows at once
    // (a scroll to the node may follow it).
    double firstPaintMilliseconds() const { return double(m_firstPaintEnd) / 1e6; }
    double lastPaintMilliseconds() const { return double(m_lastPaintEnd) / 1e6; }
    double elapsedMilliseconds() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    qint64 pixels() const { return m_pixels; }
    int paints() const { return m_paints; }
    const QRegion& painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType() || m_inPaint)
            return false;
        auto* widget = static_cast<QWidget*>(object);
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        for (const QRect& rect : region)
            m_pixels += qint64(rect.width()) * rect.height();
        m_painted += region.translated(widget->mapTo(widget->window(), QPoint()));
        ++m_paints;
        m_inPaint = true;
        object->event(event);
        m_inPaint = false;
        m_lastPaintEnd = m_clock.nsecsElapsed();
        if (m_firstPaintEnd == 0)
            m_firstPaintEnd = m_lastPaintEnd;
        return true;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_firstPaintEnd = 0;
    qint64 m_lastPaintEnd = 0;
    qint64 m_pixels = 0;
    int m_paints = 0;
    QRegion m_painted;
    bool m_inPaint = false;
};

// Runs the event loop, timers and animations too, until nothing has been painted for a while.
void settle(PaintProbe& probe)
{
    QElapsedTimer sincePaint;
    sincePaint.start();
    QElapsedTimer overall;
    overall.start();
    while (sincePaint.elapsed() < 300 && overall.elapsed() < 10'000) {
        const int paints = probe.paints();
        RunLoop::drain();
        QCoreApplication::sendPostedEvents();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        if (probe.paints() != paints)
            sincePaint.restart();
    }
}

void press(QWidget* target, Qt::Key key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// A document window on a document: the canvas widget in its scroll view, 1200 x 800.
struct Window {
    explicit Window(std::unique_ptr<KLDocument> owned)
        : document(std::move(owned))
    {
        controller.setDocument(document.get());
        window.setCentralWidget(controller.view());
        window.resize(1200, 800);
        window.show();
    }
    GraphView& canvas() { return *controller.graphView(); }
    void select(const Node& node)
    {
        document->selectNodes({ node });
        document->notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
    }
    // Where a key goes: the title editor while it is open, else the canvas.
    QWidget* keyTarget()
    {
        if (canvas().isNodeEditorActive() && canvas().nodeEditor())
            return canvas().nodeEditor();
        return &canvas();
    }
    // Times one key from its event to the end of the first paint after it.
    double key(PaintProbe& probe, Qt::Key key, const QString& text)
    {
        QWidget* target = keyTarget();
        probe.start();
        press(target, key, text);
        settle(probe);
        return probe.firstPaintMilliseconds();
    }

    std::unique_ptr<KLDocument> document;
    QMainWindow window;
    MindMapGraphViewController controller;
};

const QString& crowdedMapPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("crowded.kiteline"));
        KLDocument document;
        document.setProject(crowdedProject());
        DocumentError error;
        if (!document.writeToUrl(file, QString::fromLatin1(KLDocument::nativeType), &error))
            std::fprintf(stderr, "the crowded map was not written\n");
        return file;
    }();
    return path;
}

// Reads the crowded map and shows it in a new window, until its first full paint.
std::unique_ptr<Window> openCrowdedMap(PaintProbe& probe, double& milliseconds)
{
    probe.start();
    auto document = std::make_unique<KLDocument>();
    DocumentError error;
    if (!document->readFromUrl(crowdedMapPath(), QString::fromLatin1(KLDocument::nativeType), &error))
        return nullptr;
    auto window = std::make_unique<Window>(std::move(document));
    settle(probe);
    // The window may paint before the map is in it: the full paint is the last.
    milliseconds = probe.lastPaintMilliseconds();
    return window;
}

qint64 areaOf(const QRegion& region)
{
    qint64 pixels = 0;
    for (const QRect& rect : region)
        pixels += qint64(rect.width()) * rect.height();
    return pixels;
}

// The area a keystroke in the title editor may repaint, in window pixels: the editor, the node's
// drawn extent and those of its branches, each before and after the key, inside the canvas's
// viewport.
QRegion editingArea(Window& w, NodeID uid)
{
    GraphView& canvas = w.canvas();
    // Canvas to window: the canvas only translates and scales.
    const QPointF origin = canvas.convertFromWindow(QPointF(0, 0));
    const QPointF unit = canvas.convertFromWindow(QPointF(100, 100));
    const double sx = 100.0 / (unit.x() - origin.x());
    const double sy = 100.0 / (unit.y() - origin.y());
    const auto toWindow = [&](const QRectF& rect) {
        return QRectF((rect.left() - origin.x()) * sx, (rect.top() - origin.y()) * sy, rect.width() * sx,
            rect.height() * sy)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    };
    QRegion area;
    if (QWidget* editor = canvas.nodeEditor(); editor && editor->isVisible())
        area += QRect(editor->mapTo(editor->window(), QPoint()), editor->size());
    if (const std::shared_ptr<NodeLayer> layer = canvas.nodeLayerUIDCache().value(uid))
        area += toWindow(layer->placedExtent());
    // A branch layer spans the canvas: its path and stroke are what it draws.
    for (const std::shared_ptr<BranchLayer>& branch : canvas.branchLayers()) {
        if (branch->childNodeUID() == uid || branch->parentNodeUID() == uid) {
            const double reach = branch->lineWidth() / 2.0 + 1.0;
            area += toWindow(branch->path().boundingRect().adjusted(-reach, -reach, reach, reach));
        }
    }
    const QWidget* viewport = canvas.parentWidget() ? canvas.parentWidget() : &canvas;
    return area.intersected(QRect(viewport->mapTo(viewport->window(), QPoint()), viewport->size()));
}


// Open, Home, the first Tab (which lays the whole tree out), a letter, Return and another Tab.
void BM_CrowdedMapOpenAndKeys(benchmark::State& state)
{
    Animator::setEnabled(false);
    crowdedMapPath();
    PaintProbe probe;
    for (auto _ : state) {
        double open = 0.0;
        std::unique_ptr<Window> w = openCrowdedMap(probe, open);
        if (!w) {
            state.SkipWithError("the crowded map did not open");
            break;
        }
        keepBest(Row::open, open);
        // The map opens with its root selected: Home comes back to it from a subtopic.
        w->select(w->document->project().graph.allNodes().last());
        settle(probe);
        keepBest(Row::home, w->key(probe, Qt::Key_Home, QString()));
        keepBest(Row::firstTab, w->key(probe, Qt::Key_Tab, QStringLiteral("\t")));
        if (!w->canvas().isNodeEditorActive()) {
            state.SkipWithError("the title editor did not open");
            break;
        }
        const NodeID edited = w->canvas().selectedNodeUIDs().value(0, 0);
        QRegion bound = editingArea(*w, edited);
        keepBest(Row::letter, w->key(probe, Qt::Key_K, QStringLiteral("k")));
        bound += editingArea(*w, edited);
        best()[Row::pixels] = double(areaOf(probe.painted()));
        best()[Row::pixelBound] = double(areaOf(bound));
        keepBest(Row::ret, w->key(probe, Qt::Key_Return, QStringLiteral("\r")));
        keepBest(Row::secondTab, w->key(probe, Qt::Key_Tab, QStringLiteral("\t")));
        state.SetIterationTime(open / 1e3);
        w.reset();
        settle(probe);
    }
}
BENCHMARK(BM_CrowdedMapOpenAndKeys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same opening on one core.
void BM_CrowdedMapOpenOnOneCore(benchmark::State& state)
{
    Animator::setEnabled(false);
    crowdedMapPath();
    PaintProbe probe;
    cpu_set_t all;
    sched_getaffinity(0, sizeof(all), &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    // Every thread of the program, the painting workers too, shares that core.
    QDir tasks(QStringLiteral("/proc/self/task"));
    const auto pinAll = [&](const cpu_set_t& set) {
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            sched_setaffinity(pid_t(task.toInt()), sizeof(set), &set);
    };
    pinAll(one);
    for (auto _ : state) {
        double open = 0.0;
        std::unique_ptr<Window> w = openCrowdedMap(probe, open);
        if (!w) {
            state.SkipWithError("the crowded map did not open");
            break;
        }
        keepBest(Row::openOneCore, open);
        state.SetIterationTime(open / 1e3);
        w.reset();
        settle(probe);
    }
    pinAll(all);
}
BENCHMARK(BM_CrowdedMapOpenOnOneCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A frame of the canvas benchmark's 10,000 nodes and their branches at 0.25 on a 4K target, from
// warm pictures, as the canvas draws it: every 256-pixel tile drawn anew on every core, found
// through the layer index. The same frame in one renderer pass on one core is printed beside it.
void BM_FrameOfTenThousandLayersAtQuarter(benchmark::State& state)
{
    Animator::setEnabled(false);
    layertree::LayerTree& tree = layertree::treeAt(0.25);
    tree.show(true, true, false);
    const bool tiled = state.range(0) == 1;
    LayerIndex index(*tree.root);
    index.update();
    TileRenderer tileRenderer;
    LayerTiles tiles;
    tiles.setPlacement(QTransform::fromScale(0.25, 0.25), Qt::white, 1.0);
    const QRegion whole(QRect(QPoint(), layertree::fourK));
    QImage target(layertree::fourK, QImage::Format_ARGB32_Premultiplied);
    LayerRenderer renderer;
    renderer.setUsesIndex(false);
    auto paint = [&] {
        if (tiled) {
            tiles.invalidateAll();
            tiles.update(*tree.root, whole, tileRenderer);
            return;
        }
        target.fill(Qt::white);
        QPainter painter(&target);
        painter.scale(0.25, 0.25);
        renderer.render(*tree.root, painter, QRectF(QPointF(), QSizeF(layertree::fourK) / 0.25));
    };
    paint();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        paint();
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        keepBest(tiled ? Row::frame : Row::frameOnePass, elapsed * 1e3);
    }
    state.SetLabel(tiled ? "tiles, all cores" : "one pass, one core");
}
BENCHMARK(BM_FrameOfTenThousandLayersAtQuarter)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

constexpr int bigMapCount = 100'000;

// A letter, Tab and Return on a tidy 100,000-node map: Tab adds a child of a node in the middle
// of the map and opens its title, the letter types in it, Return commits it. Undone after each run.
void BM_HundredThousandNodesKeys(benchmark::State& state)
{
    Animator::setEnabled(false);
    auto document = std::make_unique<KLDocument>();
    {
        KLProject project;
        fillWithBalancedTree(project, bigMapCount);
        document->setProject(project);
        document->beginEditingSession(QStringLiteral("Layout"));
        document->autoLayoutGraph(true);
        document->commitEditingSession();
        document->undoManager()->clear();
    }
    const Node parent = document->project().graph.allNodes().at(bigMapCount / 2);
    PaintProbe probe;
    Window w(std::move(document));
    settle(probe);
    for (auto _ : state) {
        w.select(parent);
        settle(probe);
        const double tab = w.key(probe, Qt::Key_Tab, QStringLiteral("\t"));
        if (!w.canvas().isNodeEditorActive()) {
            state.SkipWithError("the title editor did not open");
            break;
        }
        const double letter = w.key(probe, Qt::Key_K, QStringLiteral("k"));
        const double ret = w.key(probe, Qt::Key_Return, QStringLiteral("\r"));
        keepBest(Row::bigTab, tab);
        keepBest(Row::bigLetter, letter);
        keepBest(Row::bigReturn, ret);
        state.SetIterationTime((tab + letter + ret) / 1e3);
        w.document->undoManager()->undo();
        settle(probe);
        w.document->undoManager()->clear();
    }
}
BENCHMARK(BM_HundredThousandNodesKeys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

const bool summaryRegistered = [] {
    benchSummaries().push_back([] {
        struct Line {
            Row row;
            const char* name;
            double goal;
        };
        const Line lines[] = {
            { Row::open, "open the crowded map to its first paint", 500 },
            { Row::openOneCore, "  the same on one core", 0 },
            { Row::home, "Home (select the root), key to paint", 16 },
            { Row::firstTab, "first Tab (lays the tree out)", 100 },
            { Row::letter, "a typed letter", 16 },
            { Row::ret, "Return", 33 },
            { Row::secondTab, "another Tab", 33 },
            { Row::frame, "frame, 10,000 layers, zoom 0.25, warm", 8 },
            { Row::frameOnePass, "  the same in one pass on one core", 0 },
            { Row::bigLetter, "100,000 tidy nodes: a typed letter", 16 },
            { Row::bigTab, "100,000 tidy nodes: Tab", 50 },
            { Row::bigReturn, "100,000 tidy nodes: Return", 50 },
        };
        std::printf("\nThe canvas on the crowded %d-node map and beyond (best run, key event to end of paint):\n",
            crowdedMapCount);
        for (const Line& line : lines) {
            if (!best().contains(line.row))
                continue;
            const double value = best().value(line.row);
            if (line.goal > 0.0)
                std::printf("  %-44s %9.2f ms   goal < %3.0f ms  %s\n", line.name, value, line.goal,
                    value < line.goal ? "met" : "MISSED");
            else
                std::printf("  %-44s %9.2f ms\n", line.name, value);
        }
        if (best().contains(Row::pixels)) {
            const double painted = best().value(Row::pixels);
            const double bound = best().value(Row::pixelBound);
            std::printf("  %-44s %9.0f px   goal <= %.0f px (editor, node and its branches)  %s\n",
                "pixels painted by a typed letter", painted, bound, painted <= bound ? "met" : "MISSED");
        }
    });
    return true;
}();

}
}
