#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QList>

namespace kiteline {

// A board of this process alone, found by its name: nothing outside the program sees or changes
// it, and it keeps what was last written until the next write empties it.
class NamedPasteboard : public Pasteboard
{
public:
    explicit NamedPasteboard(const QString& name);

    QString name() const override { return m_name; }
    void clearContents() override;
    bool setData(const QByteArray& data, const QString& type) override;
    bool setDataProvider(DataProvider provider, const QString& type) override;
    QStringList types() const override;
    std::optional<QByteArray> dataForType(const QString& type) const override;

private:
    QString m_name;
    struct Item {
        QString type;
        std::optional<QByteArray> data;
        // Run on the first read, then dropped.
        DataProvider provider;
    };
    Item& item(const QString& type);

    // In the order first written; a type written again keeps its place.
    mutable QList<Item> m_items;
};

}
