/*
 * Holds what the boards share: finding or creating a board, and the convenience calls, which work
 * through the virtual clearContents, setData, types and dataForType.
 */
#include "Platform/Pasteboard/Pasteboard.h"

#include "Platform/Pasteboard/GeneralPasteboard.h"
#include "Platform/Pasteboard/NamedPasteboard.h"

#include "Platform/Coding/Json.h"

#include <QHash>
#include <memory>

namespace kiteline {

Pasteboard& Pasteboard::general()
{
    static GeneralPasteboard board;
    return board;
}

Pasteboard& Pasteboard::withName(const QString& name)
{
    static QHash<QString, std::shared_ptr<NamedPasteboard>> boards;
    // operator[] adds a null pointer for a new name, filled in below; the board itself lives on
    // the heap, so returned references survive a rehash of the table.
    std::shared_ptr<NamedPasteboard>& board = boards[name];
    if (!board)
        board = std::make_shared<NamedPasteboard>(name);
    return *board;
}

void Pasteboard::declareTypes(const QStringList& types)
{
    Q_UNUSED(types);
    clearContents();
}

bool Pasteboard::setString(const QString& string, const QString& type) { return setData(string.toUtf8(), type); }

bool Pasteboard::setDataProvider(DataProvider provider, const QString& type)
{
    const std::optional<QByteArray> data = provider();
    // A provider without data counts as success, but nothing is written, so the type is not added.
    return !data || setData(*data, type);
}

std::optional<QString> Pasteboard::availableTypeFromArray(const QStringList& types) const
{
    const QStringList held = this->types();
    // The caller's order decides, not the board's.
    for (const QString& type : types) {
        if (held.contains(type))
            return type;
    }
    return std::nullopt;
}

std::optional<QString> Pasteboard::stringForType(const QString& type) const
{
    const std::optional<QByteArray> data = dataForType(type);
    if (!data)
        return std::nullopt;
    return utf8Text(*data);
}

}
