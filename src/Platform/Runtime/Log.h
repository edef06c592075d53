#pragma once

#include <QString>

namespace kiteline {

// The program's one log line: "H:mm:ss.SSSS: File.cpp:LINE function - message", with every
// backslash-quote pair removed. `function` is the operation's signature in the log's own notation
// ("updateNodes(nodes:operation:notify:)"), so call sites pass it explicitly.
void log(const QString& file, const QString& function, qint64 line, const QString& message);

// The same text `log` would print at this moment, without the line feed, for throwing.
QString errorMessage(const QString& file, const QString& function, qint64 line, const QString& message);

// Pure formatter behind both, with the moment given in milliseconds since the epoch (local time).
QString formatLogLine(qint64 msecsSinceEpoch, const QString& file, const QString& function, qint64 line,
    const QString& message);

}

#define KL_LOG(signature, message) \
    ::kiteline::log(QStringLiteral(__FILE__), QStringLiteral(signature), __LINE__, (message))

#define KL_ERROR_MESSAGE(signature, message) \
    ::kiteline::errorMessage(QStringLiteral(__FILE__), QStringLiteral(signature), __LINE__, (message))

#define KL_THROW(signature, message) \
    throw ::kiteline::MessageError(KL_ERROR_MESSAGE(signature, message))
