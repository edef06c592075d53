/*
 * Times the plain SQLite C interface on a project's rows, to set beside the application's own save
 * and open. The project is turned into a flat list of rows once, outside the timed part; each run
 * then fills a new file from that list and reads the same tables back. The insert side hands the
 * select side its table names, so both work on the same set. Each time is in milliseconds and
 * covers opening and closing its connection as well as the rows themselves.
 */
#pragma once

// The raw SQLite work behind a document's save and open, as a baseline: the rows the writers make,
// with every text made beforehand, inserted and selected in one transaction each.
#include "Model/Graph/Grid+JSON.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Project/KLProject.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Storage/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

// GCC 12 at -O3 takes the QString inside a copied std::variant initializer list for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace kiteline {

// The INSERT names no columns, so the values stand in the column order of the schema. Rows of one
// table need the same number of values, because the statement is prepared from the first of them.
struct RawRow {
    QByteArray table;
    QList<SqlValue> values;
};

// The bin must hold at least two nodes, since the styles are taken from its first two. There are 5
// single rows and 10 rows for each node: 1000 nodes give 10005 rows.
inline QList<RawRow> rawRows(const KLProject& p)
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
        // Both branches are an SqlValue so that the conditional has one type; a node without a
        // parent gets a default one in place of the uid.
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
    // The style text is made once for the root and once for the other nodes, then shared by the
    // rows, so 100000 nodes don't need 100000 encodings.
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

// The index counts from 1, as SQLite numbers its parameters. A value that is no integer, double or
// text is bound as null.
inline void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value)
{
    if (const auto* i = std::get_if<qint64>(&value))
        sqlite3_bind_int64(statement, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        sqlite3_bind_double(statement, index, *d);
    else if (const auto* t = std::get_if<QString>(&value)) {
        const QByteArray utf8 = t->toUtf8();
        // The UTF-8 copy dies at the end of this branch, before the statement is stepped, so
        // SQLite must take its own copy. The length is in bytes: "é" is one QChar but two bytes.
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_null(statement, index);
}

// Reads every row of the tables of `file` in one transaction, as the raw runs do; the milliseconds.
inline double rawSelect(const QString& file, const QList<QByteArray>& tables)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The sum makes the loop fetch and convert the numbers and texts as a reader would. A text
    // adds its length, so a row of 7, 7 and "Root" adds 18; nulls and blobs add nothing.
    qint64 checksum = 0;
    for (const QByteArray& table : tables) {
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
        // Finalized before the connection closes, since sqlite3_close refuses while a statement is
        // still open.
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Without a use of the sum the compiler could drop the work that makes it.
    benchmark::DoNotOptimize(checksum);
    return timer.nsecsElapsed() / 1e6;
}

// Creates the tables, inserts every row and reads every row back, each in one transaction.
// Returns the milliseconds of the inserts and of the selects.
inline std::pair<double, double> rawInsertAndSelect(const QList<RawRow>& rows, const QString& file)
{
    // A file left by an earlier run would already hold the tables and their rows, so each run
    // starts without one.
    QFile::remove(file);
    QFile schemaFile(Database::schemaResourcePath());
    schemaFile.open(QIODevice::ReadOnly);
    const QByteArray schema = schemaFile.readAll();

    // Started after the schema text is read, so the insert time covers opening the file, creating
    // the tables, the rows, the commit and the close.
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
        // A table seen for the first time gets a null entry, and the reference lets the prepare
        // below fill it in place. Later rows of that table reuse the statement.
        sqlite3_stmt*& statement = inserts[row.table];
        if (!statement) {
            // Three values give "?,?,?,", and chopping the last character leaves "?,?,?".
            const QByteArray sql = "INSERT INTO \"" + row.table + "\" VALUES ("
                + QByteArray("?,").repeated(row.values.size()).chopped(1) + ")";
            sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        }
        for (qsizetype i = 0; i < row.values.size(); ++i)
            bindValue(statement, int(i + 1), row.values.at(i));
        sqlite3_step(statement);
        // A statement must be reset before it is bound again. Old bindings stay after a reset, but
        // each row binds all its parameters anew.
        sqlite3_reset(statement);
    }
    for (sqlite3_stmt* statement : inserts)
        sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const double insertMs = timer.nsecsElapsed() / 1e6;

    // Only the keys are used from here on, as the statements are already finalized.
    return { insertMs, rawSelect(file, inserts.keys()) };
}

// The best insert and select times (ms) of `runs` raw runs over the rows of `project`.
inline std::pair<double, double> bestRawTimes(const KLProject& project, const QString& file, int runs)
{
    const QList<RawRow> rows = rawRows(project);
    // Larger than a real time, so the first run replaces both; with no runs these values are
    // returned as they are.
    std::pair<double, double> best { 1e300, 1e300 };
    for (int run = 0; run < runs; ++run) {
        const auto [insert, select] = rawInsertAndSelect(rows, file);
        // The two minimums are taken apart and may come from different runs: (12, 5) and (10, 6)
        // give (10, 5).
        best = { std::min(best.first, insert), std::min(best.second, select) };
    }
    return best;
}

}
