/*
 * Wraps SQLite in a connection, statements and rows, with every failure that is reported thrown as
 * SqlError. A statement shares ownership of its connection, so the connection closes only after
 * the last statement is gone. Statements from prepareKept go back to the connection's m_kept when
 * released and are reused for the same SQL text. The usual path is prepare, bind, then run for a
 * write, or next and reads through row() for a query.
 */
#include "Platform/Storage/Sql.h"

#include "Platform/Coding/Utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kiteline {

// description() reads the message and the code, so both must be declared before m_what in the
// class. A missing table gives "no such table: nodes (code: 1)".
SqlError::SqlError(QString message, int code)
    : m_message(std::move(message))
    , m_code(code)
    , m_what(description().toUtf8())
{
}

QString SqlError::description() const
{
    return QStringLiteral("%1 (code: %2)").arg(m_message).arg(m_code);
}

// ---- Connection

SqlConnection::SqlConnection(sqlite3* db)
    : m_db(db)
{
}

// No SqlStatement is alive here, since each holds a shared pointer to the connection, so the kept
// statements are the ones left to finalize. Members are destroyed after this body, so m_image
// outlives the close.
SqlConnection::~SqlConnection()
{
    for (sqlite3_stmt* statement : std::as_const(m_kept))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

namespace {

// Opens `name` with `flags`, or throws; the handle is closed on failure.
sqlite3* openHandle(const QByteArray& name, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle holds the
        // detailed message. It is null when there was no memory for one; then the text comes from
        // the code, and closing null does nothing.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw SqlError(message, rc);
    }
    // From here on, codes carry the detail: a broken UNIQUE constraint reports 2067 instead of
    // plain 19.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// Documents come from outside: no schema code with side effects, no writes through a corrupt
// schema, and no single value large enough to exhaust memory.
void guardOutsideDatabase(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // 256 MiB, or 268,435,456 bytes; a longer string or blob fails with SQLITE_TOOBIG.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 256 * 1024 * 1024);
}

}

std::shared_ptr<SqlConnection> SqlConnection::open(const QString& path, Mode mode)
{
    // A missing file is created in the writing mode and is an error in read-only mode.
    const int flags = mode == Mode::readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = openHandle(path.toUtf8(), flags);
    if (mode == Mode::readOnly)
        guardOutsideDatabase(db);
    return std::shared_ptr<SqlConnection>(new SqlConnection(db));
}

std::shared_ptr<SqlConnection> SqlConnection::openBytes(const QByteArray& bytes)
{
    sqlite3* db = openHandle(QByteArrayLiteral(":memory:"), SQLITE_OPEN_READWRITE);
    // SQLite reads the bytes where they are: the connection holds them (a shared copy, which no
    // one can change under it), and a read-only database never writes to them.
    const QByteArray image = bytes.isEmpty() ? QByteArray(1, '\0') : bytes;
    // No flag asks SQLite to free or grow the buffer, so the QByteArray stays its owner. For empty
    // input the database size is still passed as 0, with a buffer of 1 byte.
    const int rc = sqlite3_deserialize(db, "main",
        reinterpret_cast<unsigned char*>(const_cast<char*>(image.constData())), bytes.size(), image.size(),
        SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw SqlError(message, rc);
    }
    guardOutsideDatabase(db);
    auto connection = std::shared_ptr<SqlConnection>(new SqlConnection(db));
    // Shares the same buffer, so the address given to SQLite stays valid after the local variable
    // is gone.
    connection->m_image = image;
    return connection;
}

// Call it straight after the failing call: the next SQLite call on this connection may replace the
// message.
void SqlConnection::throwLastError(int code) const
{
    throw SqlError(QString::fromUtf8(sqlite3_errmsg(m_db)), code);
}

// Runs the statements in turn and stops at the first error. Those before it keep their effect
// unless a transaction is rolled back. Rows are discarded.
void SqlConnection::execute(const QString& script)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        // The text has been copied, and SQLite's own buffer must be freed before the throw.
        sqlite3_free(message);
        throw SqlError(text, rc);
    }
}

SqlStatement SqlConnection::prepare(const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The last argument is null, so only the first statement in the text is compiled and anything
    // after it is ignored.
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        throwLastError(rc);
    }
    return SqlStatement(shared_from_this(), statement);
}

SqlStatement SqlConnection::prepareKept(const QString& sql)
{
    // take() removes the entry, so one handle is never in use by two SqlStatements. A second
    // request for the same text while the first is out compiles another.
    sqlite3_stmt* kept = m_kept.take(sql);
    SqlStatement statement = kept ? SqlStatement(shared_from_this(), kept) : prepare(sql);
    statement.m_keptAs = sql;
    return statement;
}

void SqlConnection::keep(const QString& sql, sqlite3_stmt* statement) noexcept
{
    // The reset ends a read left half way, which could otherwise hold its lock while the statement
    // waits. Clearing the bindings keeps old values out of the next use.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // When two statements for one text were out, the first to return is kept and the later one is
    // finalized.
    if (m_kept.contains(sql))
        sqlite3_finalize(statement);
    else
        m_kept.insert(sql, statement);
}

// The quotes let a keyword such as order, or a name with spaces, serve as an identifier. A name
// with a quote inside is refused, not escaped.
QString SqlConnection::quotedIdentifier(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('"')) || name.contains(QChar(0)))
        throw SqlError(QStringLiteral("refused identifier: %1").arg(name), SQLITE_MISUSE);
    return QLatin1Char('"') + name + QLatin1Char('"');
}

SqlStatement SqlConnection::prepareSelectAll(const QString& table, bool limitOne)
{
    // Only a stored table: a view of the same name in a crafted file could compute without end.
    // SQLite finds a table of the main database in the schema it holds, without compiling a query
    // (a reader asks for a dozen tables); any other name (none, a view, SQLite's own tables, a schema
    // that does not read) is looked up in the schema table, which gives the error.
    const QByteArray name = table.toUtf8();
    // The C call reads the name up to its first zero byte, so a name holding one would be checked
    // only in part.
    const bool found = !table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) && !name.contains('\0')
        && sqlite3_table_column_metadata(m_db, "main", name.constData(), nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr)
            == SQLITE_OK;
    if (!found) {
        SqlStatement kind
            = prepareKept(QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"));
        kind.bind(1, table);
        // No row, or a row of another type such as "view", ends here.
        if (!kind.next() || kind.row().optionalText(QStringLiteral("type")) != QStringLiteral("table"))
            throw SqlError(QStringLiteral("no such table: %1").arg(table), SQLITE_ERROR);
    }
    QString sql = QStringLiteral("SELECT * FROM ") + quotedIdentifier(table);
    if (limitOne)
        sql += QStringLiteral(" LIMIT 1");
    // The texts with and without LIMIT 1 differ, so they are kept as separate statements.
    return prepareKept(sql);
}

// Table nodes with columns id and title gives INSERT INTO "nodes" ("id","title") VALUES (?,?). The
// marks count from 1 in column order, which is the order bindAll fills them in.
SqlStatement SqlConnection::prepareInsert(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    QStringList placeholders;
    for (const QString& column : columns) {
        quoted.append(quotedIdentifier(column));
        placeholders.append(QStringLiteral("?"));
    }
    return prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quotedIdentifier(table), quoted.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))));
}

// A plain BEGIN takes no lock yet; the first read or write does.
void SqlConnection::beginTransaction()
{
    execute(QStringLiteral("BEGIN"));
}

// If this throws because the database is busy, the transaction is still open and can be committed
// again or rolled back.
void SqlConnection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void SqlConnection::rollback() noexcept
{
    // Autocommit is on when no transaction is open, which is also the case after SQLite has rolled
    // back by itself on some errors. ROLLBACK would then fail.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 SqlConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// ---- Statement

SqlStatement::SqlStatement(std::shared_ptr<SqlConnection> connection, sqlite3_stmt* statement)
    : m_connection(std::move(connection))
    , m_statement(statement)
{
}

SqlStatement::~SqlStatement()
{
    // Runs while m_connection is still set, so the connection is there to take the statement back.
    release();
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_connection(std::move(other.m_connection))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_keptAs(std::exchange(other.m_keptAs, QString()))
    , m_columns(std::move(other.m_columns))
{
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other) {
        // Must come before m_connection is replaced: the old statement belongs to the old
        // connection and has to return to it.
        release();
        m_connection = std::move(other.m_connection);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_columns = std::move(other.m_columns);
        m_keptAs = std::exchange(other.m_keptAs, QString());
    }
    return *this;
}

void SqlStatement::release() noexcept
{
    if (m_statement && m_connection && !m_keptAs.isEmpty())
        m_connection->keep(m_keptAs, m_statement);
    else if (m_statement)
        sqlite3_finalize(m_statement);
    // Cleared so that a second release does nothing.
    m_statement = nullptr;
    m_keptAs.clear();
}

void SqlStatement::reset()
{
    // Resetting alone would leave the bound values in place. After clearing, each parameter is
    // NULL.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// Indexes start at 1. The statement must be reset first: binding to one that is part way through
// its rows is an error.
void SqlStatement::bind(int index, const SqlValue& value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(m_statement, index);
    } else if (const auto* i = std::get_if<qint64>(&value)) {
        rc = sqlite3_bind_int64(m_statement, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(m_statement, index, *d);
    } else if (const auto* t = std::get_if<QString>(&value)) {
        const QByteArray utf8 = t->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because
        // utf8 ends with this block.
        rc = sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
            SQLITE_UTF8);
    } else if (const auto* b = std::get_if<QByteArray>(&value)) {
        rc = sqlite3_bind_blob64(m_statement, index, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throw SqlError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))), rc);
}

// Takes text that is already UTF-8, without a trip through QString. A view whose pointer is null
// binds NULL, not an empty text.
void SqlStatement::bindText(int index, QByteArrayView utf8)
{
    const int rc = sqlite3_bind_text64(m_statement, index, utf8.data(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
        SQLITE_UTF8);
    if (rc != SQLITE_OK)
        throw SqlError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))), rc);
}

void SqlStatement::bindAll(const QList<SqlValue>& values)
{
    // With three placeholders and two values, the third stays NULL. A value too many throws from
    // bind.
    reset();
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(int(i + 1), values.at(i));
}

// Steps through any rows to the end, since a statement's work is done only then. The bindings
// stay, so another run repeats the same values. The result is the connection's last inserted row
// id, whatever kind of statement ran.
qint64 SqlStatement::run()
{
    sqlite3* db = sqlite3_db_handle(m_statement);
    int rc = sqlite3_step(m_statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE) {
        // Copied before the reset, while it still describes the failed step.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(m_statement);
        throw SqlError(message, rc);
    }
    const qint64 rowId = sqlite3_last_insert_rowid(db);
    sqlite3_reset(m_statement);
    return rowId;
}

// Once this has returned false, stop: another step would start the query again from its first row.
bool SqlStatement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqlError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))), rc);
}

int SqlStatement::columnIndex(const QString& column) const
{
    // Tables have a handful of columns: a scan beats hashing the name on every read.
    if (!m_columns) {
        QStringList columns;
        const int count = sqlite3_column_count(m_statement);
        for (int i = 0; i < count; ++i)
            columns.append(QString::fromUtf8(sqlite3_column_name(m_statement, i)));
        m_columns = std::move(columns);
    }
    // The comparison is case-sensitive. Of two columns with the same name the leftmost is found,
    // and an unknown name gives -1.
    return int(m_columns->indexOf(column));
}

// ---- Row

SqlRow::SqlRow(const SqlStatement& statement)
    : m_statement(statement)
{
}

// A misspelt or absent column throws, so it can't be mistaken for a NULL.
int SqlRow::columnIndex(const QString& column) const
{
    const int index = m_statement.columnIndex(column);
    if (index < 0)
        throw SqlError(QStringLiteral("No such column: %1").arg(column), SQLITE_RANGE);
    return index;
}

namespace {

const char* storageClassName(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER:
        return "INTEGER";
    case SQLITE_FLOAT:
        return "REAL";
    case SQLITE_TEXT:
        return "TEXT";
    case SQLITE_BLOB:
        return "BLOB";
    default:
        return "NULL";
    }
}

}

// Checks the type the value is stored as and converts nothing: the text "12" read as an integer
// throws "Column size holds TEXT where INTEGER is expected". NULL passes for every type and gives
// nullopt.
std::optional<int> SqlRow::typedColumn(const QString& column, int storageClass, const char* typeName) const
{
    const int index = columnIndex(column);
    const int actual = sqlite3_column_type(m_statement.handle(), index);
    if (actual == SQLITE_NULL)
        return std::nullopt;
    if (actual != storageClass)
        throw SqlError(QStringLiteral("Column %1 holds %2 where %3 is expected")
                           .arg(column, QLatin1String(storageClassName(actual)), QLatin1String(typeName)),
            SQLITE_MISMATCH);
    return index;
}

namespace {

// Turns the optional readers below into the strict ones: a NULL, which they return as nullopt,
// throws here.
template <typename T>
T required(std::optional<T> value, const QString& column)
{
    if (!value)
        throw SqlError(QStringLiteral("Unexpected NULL in column %1").arg(column), SQLITE_MISMATCH);
    return *std::move(value);
}

}

std::optional<qint64> SqlRow::optionalInteger(const QString& column) const
{
    const auto index = typedColumn(column, SQLITE_INTEGER, "INTEGER");
    if (!index)
        return std::nullopt;
    return sqlite3_column_int64(m_statement.handle(), *index);
}

// A whole number in a column declared REAL reads as 3.0, but the same 3 in a column without a type
// is an INTEGER and throws.
std::optional<double> SqlRow::optionalReal(const QString& column) const
{
    const auto index = typedColumn(column, SQLITE_FLOAT, "REAL");
    if (!index)
        return std::nullopt;
    return sqlite3_column_double(m_statement.handle(), *index);
}

std::optional<bool> SqlRow::optionalBoolean(const QString& column) const
{
    const auto value = optionalInteger(column);
    if (!value)
        return std::nullopt;
    // Any nonzero integer counts as true, 2 as well as 1.
    return *value != 0;
}

std::optional<QString> SqlRow::optionalText(const QString& column) const
{
    const auto index = typedColumn(column, SQLITE_TEXT, "TEXT");
    if (!index)
        return std::nullopt;
    sqlite3_stmt* statement = m_statement.handle();
    // The text is fetched before its length, because sqlite3_column_bytes reports the size of the
    // form last asked for.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, *index));
    return textFromUtf8(QByteArrayView(text, sqlite3_column_bytes(statement, *index)));
}

// The view points into SQLite's own memory. It ends at the next step, reset or release of the
// statement, so copy what must last longer.
std::optional<QByteArrayView> SqlRow::optionalTextBytes(const QString& column) const
{
    const auto index = typedColumn(column, SQLITE_TEXT, "TEXT");
    if (!index)
        return std::nullopt;
    sqlite3_stmt* statement = m_statement.handle();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, *index));
    return QByteArrayView(text, sqlite3_column_bytes(statement, *index));
}

std::optional<QByteArray> SqlRow::optionalBlob(const QString& column) const
{
    const auto index = typedColumn(column, SQLITE_BLOB, "BLOB");
    if (!index)
        return std::nullopt;
    sqlite3_stmt* statement = m_statement.handle();
    const void* bytes = sqlite3_column_blob(statement, *index);
    // This is a copy that outlives the row. For a blob of length zero SQLite returns a null
    // pointer, which gives an empty array here, still distinct from nullopt for NULL.
    return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(statement, *index));
}

qint64 SqlRow::integer(const QString& column) const
{
    return required(optionalInteger(column), column);
}

double SqlRow::real(const QString& column) const
{
    return required(optionalReal(column), column);
}

bool SqlRow::boolean(const QString& column) const
{
    return required(optionalBoolean(column), column);
}

QString SqlRow::text(const QString& column) const
{
    return required(optionalText(column), column);
}

QByteArray SqlRow::blob(const QString& column) const
{
    return required(optionalBlob(column), column);
}

}
