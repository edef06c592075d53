#include "KLDocument/KLDocument.h"
#include "Platform/Document/Document.h"

#include "FuzzApplication.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <zlib.h>

// Any bytes opened as a document read into a map or give a DocumentError; a map that reads saves
// and reads again. Bytes that start like a database are also tried inside a fresh archive, since
// mutations of a real archive mostly stop at its checksums.

namespace {

const QByteArray sqliteHeader("SQLite format 3\0", 16);

QTemporaryDir* workFolder = nullptr;

void appendLittle16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLittle32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A zip holding `content` stored (not compressed) under `name`.
QByteArray storedArchive(const QByteArray& name, const QByteArray& content)
{
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    const quint32 size = quint32(content.size());
    QByteArray out;
    appendLittle32(out, 0x04034b50);
    appendLittle16(out, 20); // version needed
    appendLittle16(out, 0); // flags
    appendLittle16(out, 0); // stored
    appendLittle16(out, 0); // time
    appendLittle16(out, 0x21); // date
    appendLittle32(out, crc);
    appendLittle32(out, size);
    appendLittle32(out, size);
    appendLittle16(out, quint16(name.size()));
    appendLittle16(out, 0);
    out.append(name);
    out.append(content);

    const quint32 directoryOffset = quint32(out.size());
    appendLittle32(out, 0x02014b50);
    appendLittle16(out, 0x0314); // made by: Unix
    appendLittle16(out, 20);
    appendLittle16(out, 0);
    appendLittle16(out, 0);
    appendLittle16(out, 0);
    appendLittle16(out, 0x21);
    appendLittle32(out, crc);
    appendLittle32(out, size);
    appendLittle32(out, size);
    appendLittle16(out, quint16(name.size()));
    appendLittle16(out, 0); // extra
    appendLittle16(out, 0); // comment
    appendLittle16(out, 0); // disk
    appendLittle16(out, 0); // internal attributes
    appendLittle32(out, quint32(0100644) << 16); // a plain file
    appendLittle32(out, 0); // local header offset
    out.append(name);
    const quint32 directorySize = quint32(out.size()) - directoryOffset;

    appendLittle32(out, 0x06054b50);
    appendLittle16(out, 0);
    appendLittle16(out, 0);
    appendLittle16(out, 1);
    appendLittle16(out, 1);
    appendLittle32(out, directorySize);
    appendLittle32(out, directoryOffset);
    appendLittle16(out, 0);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs the events a read posts (listener messages), so none pile up between inputs.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void readDocument(const QByteArray& bytes)
{
    const QString type = QString::fromLatin1(kiteline::KLDocument::nativeType);
    const QString path = QDir(workFolder->path()).filePath(QStringLiteral("fuzz.kiteline"));
    if (!writeFile(path, bytes))
        abort();
    {
        kiteline::KLDocument document;
        kiteline::DocumentError error;
        if (document.readFromUrl(path, type, &error)) {
            // What reads must save, and the saved map must read again.
            const QString again = QDir(workFolder->path()).filePath(QStringLiteral("again.kiteline"));
            if (!document.writeToUrl(again, type, &error)) {
                fprintf(stderr, "a map that read could not be saved: %s\n", qPrintable(error.description));
                abort();
            }
            kiteline::KLDocument reread;
            if (!reread.readFromUrl(again, type, &error)) {
                fprintf(stderr, "a saved map could not be read: %s\n", qPrintable(error.description));
                abort();
            }
            QFile::remove(again);
        }
    }
    drainEvents();
    QFile::remove(path);
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    // Temporary folders go under the caches location: keep them in a folder of this run.
    static QTemporaryDir caches(QDir::tempPath() + QStringLiteral("/kiteline-fuzz-XXXXXX"));
    setenv("XDG_CACHE_HOME", caches.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", caches.path().toLocal8Bit().constData(), 1);
    startFuzzApplication("DocumentReadFuzz");
    workFolder = new QTemporaryDir(caches.path() + QStringLiteral("/inputs-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readDocument(bytes);
    if (bytes.startsWith(sqliteHeader))
        readDocument(storedArchive(QByteArrayLiteral("database.sqlite"), bytes));
    return 0;
}
