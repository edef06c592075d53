#include "Model/Project/KLProject+Loading.h"
#include "Model/Storage/Database.h"
#include "Platform/Storage/Sql.h"

#include "FuzzApplication.h"
#include "ProjectChecks.h"
#include "TableRows.h"

#include <QByteArrayView>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sqlite3.h>

// Any rows in the document's tables read into a project that passes checkProject. Each schema an
// input can pick is one in-memory database, made once; an input's rows go in inside a transaction
// that is rolled back after the read, so SQLite keeps its schema and every statement stays
// compiled. See TableRows.h for the input's form.

namespace {

using kitelinefuzz::TableShape;
using kitelinefuzz::ValueKind;

std::vector<kitelinefuzz::Table> tables;

// The columns a table of the schema keeps in a shape.
QStringList columnsIn(const kitelinefuzz::Table& table, TableShape shape)
{
    if (shape != TableShape::missingColumn)
        return table.columns;
    return table.columns.size() > 1 ? table.columns.first(table.columns.size() - 1)
                                    : QStringList { QStringLiteral("unknown") };
}

// The statements that give a table of the document schema no declared types or another shape.
QString shapeScript(const kitelinefuzz::Table& table, std::optional<TableShape> shape)
{
    using kiteline::SqlConnection;
    const QString name = SqlConnection::quotedIdentifier(table.name);
    const QStringList kept = columnsIn(table, shape.value_or(TableShape::count));
    QStringList columns;
    QStringList constants;
    for (const QString& column : kept) {
        columns.append(SqlConnection::quotedIdentifier(column));
        constants.append(QStringLiteral("1 AS ") + columns.last());
    }
    const QString drop = QStringLiteral("DROP TABLE %1;").arg(name);
    if (!shape || *shape == TableShape::missingColumn)
        return drop + QStringLiteral("CREATE TABLE %1 (%2);").arg(name, columns.join(QLatin1Char(',')));
    if (*shape == TableShape::view)
        return drop + QStringLiteral("CREATE VIEW %1 AS SELECT %2;").arg(name, constants.join(QLatin1Char(',')));
    return drop;
}

struct Schema {
    std::shared_ptr<kiteline::SqlConnection> connection;
    // One for each table; none for a table that takes no rows in this schema.
    std::vector<std::optional<kiteline::SqlStatement>> inserts;
    // Compiled once, as the inserts are.
    std::optional<kiteline::SqlStatement> begin;
    std::optional<kiteline::SqlStatement> rollback;
};

size_t schemaCount() { return kitelinefuzz::firstShapedSchema + tables.size() * size_t(TableShape::count); }

std::unique_ptr<Schema> makeSchema(quint8 kind)
{
    auto schema = std::make_unique<Schema>();
    schema->connection = kitelinefuzz::schemaDatabase();
    if (!schema->connection)
        abort();
    std::optional<size_t> shapedTable;
    TableShape shape = TableShape::count;
    QString script;
    if (kind == kitelinefuzz::untypedSchema) {
        for (const kitelinefuzz::Table& table : tables)
            script += shapeScript(table, std::nullopt);
    } else if (kind != kitelinefuzz::documentSchema) {
        const size_t shaped = kind - kitelinefuzz::firstShapedSchema;
        shapedTable = shaped / size_t(TableShape::count);
        shape = TableShape(shaped % size_t(TableShape::count));
        script = shapeScript(tables.at(*shapedTable), shape);
    }
    if (!script.isEmpty())
        schema->connection->execute(script);
    for (size_t place = 0; place < tables.size(); ++place) {
        const bool shaped = place == shapedTable;
        if (shaped && shape != TableShape::missingColumn) {
            schema->inserts.emplace_back(std::nullopt);
            continue;
        }
        const QStringList columns = shaped ? columnsIn(tables[place], shape) : tables[place].columns;
        schema->inserts.emplace_back(schema->connection->prepareInsert(tables[place].name, columns));
    }
    schema->begin = schema->connection->prepare(QStringLiteral("BEGIN"));
    schema->rollback = schema->connection->prepare(QStringLiteral("ROLLBACK"));
    return schema;
}

// Each schema made when an input first picks it.
std::vector<std::unique_ptr<Schema>> schemas;

Schema& schema(quint8 kind)
{
    std::unique_ptr<Schema>& made = schemas.at(kind);
    if (!made)
        made = makeSchema(kind);
    return *made;
}

// Reads the input's records from `data`, one at a time.
class Records {
public:
    Records(const uint8_t* data, size_t size)
        : m_at(data)
        , m_end(data + size)
    {
    }

    bool atEnd() const { return m_at == m_end; }
    quint8 byte() { return m_at == m_end ? 0 : *m_at++; }
    QByteArrayView bytes(size_t count)
    {
        count = std::min(count, size_t(m_end - m_at));
        const QByteArrayView view(reinterpret_cast<const char*>(m_at), qsizetype(count));
        m_at += count;
        return view;
    }
    quint16 little16()
    {
        const quint8 low = byte();
        return quint16(low | (byte() << 8));
    }
    quint64 little64()
    {
        char eight[8] = {};
        const QByteArrayView got = bytes(8);
        std::memcpy(eight, got.data(), size_t(got.size()));
        return qFromLittleEndian<quint64>(eight);
    }

private:
    const uint8_t* m_at;
    const uint8_t* m_end;
};

// One value of a row; one that runs past the end of the input is NULL, or as much of it as there is.
struct Value {
    ValueKind kind = ValueKind::null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes;
};

Value readValue(Records& records)
{
    Value value;
    value.kind = ValueKind(records.byte() % quint8(ValueKind::count));
    switch (value.kind) {
    case ValueKind::null:
    case ValueKind::count:
        break;
    case ValueKind::smallInteger:
        value.integer = qint8(records.byte());
        break;
    case ValueKind::integer:
        value.integer = qint64(records.little64());
        break;
    case ValueKind::real: {
        const quint64 bits = records.little64();
        std::memcpy(&value.real, &bits, sizeof value.real);
        break;
    }
    case ValueKind::text:
    case ValueKind::blob:
        value.bytes = records.bytes(records.little16());
        break;
    }
    return value;
}

void bindValue(kiteline::SqlStatement& insert, int index, const Value& value)
{
    switch (value.kind) {
    case ValueKind::null:
    case ValueKind::count:
        break;
    case ValueKind::smallInteger:
    case ValueKind::integer:
        insert.bind(index, value.integer);
        break;
    case ValueKind::real:
        insert.bind(index, value.real);
        break;
    case ValueKind::text:
        insert.bindText(index, value.bytes);
        break;
    case ValueKind::blob:
        insert.bind(index, value.bytes.toByteArray());
        break;
    }
}

void fillTables(Schema& schema, Records& records)
{
    while (!records.atEnd()) {
        const size_t table = records.byte() % tables.size();
        std::optional<kiteline::SqlStatement>& insert = schema.inserts[table];
        if (insert)
            insert->reset();
        // The values of a row for a table that takes none are read off all the same, so the rows
        // after it stay in step.
        const int columns = int(tables[table].columns.size());
        const int bound = insert ? sqlite3_bind_parameter_count(insert->handle()) : 0;
        for (int column = 1; column <= columns; ++column) {
            const Value value = readValue(records);
            if (column <= bound)
                bindValue(*insert, column, value);
        }
        // The schemas have no constraints: every row goes in.
        if (insert)
            insert->run();
    }
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    startFuzzApplication("TableReadFuzz");
    const auto plain = kitelinefuzz::schemaDatabase();
    if (!plain)
        abort();
    tables = kitelinefuzz::schemaTables(plain);
    if (tables.empty() || schemaCount() > 256)
        abort();
    schemas.resize(schemaCount());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Schema& picked = schema(quint8(data[0] % schemaCount()));
    picked.begin->run();
    Records records(data + 1, size - 1);
    fillTables(picked, records);

    // A fresh project as the document reader makes it; copied, since making the default theme
    // anew would cost more than most inputs.
    static const kiteline::KLProject fresh;
    kiteline::KLProject project = fresh;
    const QList<kiteline::ProjectLoadingProblem> problems
        = kiteline::loadProject(project, kiteline::Database(picked.connection));
    (void)problems;
    kitelinefuzz::checkProject(project);

    picked.rollback->run();
    return 0;
}
