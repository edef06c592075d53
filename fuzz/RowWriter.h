/*
 * Turns database rows into one flat byte string. appendRowsOfDatabase walks the tables, starts
 * each row with beginRow and passes its columns in order to appendColumn, which tags each value
 * with its kind. Rows carry no length or end mark, so a reader finds the next row only by counting
 * values: each row begun needs exactly one value for each column of its table.
 */
#pragma once

#include "Platform/Storage/Sql.h"

#include "TableRows.h"

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <sqlite3.h>

// Writes the table reader's inputs (TableRows.h), for the seed maker.
namespace kitelinefuzz {

class RowWriter {
public:
    explicit RowWriter(quint8 schema) { m_bytes.append(char(schema)); }

    // Reals with a whole value are written as integers, as a writer without declared types would.
    void setIntegralRealsAsIntegers(bool on) { m_integralRealsAsIntegers = on; }

    void beginRow(quint8 table) { m_bytes.append(char(table)); }

    // The value in a column of the current row of `statement`, as SQLite holds it.
    void appendColumn(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            appendInteger(sqlite3_column_int64(statement, column));
            break;
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(statement, column);
            // With the option on, 3.0 is written as the integer 3 while 2.5 stays a real. Negative
            // zero compares equal to 0, so it loses its sign here.
            if (m_integralRealsAsIntegers && value == double(qint64(value))) {
                appendInteger(qint64(value));
                break;
            }
            quint64 bits;
            std::memcpy(&bits, &value, sizeof bits);
            m_bytes.append(char(ValueKind::real));
            appendLittle(bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_column_type(statement, column) == SQLITE_TEXT;
            // The text is fetched before its size is asked for, since fetching may convert it to
            // UTF-8 and change the byte count.
            const char* data = text ? reinterpret_cast<const char*>(sqlite3_column_text(statement, column))
                                    : static_cast<const char*>(sqlite3_column_blob(statement, column));
            // The length field has two bytes, so a value of 70000 bytes is cut to 65535. The cut
            // counts bytes and may split a UTF-8 character.
            const int size = std::min(sqlite3_column_bytes(statement, column), 0xffff);
            m_bytes.append(char(text ? ValueKind::text : ValueKind::blob));
            char length[2];
            qToLittleEndian(quint16(size), length);
            m_bytes.append(length, 2);
            m_bytes.append(data, size);
            break;
        }
        default:
            m_bytes.append(char(ValueKind::null));
        }
    }

    const QByteArray& bytes() const { return m_bytes; }

private:
    void appendInteger(qint64 value)
    {
        // Values that fit a signed byte take two bytes with their kind, others nine: 127 is short,
        // 128 is long.
        if (value >= -128 && value <= 127) {
            m_bytes.append(char(ValueKind::smallInteger));
            m_bytes.append(char(qint8(value)));
        } else {
            m_bytes.append(char(ValueKind::integer));
            appendLittle(quint64(value));
        }
    }

    void appendLittle(quint64 value)
    {
        char bytes[8];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 8);
    }

    QByteArray m_bytes;
    bool m_integralRealsAsIntegers = false;
};

// Every row of every schema table of `connection`, written after the writer's schema byte.
inline void appendRowsOfDatabase(RowWriter& writer, const std::shared_ptr<kiteline::SqlConnection>& connection,
    const std::vector<Table>& tables)
{
    // The index itself becomes the row's table byte, so the tables must be in the same order as
    // the reader's list.
    for (size_t place = 0; place < tables.size(); ++place) {
        QStringList quoted;
        // Columns are selected by name, so the values come in the order of the table's column list
        // whatever order the database stores them in.
        for (const QString& column : tables[place].columns)
            quoted.append(kiteline::SqlConnection::quotedIdentifier(column));
        kiteline::SqlStatement rows = connection->prepare(QStringLiteral("SELECT %1 FROM %2")
                .arg(quoted.join(QLatin1Char(',')), kiteline::SqlConnection::quotedIdentifier(tables[place].name)));
        while (rows.next()) {
            writer.beginRow(quint8(place));
            for (int column = 0; column < int(tables[place].columns.size()); ++column)
                writer.appendColumn(rows.handle(), column);
        }
    }
}

}
