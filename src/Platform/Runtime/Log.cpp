/*
 * Builds one line of text per message and, for log, writes it to standard output. log goes through
 * errorMessage, which reads the clock, and on to formatLogLine, which joins the pieces and depends
 * only on its arguments and the local time zone. The one state shared between threads is the mutex
 * around the write; the text is finished before it is taken.
 */
#include "Platform/Runtime/Log.h"

#include <QDateTime>
#include <cstdio>
#include <mutex>

namespace kiteline {

namespace {

// "/src/app/" is trimmed to "/src/app" and gives "app". A lone "/" stays as it is, and a name
// without a slash comes back whole.
QString lastPathComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || trimmed.size() == 1)
        return trimmed;
    return trimmed.mid(slash + 1);
}

// ASCII digits whatever the locale: the line is read by people and by scripts alike.
QString timeText(qint64 msecsSinceEpoch)
{
    // The hour is not padded: 9 h 5 min 3 s 7 ms gives "9:05:03.0070".
    const QTime time = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime).time();
    // Four fraction digits at millisecond precision: the last one is always 0.
    return QStringLiteral("%1:%2:%3.%4")
               .arg(time.hour())
               .arg(time.minute(), 2, 10, QLatin1Char('0'))
               .arg(time.second(), 2, 10, QLatin1Char('0'))
               .arg(time.msec(), 3, 10, QLatin1Char('0'))
        + QLatin1Char('0');
}

std::mutex& writeMutex()
{
    static std::mutex mutex;
    return mutex;
}

}

QString formatLogLine(qint64 msecsSinceEpoch, const QString& file, const QString& function, qint64 line,
    const QString& message)
{
    QString text = timeText(msecsSinceEpoch);
    text += QStringLiteral(": ");
    text += lastPathComponent(file);
    text += QLatin1Char(':');
    text += QString::number(line);
    text += QLatin1Char(' ');
    text += function;
    text += QStringLiteral(" - ");
    text += message;
    // This runs over the joined line, so the pair also goes from the file and function parts. A
    // quote with no backslash before it stays.
    text.remove(QStringLiteral("\\\""));
    return text;
}

QString errorMessage(const QString& file, const QString& function, qint64 line, const QString& message)
{
    return formatLogLine(QDateTime::currentMSecsSinceEpoch(), file, function, line, message);
}

void log(const QString& file, const QString& function, qint64 line, const QString& message)
{
    const QByteArray bytes = errorMessage(file, function, line, message).toUtf8() + '\n';
    // One write per line, so lines from other threads never mix.
    std::lock_guard<std::mutex> lock(writeMutex());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Without the flush, a line could sit in the buffer when stdout is a pipe or a file.
    std::fflush(stdout);
}

}
