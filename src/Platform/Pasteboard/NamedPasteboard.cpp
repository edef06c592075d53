/*
 * Keeps a board's types in a list in memory, where a type holds either finished data or a provider
 * that dataForType runs on the first read and replaces with its result.
 */
#include "Platform/Pasteboard/NamedPasteboard.h"

namespace kiteline {

NamedPasteboard::NamedPasteboard(const QString& name)
    : m_name(name)
{
}

void NamedPasteboard::clearContents() { m_items.clear(); }

NamedPasteboard::Item& NamedPasteboard::item(const QString& type)
{
    for (Item& item : m_items) {
        if (item.type == type)
            return item;
    }
    // Callers fill the new item through a reference into m_items, which is good only until the
    // list next changes.
    m_items.append({ type, std::nullopt, {} });
    return m_items.last();
}

bool NamedPasteboard::setData(const QByteArray& data, const QString& type)
{
    Item& written = item(type);
    written.data = data;
    written.provider = {};
    return true;
}

bool NamedPasteboard::setDataProvider(DataProvider provider, const QString& type)
{
    Item& written = item(type);
    written.data.reset();
    written.provider = std::move(provider);
    return true;
}

QStringList NamedPasteboard::types() const
{
    QStringList types;
    for (const Item& item : m_items)
        types.append(item.type);
    return types;
}

std::optional<QByteArray> NamedPasteboard::dataForType(const QString& type) const
{
    for (Item& item : m_items) {
        if (item.type != type)
            continue;
        // A provider that returns nothing leaves the data empty: types() still lists the type, and
        // later reads give none without running it again.
        if (item.provider) {
            item.data = item.provider();
            // Dropped once run, with the snapshot it holds.
            item.provider = {};
        }
        return item.data;
    }
    return std::nullopt;
}

}
