#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kiteline {

// The typed error of the document database layer.
class DatabaseError : public std::exception {
public:
    enum class Kind { sqLiteError, databaseNotOpen, canNotOpenSchemaFile, noVersionSpecified, textNotFound };

    static DatabaseError sqLiteError(const QString& reason) { return DatabaseError(Kind::sqLiteError, reason); }
    static DatabaseError databaseNotOpen() { return DatabaseError(Kind::databaseNotOpen); }
    static DatabaseError canNotOpenSchemaFile() { return DatabaseError(Kind::canNotOpenSchemaFile); }
    static DatabaseError noVersionSpecified() { return DatabaseError(Kind::noVersionSpecified); }
    static DatabaseError textNotFound() { return DatabaseError(Kind::textNotFound); }

    Kind kind() const { return m_kind; }
    // The payload of sqLiteError; empty for the other cases.
    const QString& reason() const { return m_reason; }
    // "General SQLite error: <reason>", "Database connection is not open.", ...
    QString description() const;
    // The description again: a user is better served by it than by a generic failure text.
    QString localizedDescription() const { return description(); }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    explicit DatabaseError(Kind kind, QString reason = {});

    Kind m_kind;
    QString m_reason;
    QByteArray m_what;
};

}
