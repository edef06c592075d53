#include "App/SystemInformation.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QSysInfo>

namespace kiteline {

namespace {

// Firmware strings are short; a longer file is not a model name.
constexpr qint64 maximumFirmwareStringLength = 256;

std::optional<QString> readFirmwareString(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maximumFirmwareStringLength + 1);
    if (bytes.size() > maximumFirmwareStringLength)
        return std::nullopt;
    // The kernel ends these files with a line feed, the device tree with a NUL.
    while (!bytes.isEmpty() && (bytes.endsWith('\n') || bytes.endsWith('\0')))
        bytes.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

}

// "Running on: Linux" names the kernel, so its version is the kernel's ("6.1.0-18-amd64"), not
// the distribution's release number.
QString operatingSystemVersion() { return operatingSystemVersion(QSysInfo::kernelVersion()); }

QString operatingSystemVersion(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        // Only the leading digits count, so a release suffix ("0-18-amd64") leaves its number.
        const QString part = i < parts.size() ? parts.at(i).trimmed() : QString();
        qsizetype digits = 0;
        while (digits < part.size() && part.at(digits).isDigit() && part.at(digits).unicode() < 128)
            ++digits;
        bool ok = false;
        const qulonglong number = part.left(digits).toULongLong(&ok);
        numbers.append(QString::number(ok ? number : 0));
    }
    return numbers.join(QLatin1Char('.'));
}

QString operatingSystemName() { return QSysInfo::prettyProductName(); }

QString operatingSystemVersionString()
{
    return QSysInfo::productVersion() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ')
        + QSysInfo::kernelVersion() + QLatin1Char(')');
}

std::optional<QString> machineModel()
{
    return machineModel(QStringLiteral("/sys/class/dmi/id"), QStringLiteral("/proc/device-tree/model"));
}

std::optional<QString> machineModel(const QString& dmiFolder, const QString& deviceTreeModelFile)
{
    const std::optional<QString> vendor = readFirmwareString(dmiFolder + QStringLiteral("/sys_vendor"));
    const std::optional<QString> product = readFirmwareString(dmiFolder + QStringLiteral("/product_name"));
    if (product) {
        if (vendor && !product->startsWith(*vendor, Qt::CaseInsensitive))
            return *vendor + QLatin1Char(' ') + *product;
        return product;
    }
    if (vendor)
        return vendor;
    return readFirmwareString(deviceTreeModelFile);
}

}
