#include "Platform/Pasteboard/NamedPasteboard.h"

namespace kiteline {

NamedPasteboard::NamedPasteboard(const QString& name)
    : m_name(name)
{
}

void NamedPasteboard::clearContents() { m_items.clear(); }

bool NamedPasteboard::setData(const QByteArray& data, const QString& type)
{
    for (auto& item : m_items) {
        if (item.first == type) {
            item.second = data;
            return true;
        }
    }
    m_items.append({ type, data });
    return true;
}

QStringList NamedPasteboard::types() const
{
    QStringList types;
    for (const auto& item : m_items)
        types.append(item.first);
    return types;
}

std::optional<QByteArray> NamedPasteboard::dataForType(const QString& type) const
{
    for (const auto& item : m_items) {
        if (item.first == type)
            return item.second;
    }
    return std::nullopt;
}

}
