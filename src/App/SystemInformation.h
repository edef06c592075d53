#pragma once

#include <QString>

#include <optional>

namespace kiteline {

// The running kernel's version as three numbers joined by "." ("12" gives "12.0.0", "6.1.0-18-amd64"
// gives "6.1.0"); extra parts are dropped, a part counts by its leading digits, and one without
// any counts as 0.
QString operatingSystemVersion();
QString operatingSystemVersion(const QString& version);

// The system's name as it calls itself, for example "Debian GNU/Linux 12 (bookworm)".
QString operatingSystemName();
// The system's own human-readable version text: its version and, in parentheses, the kernel that
// runs it, for example "12 (linux 6.1.0-18-amd64)".
QString operatingSystemVersionString();

// The machine's model from the firmware tables: vendor and product name only, never serial numbers
// or ids. Absent when neither is there or readable as UTF-8. The folders are parameters for tests.
std::optional<QString> machineModel();
std::optional<QString> machineModel(const QString& dmiFolder, const QString& deviceTreeModelFile);

}
