// Model-side edits whose cost should follow the change, at 10,000 and 100,000 nodes: deleting a
// subtree of half the map, the whole-map relayout and the relayout of the root's subtree, measuring
// every title in a font not measured before (what a theme change and the canvas's first sync ask),
// titles of 256 KB and 1 MB without a blank, and the collision pass at 1,000, 10,000 and 100,000
// bodies with the share of it spent outside the physics library's steps. Both sizes of a row take
// turns; the best run of each (processor time) is printed in one table at the end with the ratio.
#include "BenchMaps.h"
#include "BenchSummary.h"
#include "Model/Foundation/Settings.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/Graph/GraphCollisionResolver.h"
#include "Platform/Document/RunLoop.h"

#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace kiteline {
namespace {

// Best milliseconds by the row names that key() makes. The benchmarks fill it through keepBest and
// printTable reads it at the end, so a row that did not run is simply absent.
QMap<QString, double>& bestTimes()
{
    static QMap<QString, double> times;
    return times;
}

void keepBest(const QString& row, double milliseconds)
{
    // A row seen for the first time starts at 1e300, so its first figure wins: 12.5 is kept over
    // 1e300, then 11.9 over 12.5, and a later 13.0 changes nothing.
    double& best = bestTimes().insert(row, bestTimes().value(row, 1e300)).value();
    best = std::min(best, milliseconds);
}

// The processor time of this thread: on a shared machine the wall clock counts the other programs'
// turns on the core as well.
class Stopwatch {
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        // This clock counts the calling thread alone, so work a timed step hands to other threads
        // does not show in its figure.
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // The seconds are widened before they are multiplied, so the product is formed in 64 bits:
        // 2 s and 5 ns give 2000000005.
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start = 0;
};

double millisecondsOf(const Stopwatch& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Names a row of bestTimes, for example "delete/10000". The benchmarks and the table both build
// their names here, so a figure is found only if row and count match exactly.
QString key(const char* row, int count)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(row)).arg(count);
}

constexpr int sizes[] = { 10000, 100000 };

// A root with two main nodes, each with half the map below it, filled breadth first with up to six
// children a node, at rough positions.
struct HalvedMap {
    std::unique_ptr<KLDocument> document;
    // The root's first child, whose subtree BM_DeleteHalfTheMap deletes.
    NodeID half = 0;
};

// Builds the map of a size once and hands out the same one after that. Callers share it, so an
// edit has to be rolled back before the next caller uses it.
HalvedMap& halvedMapOf(int size)
{
    static QMap<int, HalvedMap*> maps;
    if (HalvedMap* existing = maps.value(size))
        return *existing;
    auto* map = new HalvedMap { std::make_unique<KLDocument>(), 0 };
    KLProject project = map->document->project();
    const NodeStyle style = project.levelStyle(NodeType::sub);
    QList<Node> nodes;
    nodes.reserve(size);
    nodes.append(Node(QStringLiteral("Root"), style, QPointF(0, 0), QSizeF(128, 48)));
    // The list serves as its own queue: `next` walks over the nodes already placed and gives each
    // its children, which are appended behind it. Index 0 is the root with two children; each
    // later node takes six until the list holds `size` nodes.
    for (qsizetype next = 0; nodes.size() < size; ++next) {
        const int fanOut = next == 0 ? 2 : 6;
        for (int i = 0; i < fanOut && nodes.size() < size; ++i) {
            Node child(QStringLiteral("Node %1").arg(nodes.size()), style, QPointF(next * 3.0, i * 40.0),
                QSizeF(98, 38));
            // Both directions of the link are set, the child's own before it is appended, since
            // the list stores a copy and later changes to `child` would not reach it.
            child.parentUID = nodes[next].uid;
            nodes[next].childrenUIDs.append(child.uid);
            nodes.append(child);
        }
    }
    // The graph is made only now, from the finished list, because parents keep gaining children
    // until the loop ends.
    project.graph = Graph(nodes);
    map->document->setProject(project);
    map->half = nodes[1].uid;
    maps.insert(size, map);
    return *map;
}

// Runs `run(count)`, which returns its own milliseconds, several times at one size and then at the
// other, so a slow spell of the machine is less likely to hit one size only. With four iterations
// and three runs a turn, each size gets 12 runs. The table uses these returned figures; the
// library's own time also covers the setup and cleanup inside `run`.
template <typename Run>
void timeByTurns(benchmark::State& state, const char* row, Run&& run, int runsATurn = 3)
{
    for (auto _ : state) {
        for (const int count : sizes) {
            for (int i = 0; i < runsATurn; ++i)
                keepBest(key(row, count), run(count));
        }
    }
}

void BM_DeleteHalfTheMap(benchmark::State& state)
{
    // Builds both maps ahead of the loop, so that the library's time for the first iteration does
    // not include their making.
    for (const int count : sizes)
        halvedMapOf(count);
    timeByTurns(state, "delete", [](int count) {
        HalvedMap& map = halvedMapOf(count);
        KLDocument& document = *map.document;
        document.beginEditingSession(QStringLiteral("Delete"));
        Stopwatch timer;
        timer.start();
        // The node is found by uid inside the timed part, but the lookup is a single one beside
        // the deletion of its whole subtree.
        document.deleteNodes({ *document.project().graph.node(map.half) }, false, true);
        const double ms = millisecondsOf(timer);
        // Brings the subtree back for the next run, after the reading is taken. Without it the uid
        // in `half` would no longer name a node of the graph.
        document.cancelEditingSession();
        RunLoop::drain();
        return ms;
    });
}
BENCHMARK(BM_DeleteHalfTheMap)->Iterations(4)->Unit(benchmark::kMillisecond);

// Gets the maps of both sizes before a benchmark's loop, so the first turn does not carry the cost
// of making them.
void makeDocumentMaps()
{
    documentMapOf(100000);
    documentMapOf(10000);
}

void BM_RelayoutWholeMap(benchmark::State& state)
{
    makeDocumentMaps();
    timeByTurns(state, "wholeMap", [](int count) {
        KLDocument& document = *documentMapOf(count).document;
        document.beginEditingSession(QStringLiteral("Layout"));
        Stopwatch timer;
        timer.start();
        document.autoLayoutGraph(true);
        const double ms = millisecondsOf(timer);
        // Without the rollback the next run would start from a map that is already laid out, and
        // the runs would no longer measure the same work.
        document.cancelEditingSession();
        RunLoop::drain();
        return ms;
    });
}
BENCHMARK(BM_RelayoutWholeMap)->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_RelayoutRootSubtree(benchmark::State& state)
{
    makeDocumentMaps();
    timeByTurns(state, "rootSubtree", [](int count) {
        DocumentMap& map = documentMapOf(count);
        KLDocument& document = *map.document;
        document.beginEditingSession(QStringLiteral("Layout"));
        Stopwatch timer;
        timer.start();
        // Starts at the root, so the partial relayout covers the same tree as the whole-map
        // command and the two rows can be compared.
        document.autolayoutPartialNodeTreeStartingAt(*document.project().graph.node(map.root.uid), true);
        const double ms = millisecondsOf(timer);
        document.cancelEditingSession();
        RunLoop::drain();
        return ms;
    });
}
BENCHMARK(BM_RelayoutRootSubtree)->Iterations(4)->Unit(benchmark::kMillisecond);

// Every node's size and title frame in a font no title was measured in before, as a theme change
// asks: the document sizes every node, then the canvas asks each node's frames, and again when it
// draws. Each run takes a point size of its own.
void BM_MeasureEveryTitle(benchmark::State& state)
{
    QMap<int, QList<Node>> maps;
    for (const int count : sizes)
        maps.insert(count, balancedTreeGraph(count).allNodes());
    // Fonts are sized in whole pixels.
    static double fontSize = 11.0;
    // The size grows before each run: the first call takes 12, 13 and 14 for the 10,000 titles,
    // then 15, 16 and 17 for the 100,000. Being static, it goes on from there if the library calls
    // the function again.
    timeByTurns(state, "titles", [&](int count) {
        QList<Node>& nodes = maps[count];
        fontSize += 1.0;
        // The fonts are set before the watch starts, so only sizing and framing are timed.
        for (Node& node : nodes)
            node.style.font = Font::system(fontSize);
        Stopwatch timer;
        timer.start();
        const QList<Node> sized = autosize(nodes);
        for (int pass = 0; pass < 2; ++pass) {
            for (const Node& node : sized)
                benchmark::DoNotOptimize(contentFrames(node));
        }
        return millisecondsOf(timer);
    });
}
BENCHMARK(BM_MeasureEveryTitle)->Iterations(1)->Unit(benchmark::kMillisecond);

// One title without a blank, autosized and framed as a new node's is.
void BM_TitleWithoutBlanks(benchmark::State& state)
{
    const int kilobytes = int(state.range(0));
    Node node(QStringLiteral("x"), NodeStyle(), QPointF(0, 0), QSizeF(100, 40));
    // The count in this benchmark's row name is kilobytes, not nodes: 256 makes a title of 262,144
    // letters and 1024 one of 1,048,576.
    node.title = QString(kilobytes * 1024, QLatin1Char('a'));
    static double fontSize = 13.0;
    for (auto _ : state) {
        // A size of its own each run, so nothing measured before answers.
        fontSize += 1.0;
        node.style.font = Font::system(fontSize);
        Stopwatch timer;
        timer.start();
        benchmark::DoNotOptimize(contentFrames(autosize(node)));
        keepBest(key("blankless", kilobytes), millisecondsOf(timer));
    }
}
BENCHMARK(BM_TitleWithoutBlanks)->Arg(256)->Arg(1024)->Iterations(2)->Unit(benchmark::kMillisecond);

// `tidy` nodes in a grid whose collision outlines keep apart, then `crowded` nodes in a crowded
// grid beside them, every one overlapping its neighbours: fresh overlaps among a map.
QList<Node> collisionBodies(int tidy, int crowded)
{
    QList<Node> nodes;
    // With 1,000 bodies there are no tidy ones; the lower bound of one column keeps the width used
    // for `left` sensible and the divisor above zero. For 9,000 tidy nodes the root is 94.9, so 95
    // columns.
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(tidy)))));
    for (int i = 0; i < tidy; ++i) {
        // Ids count up from 1 through both grids, so none repeats.
        Node node(NodeID(nodes.size() + 1), std::nullopt, NodeStyle());
        node.center = QPointF((i % columns) * 250.0, (i / columns) * 120.0);
        // Varies the sizes in a repeatable way: widths run from 60 to 179 and heights from 24 to
        // 63, below the grid's steps of 250 and 120. Node 4 is 60 + 148 % 120 = 88 wide and 24 +
        // 52 % 40 = 36 high.
        node.size = QSizeF(60.0 + (i * 37) % 120, 24.0 + (i * 13) % 40);
        nodes.append(node);
    }
    // Twice the count under the root gives more columns than rows, as the steps are wider than
    // they are high: 1,000 nodes make 45 columns and 23 rows.
    const int crowdedColumns = int(std::ceil(std::sqrt(crowded * 2.0)));
    // Starts the crowded grid clear of the tidy one. With 95 columns the last tidy centre is at
    // 23,500 and its right edge at most at 23,589.5, while the first crowded centre is at 24,150.
    const double left = columns * 250.0 + 400.0;
    for (int i = 0; i < crowded; ++i) {
        Node node(NodeID(nodes.size() + 1), std::nullopt, NodeStyle());
        node.center = QPointF(left + (i % crowdedColumns) * 70.0, (i / crowdedColumns) * 25.0);
        node.size = QSizeF(60.0 + (i * 37) % 80, 24.0 + (i * 13) % 20);
        nodes.append(node);
    }
    return nodes;
}

// The figures of one collision pass in milliseconds, all from the same run, the one with the
// shortest pass. They are replaced together, so the shares printed from them belong to each other.
struct CollisionFigures {
    double pass = 1e300;
    double outsideSteps = 0;
    double adding = 0;
    double indexing = 0;
    double settling = 0;
    // How many steps the pass took, not the time spent in them.
    int steps = 0;
};

QMap<int, CollisionFigures>& collisionFigures()
{
    static QMap<int, CollisionFigures> figures;
    return figures;
}

void BM_CollisionPass(benchmark::State& state)
{
    const int bodies = int(state.range(0));
    // The list is made once and is const, so each run resolves the same overlaps. The size must be
    // at least 1,000, since that many are always crowded.
    const QList<Node> nodes = collisionBodies(bodies - 1000, 1000);
    for (auto _ : state) {
        GraphCollisionResolver::PassTimes times;
        benchmark::DoNotOptimize(GraphCollisionResolver().resolve(nodes, &times));
        // A size not seen before gets a default entry whose pass is 1e300, so its first run is
        // kept.
        CollisionFigures& best = collisionFigures()[bodies];
        const double pass = double(times.total) / 1e6;
        // In `times`, `steps` is a time and `stepCount` a number: the first is taken from the
        // total to leave what was spent outside the steps, the second is stored as it is.
        if (pass < best.pass)
            best = { pass, double(times.total - times.steps) / 1e6, double(times.adding) / 1e6,
                double(times.indexing) / 1e6, double(times.settling) / 1e6, times.stepCount };
    }
}
BENCHMARK(BM_CollisionPass)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Duplicating a 1,000-node subtree of a laid-out 10,000-node map with collision detection on, as
// the canvas command does: the copies land beside the subtree and the collision pass settles the
// map. Runs only with KITELINE_BENCH_DUPLICATE set, since the pass takes longer than the whole
// program should.
struct DuplicateFigures {
    // Negative until the benchmark has run, which tells printTable to leave its line out.
    double duplicate = -1;
};
DuplicateFigures& duplicateFigures()
{
    static DuplicateFigures figures;
    return figures;
}

void BM_DuplicateThousandNodesWithCollisions(benchmark::State& state)
{
    ScopedSettings settings;
    settings.settings().registerDefaults(defaultSettings());
    settings.settings().setBool(settingsKey::isCollisionDetectionEnabled, true);
    KLDocument document;
    KLProject project;
    QList<Node> nodes;
    nodes.append(Node(QStringLiteral("Root"), project.levelStyle(NodeType::root), QPointF(0, 0), QSizeF(128, 48)));
    NodeID thousandRoot = 0;
    // The three subtrees hold 9,999 nodes, each size counting its main node, and the root makes
    // 10,000.
    for (const int size : { 5000, 1000, 3999 }) {
        const qsizetype first = nodes.size();
        Node main(QStringLiteral("Main %1").arg(first), project.levelStyle(NodeType::main), QPointF(200, first),
            QSizeF(98, 38));
        main.parentUID = nodes[0].uid;
        nodes[0].childrenUIDs.append(main.uid);
        nodes.append(main);
        if (size == 1000)
            thousandRoot = main.uid;
        // Fills one subtree breadth first, ten children a node, beginning at its main node.
        // `first` is where the subtree starts in the list, so `nodes.size() - first` is its size
        // so far and the inner test stops in the middle of a parent once the size is reached.
        for (qsizetype parent = first; nodes.size() - first < size; ++parent) {
            for (int i = 0; i < 10 && nodes.size() - first < size; ++i) {
                Node child(QStringLiteral("Node %1").arg(nodes.size()), project.levelStyle(NodeType::sub),
                    QPointF(300, nodes.size() * 40.0), QSizeF(98, 38));
                child.parentUID = nodes[parent].uid;
                nodes[parent].childrenUIDs.append(child.uid);
                nodes.append(child);
            }
        }
    }
    project.graph.insertNodes(nodes);
    document.setProject(project);
    document.beginEditingSession(QStringLiteral("Layout"));
    document.autoLayoutGraph(true);
    // The layout is committed, so cancelling the duplication later goes back to the laid-out map
    // and not to the rough positions.
    document.commitEditingSession();
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("Duplicate Nodes"));
        // duplicateSelectedNodes works on the selection, so the subtree's root has to be selected
        // first; that is done before the watch starts.
        document.selectNodes({ *document.project().graph.node(thousandRoot) });
        Stopwatch timer;
        timer.start();
        const bool duplicated = document.duplicateSelectedNodes().has_value();
        duplicateFigures().duplicate = millisecondsOf(timer);
        document.cancelEditingSession();
        RunLoop::drain();
        if (!duplicated)
            state.SkipWithError("nothing was duplicated");
    }
}

// Registers the benchmark while the program's statics are initialized, before the library is asked
// to run anything. The value itself carries no meaning.
const bool duplicateRegistered = [] {
    if (qEnvironmentVariableIsSet("KITELINE_BENCH_DUPLICATE"))
        benchmark::RegisterBenchmark("BM_DuplicateThousandNodesWithCollisions", BM_DuplicateThousandNodesWithCollisions)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// Peak memory: each map is opened by a program of its own (this one, started again with the map's
// path in KITELINE_OPEN_MAP), since a process's peak covers its whole life. The map is saved
// with its nodes where the layout puts them (tidy) or at rough, overlapping places (crowded).
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line looks like "VmHWM:   12345 kB": dropping the six characters of the name and
        // trimming leaves "12345 kB", whose first word is the number. If the file or the line is
        // absent, the result is -1.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// In the child program this initializer does all the work: it opens the map, prints the peak
// before, the peak after and the node count (-1 if the read failed), and exits before main. In an
// ordinary run the variable is unset and it returns at once.
const bool openedAlone = [] {
    const QByteArray path = qgetenv("KITELINE_OPEN_MAP");
    if (path.isEmpty())
        return false;
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // need storage that outlasts the call.
    static int argc = 1;
    static char name[] = "EditScaleBench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const long before = peakKilobytes();
    KLDocument document;
    DocumentError error;
    const bool read = document.readFromUrl(QString::fromLocal8Bit(path), QString::fromLatin1(KLDocument::nativeType), &error);
    std::printf("%ld %ld %lld\n", before, peakKilobytes(), read ? (long long)document.project().graph.nodeBin().size() : -1LL);
    // _exit does not flush the C streams, and output to a pipe is buffered, so without this the
    // parent would read nothing.
    std::fflush(stdout);
    _exit(0);
}();

// Megabytes before the open and at its end, in that order, under names such as "tidy-10000".
QMap<QString, std::pair<double, double>>& peaks()
{
    static QMap<QString, std::pair<double, double>> figures;
    return figures;
}

void BM_PeakMemoryOpeningMap(benchmark::State& state)
{
    static QTemporaryDir dir;
    for (auto _ : state) {
        for (const int count : sizes) {
            for (const bool tidy : { true, false }) {
                const QString name = QStringLiteral("%1-%2").arg(tidy ? "tidy" : "crowded").arg(count);
                const QString path = dir.filePath(name + QStringLiteral(".kiteline"));
                {
                    DocumentMap& map = documentMapOf(count);
                    KLDocument& document = *map.document;
                    if (tidy) {
                        document.beginEditingSession(QStringLiteral("Layout"));
                        document.autoLayoutGraph(true);
                    }
                    DocumentError error;
                    const bool written = document.writeToUrl(path, QString::fromLatin1(KLDocument::nativeType), &error);
                    // The layout was needed only for the saved file. It is cancelled before the
                    // crowded round, which saves the same document at its rough positions, and
                    // before a failed write is reported, so the shared document is not left with
                    // an open session.
                    if (tidy) {
                        document.cancelEditingSession();
                        RunLoop::drain();
                    }
                    if (!written) {
                        state.SkipWithError("the map was not saved");
                        return;
                    }
                }
                QProcess child;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("KITELINE_OPEN_MAP"), path);
                child.setProcessEnvironment(environment);
                child.start(QCoreApplication::applicationFilePath(), {});
                child.waitForFinished(120000);
                // Only the last line is read, so anything the child printed earlier does not
                // matter.
                const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
                // A child that crashed, printed nothing or ran past the two minutes does not give
                // three words, and a failed read gives -1, so a peak is kept only for a map that
                // opened with all its nodes.
                if (figures.size() != 3 || figures[2].toLongLong() != count) {
                    state.SkipWithError("the map did not open whole");
                    return;
                }
                peaks().insert(name, { figures[0].toDouble() / 1024.0, figures[1].toDouble() / 1024.0 });
            }
        }
    }
}
BENCHMARK(BM_PeakMemoryOpeningMap)->Iterations(1)->Unit(benchmark::kMillisecond);

// Formats a row's best time, with two decimals below 10 ms and one from there on: 9.876 becomes
// "9.88 ms" and 12.34 becomes "12.3 ms". A row that never ran shows a dash.
QString time(const QString& row)
{
    const double ms = bestTimes().value(row, -1);
    if (ms < 0)
        return QStringLiteral("-");
    return ms < 10 ? QStringLiteral("%1 ms").arg(ms, 0, 'f', 2) : QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

// How many times longer the large size took: 2 ms and 21 ms give 10.5. Both figures must be above
// zero, which also keeps the division defined.
QString ratio(const QString& small, const QString& large)
{
    const double a = bestTimes().value(small, -1);
    const double b = bestTimes().value(large, -1);
    return a > 0 && b > 0 ? QString::number(b / a, 'f', 1) : QStringLiteral("-");
}

QString sizeRow(const char* label, const char* row, const char* goal)
{
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
        .arg(QLatin1String(label), time(key(row, 10000)), time(key(row, 100000)),
            ratio(key(row, 10000), key(row, 100000)), QLatin1String(goal));
}

// Prints whatever the benchmarks left behind. The duplication line comes ahead of the check for
// empty results, so it appears even when that benchmark ran alone.
void printTable()
{
    if (duplicateFigures().duplicate >= 0)
        std::printf("\nDuplicating a 1,000-node subtree on a 10,000-node map, collision detection on: %.0f ms\n",
            duplicateFigures().duplicate);
    if (bestTimes().isEmpty() && collisionFigures().isEmpty() && peaks().isEmpty())
        return;
    // The goals are only printed, not checked. Ten times the nodes at a cost that follows the size
    // gives a ratio near 10, so 11 leaves a little room; the titles differ by four times, hence
    // 4.5.
    QStringList lines {
        QStringLiteral("| measure | 10,000 | 100,000 | ratio | goal |"),
        QStringLiteral("|---|---|---|---|---|"),
        sizeRow("delete a subtree (5,000 / 50,000 nodes)", "delete", "ratio at most 11"),
        sizeRow("whole-map relayout command", "wholeMap", "ratio at most 11"),
        sizeRow("relayout of the root's subtree", "rootSubtree", "ratio at most 11"),
        sizeRow("size and frame every title in a new font", "titles", "ratio at most 11"),
        QStringLiteral("| a title of 256 KB / 1 MB without blanks | %1 | %2 | %3 | 1 MB under 1 s, ratio at most 4.5 |")
            .arg(time(key("blankless", 256)), time(key("blankless", 1024)),
                ratio(key("blankless", 256), key("blankless", 1024))),
    };
    std::printf("\nEdits at 10,000 and 100,000 nodes (best run of each):\n\n");
    for (const QString& line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    if (!collisionFigures().isEmpty()) {
        std::printf("\nThe collision pass, 1,000 fresh overlaps among the bodies (best run):\n\n");
        std::printf("| bodies | pass | steps | outside the steps | adding bodies (the library's index) / settle "
                    "tests | our code's share | goal |\n|---|---|---|---|---|---|---|\n");
        for (auto it = collisionFigures().cbegin(); it != collisionFigures().cend(); ++it) {
            const CollisionFigures& f = it.value();
            // The library's indexing is taken off the time outside the steps to leave our own
            // share: with a pass of 200 ms, 50 ms outside the steps and 35 ms of indexing, it is
            // 7.5 %.
            std::printf("| %d | %.1f ms | %d | %.1f ms | %.1f (%.1f) / %.1f ms | %.1f %% | under 10 %% |\n", it.key(),
                f.pass, f.steps, f.outsideSteps, f.adding, f.indexing, f.settling,
                100.0 * (f.outsideSteps - f.indexing) / f.pass);
        }
    }
    if (!peaks().isEmpty()) {
        std::printf("\nPeak memory of a program that opens the map (the model's share: the canvas comes on top), "
                    "before the open and at its end:\n\n| map | 10,000 | 100,000 | goal |\n|---|---|---|---|\n");
        for (const char* shape : { "tidy", "crowded" }) {
            // Shows the peak at the end first and the one before the open in brackets, the reverse
            // of their order in the pair. A map that was not measured yields -1 and prints as a
            // dash.
            const auto at = [&](int count) {
                const auto figure = peaks().value(QStringLiteral("%1-%2").arg(QLatin1String(shape)).arg(count), { -1, -1 });
                return figure.second < 0 ? QStringLiteral("-")
                                         : QStringLiteral("%1 MB (%2 MB before)").arg(figure.second, 0, 'f', 0).arg(figure.first, 0, 'f', 0);
            };
            std::printf("| %s positions | %s | %s | under 600 MB at 100,000 |\n", shape, qPrintable(at(10000)),
                qPrintable(at(100000)));
        }
    }
    std::printf("\n");
}

const bool registered = [] {
    benchSummaries().push_back(printTable);
    return true;
}();

}
}
