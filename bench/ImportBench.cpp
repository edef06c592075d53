// Opening outlines of every shape users make, from the file's bytes to a document whose trees are
// inserted, laid out and set in the grid, as opening the file does; and pasting an outline onto a
// map. Each row is timed at its size and at a tenth of it (a quarter for the long title) in the same
// run, turn about, and the summary prints the best time of each with their ratio and the goals:
// 200 ms unless the row says otherwise, and the ratio where the row gives one. Beside them, each
// row's cold openings: the best of those made with every title measured afresh, as opening a file
// in a new process does (most rows make one of each size before each warm one; see Openings), and
// whether they meet the goal too.
#include "BenchMaps.h"
#include "BenchSummary.h"
#include "KLDocument/KLDocument.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>

namespace kiteline {
namespace {

// An outline as lines of (depth, title), depth first.
struct Line {
    int depth;
    QString title;
};
using Outline = QList<Line>;

Outline wide(int children)
{
    Outline outline { { 0, QStringLiteral("Root") } };
    for (int i = 1; i <= children; ++i)
        outline.append({ 1, QStringLiteral("Item %1").arg(i) });
    return outline;
}

Outline chain(int depth)
{
    Outline outline;
    for (int i = 0; i < depth; ++i)
        outline.append({ i, QStringLiteral("Step %1").arg(i) });
    return outline;
}

Outline roots(int count)
{
    Outline outline;
    for (int i = 0; i < count; ++i)
        outline.append({ 0, QStringLiteral("Word%1").arg(i) });
    return outline;
}

QByteArray textOf(const Outline& outline)
{
    QByteArray text;
    for (const Line& line : outline)
        text += QByteArray(line.depth, '\t') + line.title.toUtf8() + '\n';
    return text;
}

// Nested without indentation, as a deep outline is best written.
QByteArray opmlOf(const Outline& outline)
{
    QByteArray opml = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head><title>Map</title></head><body>\n";
    int open = 0;
    for (const Line& line : outline) {
        for (; open > line.depth; --open)
            opml += "</outline>";
        opml += "<outline text=\"" + line.title.toHtmlEscaped().toUtf8() + "\">";
        ++open;
    }
    for (; open > 0; --open)
        opml += "</outline>";
    return opml + "\n</body></opml>\n";
}

QByteArray balancedText(int count)
{
    return *PlainTextExporter(balancedTreeGraph(count), {}).exportData();
}

QByteArray balancedOPML(int count)
{
    return *OPMLExporter(QStringLiteral("Map"), balancedTreeGraph(count)).exportData();
}

QByteArray balancedRTF(int count)
{
    return *RichTextExporter(balancedTreeGraph(count)).exportData();
}

QByteArray balancedDocx(int count)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.docx"));
    RichTextExporter(balancedTreeGraph(count)).exportTo(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One line of letters and digits, no blank anywhere.
QByteArray longTitle(int bytes)
{
    QByteArray title;
    title.reserve(bytes + 1);
    for (int i = 0; i < bytes; ++i)
        title += char('a' + i % 26);
    return title + '\n';
}

struct Figures {
    double best = 0;
    // The best opening with its titles measured afresh as in a new process; the best run above
    // finds them measured by an earlier one.
    double cold = 0;
    // The processor time of the best run: on a busy machine it shows what the wall time hides.
    double bestProcessor = 0;
    qsizetype nodes = 0;
    qsizetype bytes = 0;
};

// Milliseconds of wall and processor time.
struct Duration {
    double wall;
    double processor;
};

double processorMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times `work` from its start to its end.
template <typename Work>
Duration timed(Work work)
{
    QElapsedTimer timer;
    const double processorStart = processorMilliseconds();
    timer.start();
    work();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    return { wall, processorMilliseconds() - processorStart };
}

struct Row {
    QString name;
    int size;
    int smallSize;
    double goalMilliseconds; // 0: none
    double mostRatio;        // 0: none
    Figures large;
    Figures small;
};

// A deque, so the row a benchmark holds stays put while later ones are added.
std::deque<Row>& rows()
{
    static std::deque<Row> rows;
    return rows;
}

Row& rowNamed(const QString& name, int size, int smallSize, double goal, double mostRatio)
{
    for (Row& row : rows()) {
        if (row.name == name)
            return row;
    }
    rows().push_back({ name, size, smallSize, goal, mostRatio, {}, {} });
    return rows().back();
}

// The inputs are written to a temporary folder, or kept in the folder IMPORT_BENCH_FILES names, so
// that the application can open the very files.
QString folder()
{
    static const QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("IMPORT_BENCH_FILES");
    return kept.isEmpty() ? temporary.path() : kept;
}

void noteCold(Figures& figures, Duration duration)
{
    if (figures.cold == 0 || duration.wall < figures.cold)
        figures.cold = duration.wall;
}

void note(Figures& figures, Duration duration, qsizetype nodes, qsizetype bytes)
{
    if (figures.best == 0 || duration.wall < figures.best) {
        figures.best = duration.wall;
        figures.bestProcessor = duration.processor;
    }
    figures.nodes = nodes;
    figures.bytes = bytes;
}

// Empties the caches of measured text, as a new process has them: they are dropped whenever the
// font database changes.
void forgetMeasuredText()
{
    Q_EMIT qGuiApp->fontDatabaseChanged();
}

// One opening of the file into a new document, timed from the read of its bytes to the placed trees.
Duration open(const QString& path, qsizetype& nodes)
{
    auto document = std::make_unique<KLDocument>();
    const Duration elapsed = timed([&] { document->readDocument(path, QString()); });
    nodes = document->project().graph.nodeBin().size();
    document.reset();
    RunLoop::drain();
    return elapsed;
}

// How a row's openings find the caches of measured text and the heap.
enum class Openings {
    // Each iteration opens each size cold, then warm.
    coldThenWarm,
    // Only the first opening of each size is cold: one long title, kept in the caches afterwards.
    firstCold,
    // Every opening is cold, on a heap that has given back what earlier openings freed, as in a
    // new process: a larger size's titles are more than the caches keep, so all its openings are
    // cold, and the smaller one is judged the same way, not by reusing memory the larger freed.
    allCold,
};

// Gives the memory freed so far back to the system.
void returnFreedMemory() { malloc_trim(0); }

// Each iteration opens the smaller file, then the larger one.
void runOpening(benchmark::State& state, const QString& name, const QString& extension, int size, int smallSize,
    const std::function<QByteArray(int)>& bytesOf, double goal = 200, double mostRatio = 0,
    Openings openings = Openings::coldThenWarm)
{
    Row& row = rowNamed(name, size, smallSize, goal, mostRatio);
    QString paths[2];
    qsizetype sizes[2];
    const int counts[2] = { smallSize, size };
    for (int k = 0; k < 2; ++k) {
        const QByteArray bytes = bytesOf(counts[k]);
        sizes[k] = bytes.size();
        QString name = row.name;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        paths[k] = folder() + QStringLiteral("/%1-%2.%3").arg(name).arg(counts[k]).arg(extension);
        QFile file(paths[k]);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    bool first = true;
    for (auto _ : state) {
        qsizetype nodes = 0;
        Duration times[2] {};
        Figures* figures[2] = { &row.small, &row.large };
        for (int k = 0; k < 2; ++k) {
            const bool cold = first || openings != Openings::firstCold;
            if (cold) {
                forgetMeasuredText();
                if (openings == Openings::allCold)
                    returnFreedMemory();
                times[k] = open(paths[k], nodes);
                noteCold(*figures[k], times[k]);
            }
            if (openings == Openings::coldThenWarm || !cold)
                times[k] = open(paths[k], nodes);
            note(*figures[k], times[k], nodes, sizes[k]);
        }
        first = false;
        state.SetIterationTime((times[0].wall + times[1].wall) / 1e3);
    }
    state.counters["nodes"] = double(row.large.nodes);
    state.counters["ms"] = row.large.best;
    state.counters["ratio"] = row.small.best > 0 ? row.large.best / row.small.best : 0;
}

void BM_WideText(benchmark::State& state)
{
    runOpening(state, QStringLiteral("one root, 20,000 children, text"), QStringLiteral("txt"), 20000, 2000,
        [](int n) { return textOf(wide(n)); });
}

void BM_WideOPML(benchmark::State& state)
{
    runOpening(state, QStringLiteral("one root, 20,000 children, OPML"), QStringLiteral("opml"), 20000, 2000,
        [](int n) { return opmlOf(wide(n)); });
}

void BM_ChainText(benchmark::State& state)
{
    runOpening(state, QStringLiteral("a chain 20,000 deep, text"), QStringLiteral("txt"), 20000, 2000,
        [](int n) { return textOf(chain(n)); });
}

void BM_ChainOPML(benchmark::State& state)
{
    runOpening(state, QStringLiteral("a chain 20,000 deep, OPML"), QStringLiteral("opml"), 20000, 2000,
        [](int n) { return opmlOf(chain(n)); });
}

void BM_ManyRoots(benchmark::State& state)
{
    runOpening(state, QStringLiteral("20,000 roots (one-word lines)"), QStringLiteral("txt"), 20000, 2000,
        [](int n) { return textOf(roots(n)); });
}

void BM_BalancedText(benchmark::State& state)
{
    runOpening(state, QStringLiteral("balanced, 20,000 nodes, text"), QStringLiteral("txt"), 20000, 2000, balancedText);
}

void BM_BalancedOPML(benchmark::State& state)
{
    runOpening(state, QStringLiteral("balanced, 20,000 nodes, OPML"), QStringLiteral("opml"), 20000, 2000, balancedOPML);
}

void BM_BalancedRTF(benchmark::State& state)
{
    runOpening(state, QStringLiteral("balanced, 20,000 nodes, RTF"), QStringLiteral("rtf"), 20000, 2000, balancedRTF);
}

void BM_BalancedDocx(benchmark::State& state)
{
    runOpening(state, QStringLiteral("balanced, 20,000 nodes, .docx"), QStringLiteral("docx"), 20000, 2000, balancedDocx);
}

void BM_BalancedMillion(benchmark::State& state)
{
    runOpening(state, QStringLiteral("balanced, 1,000,000 nodes, text"), QStringLiteral("txt"), 1000000, 100000,
        balancedText, 0, 11, Openings::allCold);
}

void BM_LongTitle(benchmark::State& state)
{
    runOpening(state, QStringLiteral("one title of 1 MB without blanks"), QStringLiteral("txt"), 1 << 20, 1 << 18,
        longTitle, 1000, 4.5, Openings::firstCold);
}

// The paste of an outline onto a balanced map, with collision detection off, as the paste command
// runs it: in its own editing session, committed.
void BM_PasteOntoMap(benchmark::State& state)
{
    Row& row = rowNamed(QStringLiteral("paste 20,000 lines onto a 10,000-node map"), 20000, 2000, 300, 0);
    Settings::standard().setBool(settingsKey::isCollisionDetectionEnabled, false);
    const QString texts[2] = { QString::fromUtf8(balancedText(2000)), QString::fromUtf8(balancedText(20000)) };
    const int mapSizes[2] = { 1000, 10000 };
    Figures* figures[2] = { &row.small, &row.large };
    for (auto _ : state) {
        double total = 0;
        for (int k = 0; k < 2; ++k) {
            auto document = std::make_unique<KLDocument>();
            KLProject project;
            fillWithBalancedTree(project, mapSizes[k]);
            document->setProject(project);
            Pasteboard::general().clearContents();
            Pasteboard::general().setString(texts[k], pasteboardType::string);
            // The paste onto a fresh map, its titles measured afresh, then again onto another.
            for (const bool cold : { true, false }) {
                if (cold)
                    forgetMeasuredText();
                const Duration elapsed = timed([&] {
                    document->beginEditingSession(QStringLiteral("Paste"));
                    document->pasteFromPasteBoard(QPointF(0, 400), false);
                    document->commitEditingSession();
                });
                if (cold) {
                    noteCold(*figures[k], elapsed);
                    document.reset();
                    RunLoop::drain();
                    document = std::make_unique<KLDocument>();
                    document->setProject(project);
                    continue;
                }
                note(*figures[k], elapsed, document->project().graph.nodeBin().size(), texts[k].size());
                total += elapsed.wall;
            }
            document.reset();
            RunLoop::drain();
        }
        state.SetIterationTime(total / 1e3);
    }
    state.counters["nodes"] = double(row.large.nodes);
    state.counters["ms"] = row.large.best;
    state.counters["ratio"] = row.small.best > 0 ? row.large.best / row.small.best : 0;
}

const bool summary = [] {
    benchSummaries().push_back([] {
        std::printf("\nOpening outlines and pasting one, best run of each size (goal: under 200 ms unless "
                    "given; ratio: against the same shape at the smaller size):\n");
        std::printf("  %-44s %9s %10s %10s %7s %9s %7s %10s %10s %10s %7s\n", "shape", "nodes", "ms", "small ms",
            "ratio", "goal ms", "ratio<=", "cpu ms", "small cpu", "cold ms", "ratio");
        for (const Row& row : std::as_const(rows())) {
            const double ratio = row.small.best > 0 ? row.large.best / row.small.best : 0;
            const bool met = (row.goalMilliseconds <= 0 || row.large.best < row.goalMilliseconds)
                && (row.mostRatio <= 0 || ratio <= row.mostRatio);
            const QString goal = row.goalMilliseconds > 0 ? QString::number(row.goalMilliseconds) : QStringLiteral("-");
            const QString mostRatio = row.mostRatio > 0 ? QString::number(row.mostRatio) : QStringLiteral("-");
            const double coldRatio = row.small.cold > 0 ? row.large.cold / row.small.cold : 0;
            const bool coldMet = (row.goalMilliseconds <= 0 || row.large.cold < row.goalMilliseconds)
                && (row.mostRatio <= 0 || coldRatio <= row.mostRatio);
            std::printf("  %-44s %9lld %10.1f %10.1f %7.2f %9s %7s %10.1f %10.1f %10.1f %7.2f  %s, cold %s\n",
                qPrintable(row.name), (long long)row.large.nodes, row.large.best, row.small.best, ratio,
                qPrintable(goal), qPrintable(mostRatio), row.large.bestProcessor, row.small.bestProcessor,
                row.large.cold, coldRatio, met ? "met" : "MISSED", coldMet ? "met" : "MISSED");
        }
    });
    return true;
}();

}

BENCHMARK(BM_WideText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WideOPML)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChainText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChainOPML)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ManyRoots)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalancedText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalancedOPML)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalancedRTF)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalancedDocx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalancedMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// One run: the measured title stays in the process's layout cache, so a second would cost nothing.
BENCHMARK(BM_LongTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PasteOntoMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}
