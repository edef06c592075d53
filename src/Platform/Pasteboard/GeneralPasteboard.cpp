/*
 * Reads and writes the system clipboard through Qt. Writes collect in m_items: clearContents takes
 * ownership and publishes an empty set, and each accepted setData then publishes the whole set
 * again, so clearContents has to come first. Reads pass over m_items and ask the live clipboard.
 * Both go through clipboard(), which also connects the signal that ends ownership.
 */
#include "Platform/Pasteboard/GeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kiteline {

namespace {

const QLatin1String rtfAliases[] = { QLatin1String("application/rtf"), QLatin1String("text/richtext") };

bool isPlainTextAlias(const QString& format)
{
    return format.compare(QLatin1String("text/plain;charset=utf-8"), Qt::CaseInsensitive) == 0;
}

// The first address of a URI list: comment lines and blank lines are passed over.
std::optional<QByteArray> firstUri(const QByteArray& list)
{
    // For "#note\r\na\r\n" the pieces are "#note\r", "a\r" and an empty one; the first is skipped
    // as a comment and "a" is returned.
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray address = line.endsWith('\r') ? line.chopped(1) : line;
        if (address.isEmpty() || address.startsWith('#'))
            continue;
        return address;
    }
    return std::nullopt;
}

}

GeneralPasteboard::~GeneralPasteboard()
{
    // The application, and its clipboard, may be gone by the time the process ends.
    QObject::disconnect(m_changes);
}

QClipboard* GeneralPasteboard::clipboard() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // m_watched turns null by itself when the clipboard object is destroyed, so a new one gets
    // connected and the same one is not connected twice.
    if (clipboard && m_watched != clipboard) {
        QObject::disconnect(m_changes);
        m_watched = clipboard;
        auto* self = const_cast<GeneralPasteboard*>(this);
        m_changes = QObject::connect(clipboard, &QClipboard::dataChanged, [self] {
            // Our own setMimeData raises this signal too; without the flag a write would end the
            // ownership that the next setData needs.
            if (!self->m_isPublishing)
                self->m_isOwner = false;
        });
    }
    return clipboard;
}

void GeneralPasteboard::publish()
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    // The clipboard takes ownership of this object and replaces its whole content with it, so each
    // call needs a new one carrying every item.
    auto* mime = new QMimeData;
    for (const auto& item : std::as_const(m_items))
        mime->setData(item.first, item.second);
    m_isPublishing = true;
    board->setMimeData(mime);
    m_isPublishing = false;
}

void GeneralPasteboard::clearContents()
{
    m_items.clear();
    if (!clipboard())
        return;
    m_isOwner = true;
    publish();
}

bool GeneralPasteboard::setData(const QByteArray& data, const QString& type)
{
    if (!clipboard() || !m_isOwner)
        return false;
    // A URL "a" is stored as "a\r\n"; data that already ends in a newline is kept as it is.
    const QByteArray stored = type == pasteboardType::url && !data.endsWith('\n') ? data + "\r\n" : data;
    bool replaced = false;
    for (auto& item : m_items) {
        if (item.first == type) {
            item.second = stored;
            replaced = true;
        }
    }
    if (!replaced)
        m_items.append({ type, stored });
    publish();
    return true;
}

QStringList GeneralPasteboard::types() const
{
    QClipboard* board = clipboard();
    const QMimeData* mime = board ? board->mimeData() : nullptr;
    if (!mime)
        return {};
    QStringList types;
    auto add = [&types](const QString& type) {
        if (!types.contains(type))
            types.append(type);
    };
    for (const QString& format : mime->formats()) {
        add(format);
        // A format "text/plain;charset=utf-8" is listed under its own name and as "text/plain",
        // once each even when the clipboard offers both.
        if (isPlainTextAlias(format))
            add(pasteboardType::string);
        for (QLatin1String alias : rtfAliases) {
            if (format == alias)
                add(pasteboardType::rtf);
        }
    }
    return types;
}

std::optional<QByteArray> GeneralPasteboard::dataForType(const QString& type) const
{
    QClipboard* board = clipboard();
    const QMimeData* mime = board ? board->mimeData() : nullptr;
    if (!mime)
        return std::nullopt;
    if (type == pasteboardType::url)
        return mime->hasFormat(type) ? firstUri(mime->data(type)) : std::nullopt;
    // The exact name wins; aliases are tried only after it.
    if (mime->hasFormat(type))
        return mime->data(type);
    const QStringList formats = mime->formats();
    for (const QString& format : formats) {
        if (type == pasteboardType::string && isPlainTextAlias(format))
            return mime->data(format);
        if (type == pasteboardType::rtf) {
            for (QLatin1String alias : rtfAliases) {
                if (format == alias)
                    return mime->data(format);
            }
        }
    }
    return std::nullopt;
}

}
