#include "Platform/Widgets/SystemLog.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <syslog.h>

namespace kiteline {

namespace {

SystemLogSink& sink()
{
    static SystemLogSink current;
    return current;
}

}

void systemLog(const QString& message)
{
    if (sink()) {
        sink()(message);
        return;
    }
    static const bool opened = [] {
        openlog("kiteline", LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    const QByteArray text = message.toUtf8();
    syslog(LOG_NOTICE, "%s", text.constData());
    // Started from a terminal, the user sees it there too, as the system log's own console copy.
    std::fprintf(stderr, "%s\n", text.constData());
}

SystemLogSink setSystemLogSink(SystemLogSink newSink)
{
    SystemLogSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

}
