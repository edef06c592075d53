/*
 * Turns exceptions into minor problems whose text leads with the caller's file and line.
 */
#include "Model/Storage/ProjectLoadingProblem.h"

#include "Platform/Coding/KeyedCoding.h"

namespace kiteline {

QString ProjectLoadingProblem::locatedText(const QString& description, std::source_location where)
{
    // The description goes in last, so a “%1” inside it stays untouched.
    return QStringLiteral("%1:%2 => %3")
        .arg(QString::fromUtf8(where.file_name()))
        .arg(where.line())
        .arg(description);
}

ProjectLoadingProblem ProjectLoadingProblem::minorProblem(const std::exception& error, std::source_location where)
{
    return minorProblem(locatedText(localizedDescription(error), where));
}

}
