// Saving and opening document archives of growing maps, beside the raw SQLite work of inserting
// and selecting the same rows in one transaction. Each save or open benchmark reports the raw time
// ("raw_ms") and its own time over it ("ratio").
#include "BenchMaps.h"
#include "RawSqlite.h"
#include "KLDocument/KLDocument.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Graph/Grid+JSON.h"
#include "Model/Storage/Database.h"
#include "Platform/Storage/Zip.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

// GCC 12 at -O3 takes the QString inside a copied std::variant initializer list for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace kiteline {
namespace {

// One folder for the whole process, made on first use and removed when the static is destroyed at
// exit. The benchmarks pass files to each other through it by name.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A balanced tree of `count` nodes with titles, notes and the level styles of the theme.
KLProject projectWithNodes(int count)
{
    KLProject project;
    fillWithBalancedTree(project, count);
    return project;
}

// Built on the first call for a size and kept until exit, so the benchmarks of one size work on
// the same map and its making is not repeated.
const KLProject& project(int count)
{
    static QMap<int, KLProject> projects;
    if (!projects.contains(count))
        projects.insert(count, projectWithNodes(count));
    // Dereferencing the iterator gives a reference into the static map, where value() would copy
    // the project.
    return *projects.find(count);
}

// The save benchmark leaves its archive here and the open benchmark reads it, so both must use
// this path.
QString archivePath(int count)
{
    return scratch().filePath(QStringLiteral("map-%1.kiteline").arg(count));
}

// The best of three raw runs for a map size.
std::pair<double, double> rawTimes(int count)
{
    // The library may call a benchmark function several times while it settles the number of
    // iterations; the cache keeps the raw runs from being repeated. Saves use the first time of
    // the pair and opens the second.
    static QMap<int, std::pair<double, double>> cache;
    if (!cache.contains(count))
        cache.insert(count, bestRawTimes(project(count), scratch().filePath("raw.sqlite"), 3));
    return cache.value(count);
}

// Test mode points the standard paths away from the user's own folders. Each benchmark calls this
// first, as any of them may be run alone.
void setUp()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Gives the mean over the iterations, unlike rawTimes, which keeps the best of three. The rows are
// made before the loop and so stay out of the measured time.
void BM_RawSqliteInsertAndSelect(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    const QList<RawRow> rows = rawRows(project(count));
    double insertMs = 0;
    double selectMs = 0;
    for (auto _ : state) {
        const auto [insert, select] = rawInsertAndSelect(rows, scratch().filePath("raw.sqlite"));
        insertMs += insert;
        selectMs += select;
    }
    state.counters["insert_ms"] = insertMs / double(state.iterations());
    state.counters["select_ms"] = selectMs / double(state.iterations());
}

// The ratio sets the mean save time over the best raw insert time: a mean of 30 ms beside a raw 12
// ms gives 2.5.
void BM_SaveDocument(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    KLDocument document;
    document.setProject(project(count));
    // Fetched before the loop, since the library starts its own clock when the loop begins.
    const double raw = rawTimes(count).first;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        DocumentError error;
        timer.start();
        const bool ok = document.writeToUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
        // Taken before the result is looked at, so that reporting an error is not counted.
        total += timer.nsecsElapsed();
        if (!ok)
            state.SkipWithError(error.description.toUtf8().constData());
    }
    const double ms = total / 1e6 / double(state.iterations());
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = ms / raw;
    // Measured on the archive of the last iteration, as each save goes to the same path; a
    // megabyte here is 1000000 bytes.
    state.counters["file_mb"] = double(QFileInfo(archivePath(count)).size()) / 1e6;
}

void BM_OpenDocument(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    // The archive is missing when the save benchmark was filtered out or has not run yet. It is
    // then written here, before the loop, and not timed.
    if (!QFile::exists(archivePath(count))) {
        KLDocument document;
        document.setProject(project(count));
        DocumentError error;
        document.writeToUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
    }
    const double raw = rawTimes(count).second;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        // A new document for each iteration, so that nothing read earlier is reused. It is made
        // before the timer starts, and so counts in the library's time but not in the ratio.
        KLDocument document;
        DocumentError error;
        timer.start();
        const bool ok = document.readFromUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
        total += timer.nsecsElapsed();
        // A read that reports success but gives another number of nodes counts as a failure too.
        if (!ok || document.project().graph.nodeBin().size() != count)
            state.SkipWithError("the map did not read back whole");
    }
    const double ms = total / 1e6 / double(state.iterations());
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = ms / raw;
}

// A map of 25 flat 8000 x 8000 pictures (a few hundred kilobytes each, 64 megapixels each once
// decoded): "open_ms" until the window may show, "decoded_ms" until the background decoding has
// drawn them all, and "save_ms" for a save right after opening, which decodes every picture first.
QString largePicturesArchive()
{
    // Empty until the archive is complete, so later calls return the finished file and do no work.
    static QString file;
    if (!file.isEmpty())
        return file;
    // At 4 bytes a pixel one such picture takes 256000000 bytes in memory, so it is encoded once
    // and the same bytes serve all the nodes.
    QImage picture(8000, 8000, QImage::Format_ARGB32);
    picture.fill(qRgba(30, 120, 200, 255));
    QByteArray tiff;
    {
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(1);
        writer.write(picture);
    }
    KLProject pictures;
    for (int id = 1; id <= 25; ++id) {
        Node node(id, std::nullopt, NodeStyle {});
        // The centres run from 300 to 7500 with a width of 200, which leaves 100 between
        // neighbours.
        node.center = QPointF(id * 300.0, 0);
        node.size = QSizeF(200, 200);
        pictures.graph.insertNodes({ node });
    }
    const QString folder = scratch().filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    const QString databasePath = folder + QStringLiteral("/database.sqlite");
    {
        // The block ends the Database before a plain SQLite connection opens the exported file.
        Database database(databasePath);
        writeToDatabase(pictures, database);
        database.exportDatabaseFile(databasePath);
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(databasePath).constData(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO node_images VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (int id = 1; id <= 25; ++id) {
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_int(insert, 2, id);
        // The bytes outlive the statement and don't change, so SQLite may use them in place
        // instead of copying them for each row.
        sqlite3_bind_blob(insert, 3, tiff.constData(), int(tiff.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Closed before the folder is zipped, so the archive takes in the finished database.
    sqlite3_close(db);
    file = scratch().filePath(QStringLiteral("pictures.kiteline"));
    zipFolder(folder, file, 0);
    return file;
}

// Polled by the benchmark below to tell when the last picture has arrived; 0 means none is
// awaited.
int picturesPending(const KLDocument& document)
{
    int pending = 0;
    for (const Node& node : document.project().graph.nodeBin())
        pending += node.hasPendingImage() ? 1 : 0;
    return pending;
}

void BM_OpenAndSaveManyLargePictures(benchmark::State& state)
{
    setUp();
    const QString file = largePicturesArchive();
    const QString type = QString::fromLatin1(KLDocument::nativeType);
    QElapsedTimer timer;
    double openMs = 0;
    double decodedMs = 0;
    double saveMs = 0;
    int saved = 0;
    for (auto _ : state) {
        {
            // This document is gone before the next one is opened, so the save below starts from a
            // newly read map and not from pictures decoded here.
            KLDocument document;
            DocumentError error;
            timer.start();
            if (!document.readFromUrl(file, type, &error) || document.project().graph.nodeBin().size() != 25) {
                state.SkipWithError(("the map did not read: " + error.description).toUtf8().constData());
                return;
            }
            openMs += double(timer.nsecsElapsed()) / 1e6;
            // Nothing else runs the event loop during this wait. Each call handles events for up
            // to 5 ms, then the pictures are counted again.
            while (picturesPending(document) > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The timer was not restarted, so this includes the opening: 40 ms to open and 860 ms
            // more to decode are reported as 900.
            decodedMs += double(timer.nsecsElapsed()) / 1e6;
        }
        KLDocument document;
        DocumentError error;
        document.readFromUrl(file, type, &error);
        timer.start();
        document.writeToUrl(scratch().filePath(QStringLiteral("pictures-saved.kiteline")), type, &error);
        saveMs += double(timer.nsecsElapsed()) / 1e6;
        KLDocument reread;
        reread.readFromUrl(scratch().filePath(QStringLiteral("pictures-saved.kiteline")), type, &error);
        // Set back for each iteration and not divided by the runs, so the counter tells how many
        // of the 25 pictures the last saved file gave back.
        saved = 0;
        for (const Node& node : reread.project().graph.nodeBin())
            saved += node.image() ? 1 : 0;
    }
    const double runs = double(state.iterations());
    state.counters["open_ms"] = openMs / runs;
    state.counters["decoded_ms"] = decodedMs / runs;
    state.counters["save_ms"] = saveMs / runs;
    state.counters["pictures_saved"] = saved;
}

// The sizes grow tenfold, so a ratio that climbs from one to the next shows work growing faster
// than the rows. Each is above the two nodes that rawRows needs.
BENCHMARK(BM_RawSqliteInsertAndSelect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Fixed at one iteration, as a single pass already decodes the 25 pictures several times over.
BENCHMARK(BM_OpenAndSaveManyLargePictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}
}
