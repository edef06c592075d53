/*
 * Maps each database error kind to its message and stores that message as UTF-8 when the error is
 * built.
 */
#include "Model/Storage/DatabaseError.h"

namespace kiteline {

// description() runs during initialisation, so m_kind and m_reason must be declared before m_what.
DatabaseError::DatabaseError(Kind kind, QString reason)
    : m_kind(kind)
    , m_reason(std::move(reason))
    , m_what(description().toUtf8())
{
}

QString DatabaseError::description() const
{
    switch (m_kind) {
    case Kind::sqLiteError:
        // Only this kind shows the reason.
        return QStringLiteral("General SQLite error: ") + m_reason;
    case Kind::databaseNotOpen:
        return QStringLiteral("Database connection is not open.");
    case Kind::canNotOpenSchemaFile:
        return QStringLiteral("Schema file not found or damaged. Please re-install Kiteline.");
    case Kind::noVersionSpecified:
        return QStringLiteral("Database does not specify a version. This file cannot be opened.");
    case Kind::textNotFound:
        return QStringLiteral("Database file does not contain any text. This file cannot be oepened.");
    }
    // Reached only when m_kind matches no case above.
    return {};
}

}
