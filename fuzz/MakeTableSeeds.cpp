#include "Platform/Storage/Sql.h"

#include "RowWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Writes the table reader's seeds (rows, see TableRows.h) into the folder given, from a saved
// map's database: every row of it; the same without the theme (most of its bytes, so that
// mutations reach the node tables more often); that with no declared types and whole reals written
// as integers; and that with one table gone, one a view and one without its last column.
//   build/fuzz/MakeTableSeeds fuzz/corpus/document/database.sqlite fuzz/corpus/tables

namespace {

bool writeSeed(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        fprintf(stderr, "can not write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

size_t placeOf(const std::vector<kitelinefuzz::Table>& tables, const QString& name)
{
    for (size_t place = 0; place < tables.size(); ++place)
        if (tables[place].name == name)
            return place;
    fprintf(stderr, "no table %s in the schema\n", qPrintable(name));
    exit(1);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: MakeTableSeeds DATABASE FOLDER\n");
        return 2;
    }
    using namespace kitelinefuzz;
    const QString savedPath = QString::fromLocal8Bit(argv[1]);
    const auto schema = schemaDatabase();
    if (!schema)
        return 1;
    const std::vector<Table> tables = schemaTables(schema);
    const auto saved = kiteline::SqlConnection::open(savedPath, kiteline::SqlConnection::Mode::readOnly);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());

    // The same rows without the theme: a copy of the database with its row deleted.
    const auto themeless = schemaDatabase();
    themeless->execute(QStringLiteral("ATTACH DATABASE '%1' AS saved").arg(savedPath));
    for (const Table& table : tables)
        themeless->execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM saved.%1")
                               .arg(kiteline::SqlConnection::quotedIdentifier(table.name)));
    themeless->execute(QStringLiteral("DETACH DATABASE saved; DELETE FROM project_style;"));

    auto rows = [&](quint8 kind, const std::shared_ptr<kiteline::SqlConnection>& from, bool integralReals = false) {
        RowWriter writer(kind);
        writer.setIntegralRealsAsIntegers(integralReals);
        appendRowsOfDatabase(writer, from, tables);
        return writer.bytes();
    };
    const bool written = writeSeed(out, QStringLiteral("document.rows"), rows(documentSchema, saved))
        && writeSeed(out, QStringLiteral("nodes.rows"), rows(documentSchema, themeless))
        && writeSeed(out, QStringLiteral("untyped.rows"), rows(untypedSchema, themeless, true))
        && writeSeed(out, QStringLiteral("absent.rows"),
            rows(shapedSchema(placeOf(tables, QStringLiteral("node_titles")), TableShape::absent), themeless))
        && writeSeed(out, QStringLiteral("view.rows"),
            rows(shapedSchema(placeOf(tables, QStringLiteral("project")), TableShape::view), themeless))
        && writeSeed(out, QStringLiteral("missing-column.rows"),
            rows(shapedSchema(placeOf(tables, QStringLiteral("node_positions")), TableShape::missingColumn),
                themeless));
    return written ? 0 : 1;
}
