#pragma once

#include "Model/Storage/Database.h"
#include "Platform/Storage/Sql.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The table reader's inputs are rows, not database files: a file would make SQLite read its schema
// again for every input. An input is a schema byte, then rows for the tables of that schema:
//   input   := schema-byte row*
//   row     := table-byte (the table's place in the document schema, modulo the count) value*
//              one value for each column of the table, in column order; missing ones are NULL
//   value   := kind-byte (ValueKind, modulo) payload
//     small integer: 1 signed byte; integer: 8 bytes, little-endian; real: the 8 bytes of a
//     double, little-endian; text and blob: a 2-byte little-endian length, then the bytes
//     (cut at the input's end; text is bound as it is, valid UTF-8 or not).
// The schema byte (modulo the count of schemas) picks the document schema (0); the same with no
// declared column types (1), so that a value keeps the storage class it was given, an integer
// where a real is wanted say; or the document schema with one table in another shape (TableShape,
// from 2 on: table by table, shape by shape). A row for a table that takes none is dropped.
namespace kitelinefuzz {

enum class ValueKind : quint8 { null, smallInteger, integer, real, text, blob, count };

// A table gone, a view in its place, or the table without its last column (a table of one column
// has one of a name the readers do not know instead). The rows for a table without its last
// column fill the others.
enum class TableShape : quint8 { absent, view, missingColumn, count };

constexpr quint8 documentSchema = 0;
constexpr quint8 untypedSchema = 1;
constexpr quint8 firstShapedSchema = 2;

constexpr quint8 shapedSchema(size_t table, TableShape shape)
{
    return quint8(firstShapedSchema + table * size_t(TableShape::count) + size_t(shape));
}

struct Table {
    QString name;
    QStringList columns;
};

// The tables the schema script makes, in its order.
inline std::vector<Table> schemaTables(const std::shared_ptr<kiteline::SqlConnection>& connection)
{
    std::vector<Table> tables;
    kiteline::SqlStatement names = connection->prepare(
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"));
    while (names.next())
        tables.push_back({ names.row().text(QStringLiteral("name")), {} });
    for (Table& table : tables) {
        kiteline::SqlStatement info = connection->prepare(
            QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
        info.bind(1, table.name);
        while (info.next())
            table.columns.append(info.row().text(QStringLiteral("name")));
    }
    return tables;
}

// A new in-memory database made by the document's own schema script.
inline std::shared_ptr<kiteline::SqlConnection> schemaDatabase()
{
    auto connection = kiteline::SqlConnection::open(QStringLiteral(":memory:"),
        kiteline::SqlConnection::Mode::readWriteCreate);
    QFile schema(kiteline::Database::schemaResourcePath());
    if (!schema.open(QIODevice::ReadOnly))
        return nullptr;
    connection->execute(QString::fromUtf8(schema.readAll()));
    return connection;
}

}
