// Saving and opening document archives of growing maps, beside the raw SQLite work of inserting
// and selecting the same rows in one transaction. Each save or open benchmark reports the raw time
// ("raw_ms") and its own time over it ("ratio").
#include "BenchMaps.h"
#include "KLDocument/KLDocument.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Graph/Grid+JSON.h"
#include "Model/Storage/Database.h"

#include <QElapsedTimer>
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

const KLProject& project(int count)
{
    static QMap<int, KLProject> projects;
    if (!projects.contains(count))
        projects.insert(count, projectWithNodes(count));
    return *projects.find(count);
}

QString archivePath(int count)
{
    return scratch().filePath(QStringLiteral("map-%1.kiteline").arg(count));
}

// ---- Raw SQLite: the rows the writers make, with every text made beforehand.

struct RawRow {
    QByteArray table;
    QList<SqlValue> values;
};

QList<RawRow> rawRows(const KLProject& p)
{
    QList<RawRow> rows;
    rows.append({ "metainfo", { qint64(2), qint64(0) } });
    rows.append({ "project", { p.title, p.author, p.notes } });
    rows.append({ "project_style", { jsonValue(p.projectStyle) } });
    rows.append({ "grid", { jsonValue(p.grid) } });
    rows.append({ "project_base_layout_options",
        { QStringLiteral("horizontal"), QStringLiteral("balanced"), QStringLiteral("rounded"), qint64(0) } });
    const auto& bin = p.graph.nodeBin();
    auto each = [&](const char* table, auto&& values) {
        for (const Node& n : bin)
            rows.append({ table, values(n) });
    };
    each("nodes", [](const Node& n) -> QList<SqlValue> {
        return { n.uid, n.parentUID ? SqlValue(*n.parentUID) : SqlValue(), n.createdTimestamp, n.modifiedTimestamp };
    });
    each("node_positions", [](const Node& n) -> QList<SqlValue> { return { n.uid, n.uid, n.center.x(), n.center.y() }; });
    each("node_sizes", [](const Node& n) -> QList<SqlValue> {
        return { n.uid, n.uid, qint64(1), n.size.width(), n.size.height() };
    });
    each("node_titles", [](const Node& n) -> QList<SqlValue> { return { n.uid, n.uid, n.title }; });
    each("node_urls", [](const Node& n) -> QList<SqlValue> { return { n.uid, n.uid, n.url }; });
    each("node_notes", [](const Node& n) -> QList<SqlValue> { return { n.uid, n.uid, n.note }; });
    each("node_shapes", [](const Node& n) -> QList<SqlValue> {
        return { n.uid, n.uid, name(n.shape), qint64(0) };
    });
    const QString rootStyle = jsonValue(bin.cbegin()->style);
    const QString otherStyle = jsonValue(std::next(bin.cbegin())->style);
    each("node_styles", [&](const Node& n) -> QList<SqlValue> {
        return { n.uid, n.uid, n.parentUID ? otherStyle : rootStyle };
    });
    each("node_folds", [](const Node& n) -> QList<SqlValue> { return { n.uid, n.uid, qint64(0) }; });
    each("node_children_order", [](const Node& n) -> QList<SqlValue> {
        return { n.uid, n.uid, childrenOrderJson(n.childrenUIDs) };
    });
    return rows;
}

void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value)
{
    if (const auto* i = std::get_if<qint64>(&value))
        sqlite3_bind_int64(statement, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        sqlite3_bind_double(statement, index, *d);
    else if (const auto* t = std::get_if<QString>(&value)) {
        const QByteArray utf8 = t->toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_null(statement, index);
}

// Creates the tables, inserts every row and reads every row back, each in one transaction.
// Returns the milliseconds of the inserts and of the selects.
std::pair<double, double> rawInsertAndSelect(const QList<RawRow>& rows, const QString& file)
{
    QFile::remove(file);
    QFile schemaFile(Database::schemaResourcePath());
    schemaFile.open(QIODevice::ReadOnly);
    const QByteArray schema = schemaFile.readAll();

    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    // The same settings as the document database of a save.
    sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    QMap<QByteArray, sqlite3_stmt*> inserts;
    for (const RawRow& row : rows) {
        sqlite3_stmt*& statement = inserts[row.table];
        if (!statement) {
            const QByteArray sql = "INSERT INTO \"" + row.table + "\" VALUES ("
                + QByteArray("?,").repeated(row.values.size()).chopped(1) + ")";
            sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        }
        for (qsizetype i = 0; i < row.values.size(); ++i)
            bindValue(statement, int(i + 1), row.values.at(i));
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    for (sqlite3_stmt* statement : inserts)
        sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const double insertMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    qint64 checksum = 0;
    for (const QByteArray& table : inserts.keys()) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").constData(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    checksum += sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    checksum += qint64(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_TEXT:
                    checksum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                        sqlite3_column_bytes(statement, c))
                                    .size();
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    benchmark::DoNotOptimize(checksum);
    return { insertMs, timer.nsecsElapsed() / 1e6 };
}

// The best of three raw runs for a map size.
std::pair<double, double> rawTimes(int count)
{
    static QMap<int, std::pair<double, double>> cache;
    if (!cache.contains(count)) {
        const QList<RawRow> rows = rawRows(project(count));
        std::pair<double, double> best { 1e300, 1e300 };
        for (int run = 0; run < 3; ++run) {
            const auto [insert, select] = rawInsertAndSelect(rows, scratch().filePath("raw.sqlite"));
            best = { std::min(best.first, insert), std::min(best.second, select) };
        }
        cache.insert(count, best);
    }
    return cache.value(count);
}

void setUp()
{
    QStandardPaths::setTestModeEnabled(true);
}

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

void BM_SaveDocument(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    KLDocument document;
    document.setProject(project(count));
    const double raw = rawTimes(count).first;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        DocumentError error;
        timer.start();
        const bool ok = document.writeToUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
        total += timer.nsecsElapsed();
        if (!ok)
            state.SkipWithError(error.description.toUtf8().constData());
    }
    const double ms = total / 1e6 / double(state.iterations());
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = ms / raw;
    state.counters["file_mb"] = double(QFileInfo(archivePath(count)).size()) / 1e6;
}

void BM_OpenDocument(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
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
        KLDocument document;
        DocumentError error;
        timer.start();
        const bool ok = document.readFromUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
        total += timer.nsecsElapsed();
        if (!ok || document.project().graph.nodeBin().size() != count)
            state.SkipWithError("the map did not read back whole");
    }
    const double ms = total / 1e6 / double(state.iterations());
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = ms / raw;
}

BENCHMARK(BM_RawSqliteInsertAndSelect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}
}
