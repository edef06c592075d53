#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace kiteline {

// A thin layer over the SQLite C API. SQL text is only ever the fixed schema script or a statement
// built here from the program's own table and column names; every value is bound, never spliced in.

// An error of the SQL layer: the SQLite message and result code. The description reads
// "<message> (code: <code>)".
class SqlError : public std::exception {
public:
    SqlError(QString message, int code);

    const QString& message() const { return m_message; }
    int code() const { return m_code; }
    QString description() const;
    QString localizedDescription() const { return description(); }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_code;
    QByteArray m_what;
};

// A bound or read value: NULL, 64-bit integer, real, UTF-8 text or bytes. Booleans are integers 1 and 0.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

class SqlStatement;

// One open database. Shared by whoever holds it; the file is closed when the last holder lets go.
class SqlConnection : public std::enable_shared_from_this<SqlConnection> {
public:
    enum class Mode { readWriteCreate, readOnly };

    // Throws SqlError when the file cannot be opened (read-only needs an existing file). Read-only
    // connections are for files from outside and run defensively: untrusted schema, bounded values.
    static std::shared_ptr<SqlConnection> open(const QString& path, Mode mode);
    // A read-only connection on the bytes of a database file, held in memory: no file is read or
    // made. As defensive as a read-only file. Throws SqlError when the bytes cannot be taken.
    static std::shared_ptr<SqlConnection> openBytes(const QByteArray& bytes);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Runs a text of several statements; throws SqlError with the first failure.
    void execute(const QString& script);
    // Throws SqlError when the statement does not compile (a missing table, say).
    SqlStatement prepare(const QString& sql);

    // SELECT every column of a stored table (not a view), optionally only the first row. The
    // statement is compiled once per connection: when it is let go it is kept for the next ask.
    SqlStatement prepareSelectAll(const QString& table, bool limitOne = false);
    // INSERT into a table with one placeholder per column, in column order.
    SqlStatement prepareInsert(const QString& table, const QStringList& columns);

    // The whole-database transaction of a writer.
    void beginTransaction();
    void commit();
    // Never throws; used on failure paths.
    void rollback() noexcept;

    sqlite3* handle() const { return m_db; }
    qint64 lastInsertRowId() const;

    // A table or column name in double quotes. The names are the program's own; one that carries a
    // double quote or NUL is refused, so no name can change what a statement does.
    static QString quotedIdentifier(const QString& name);

private:
    friend class SqlStatement;

    explicit SqlConnection(sqlite3* db);
    [[noreturn]] void throwLastError(int code) const;
    // A kept statement of `sql` if one is idle, else a newly compiled one that will be kept.
    SqlStatement prepareKept(const QString& sql);
    // Takes back a reset statement of prepareKept; one of the same text already kept is finalized.
    void keep(const QString& sql, sqlite3_stmt* statement) noexcept;

    sqlite3* m_db;
    // Idle compiled statements by their SQL text, finalized before the database closes.
    QHash<QString, sqlite3_stmt*> m_kept;
    // The bytes an in-memory database is read from; they outlive every statement on it.
    QByteArray m_image;
};

// The current row of a stepping statement, read by column name. Valid until the next step.
class SqlRow {
public:
    explicit SqlRow(const SqlStatement& statement);

    // Required reads: SqlError for a missing column, NULL, or a value of another storage class
    // (an integer where a real is wanted, too).
    qint64 integer(const QString& column) const;
    double real(const QString& column) const;
    bool boolean(const QString& column) const;
    QString text(const QString& column) const;
    QByteArray blob(const QString& column) const;

    // Optional reads: nothing for NULL; SqlError for a missing column or another storage class.
    std::optional<qint64> optionalInteger(const QString& column) const;
    std::optional<double> optionalReal(const QString& column) const;
    std::optional<bool> optionalBoolean(const QString& column) const;
    std::optional<QString> optionalText(const QString& column) const;
    std::optional<QByteArray> optionalBlob(const QString& column) const;
    // The UTF-8 bytes of a TEXT value without a copy, valid until the statement steps again.
    std::optional<QByteArrayView> optionalTextBytes(const QString& column) const;

    // Typed reads for generic callers (valueOrDefault).
    template <typename T>
    std::optional<T> optional(const QString& column) const;

private:
    int columnIndex(const QString& column) const;
    // The index of a column of the wanted storage class; nothing for NULL.
    std::optional<int> typedColumn(const QString& column, int storageClass, const char* typeName) const;

    const SqlStatement& m_statement;
};

template <>
inline std::optional<qint64> SqlRow::optional<qint64>(const QString& column) const
{
    return optionalInteger(column);
}
template <>
inline std::optional<double> SqlRow::optional<double>(const QString& column) const
{
    return optionalReal(column);
}
template <>
inline std::optional<bool> SqlRow::optional<bool>(const QString& column) const
{
    return optionalBoolean(column);
}
template <>
inline std::optional<QString> SqlRow::optional<QString>(const QString& column) const
{
    return optionalText(column);
}
template <>
inline std::optional<QByteArray> SqlRow::optional<QByteArray>(const QString& column) const
{
    return optionalBlob(column);
}

// A prepared statement. Keeps its connection open while it lives.
class SqlStatement {
public:
    SqlStatement(std::shared_ptr<SqlConnection> connection, sqlite3_stmt* statement);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds the values to the placeholders in order (1-based in SQLite), after a reset.
    void bindAll(const QList<SqlValue>& values);
    void bind(int index, const SqlValue& value);
    // Text already in UTF-8, bound without another conversion.
    void bindText(int index, QByteArrayView utf8);

    // Runs an INSERT (or any statement without rows) once with the bound values and resets it for the
    // next use; returns the new row's id. Throws SqlError.
    qint64 run();
    qint64 run(const QList<SqlValue>& values)
    {
        bindAll(values);
        return run();
    }

    // Steps a query: true with a row to read, false at the end. Throws SqlError when stepping fails.
    bool next();
    SqlRow row() const { return SqlRow(*this); }

    void reset();

    sqlite3_stmt* handle() const { return m_statement; }
    // Column name to index; the names are read once per statement.
    int columnIndex(const QString& column) const;

private:
    friend class SqlConnection;

    void release() noexcept;

    std::shared_ptr<SqlConnection> m_connection;
    sqlite3_stmt* m_statement = nullptr;
    // The SQL text under which the connection keeps this statement when it is let go; empty for
    // a statement that is finalized.
    QString m_keptAs;
    mutable std::optional<QStringList> m_columns;
};

}
