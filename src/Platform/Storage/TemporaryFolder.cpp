#include "Platform/Storage/TemporaryFolder.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace kiteline {

QString TemporaryFolder::cachesFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString TemporaryFolder::makeTemporaryFolder()
{
    const QString path
        = cachesFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(path))
        KL_THROW("makeTemporaryFolder()", QStringLiteral("Can not create folder at: %1").arg(path));
    return path;
}

TemporaryFolder::TemporaryFolder()
    : m_path(makeTemporaryFolder())
{
}

TemporaryFolder::~TemporaryFolder()
{
    QDir(m_path).removeRecursively();
}

QString TemporaryFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

}
