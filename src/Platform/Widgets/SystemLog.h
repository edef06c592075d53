#pragma once

#include <QString>

#include <functional>

namespace kiteline {

// The system log (journal or syslog), apart from the program's own log lines on standard output.
// Each message is written as literal text: a "%" in it is never read as a format.
void systemLog(const QString& message);

// Where messages go instead while a sink is set (tests); returns the previous sink.
using SystemLogSink = std::function<void(const QString& message)>;
SystemLogSink setSystemLogSink(SystemLogSink sink);

}
