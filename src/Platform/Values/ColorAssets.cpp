/*
 * Loads named light and dark colours from a JSON resource and keeps one catalogue for the whole
 * process. The shared slot starts empty: shared() fills it with the default on first use, and
 * setShared swaps it. A catalogue is handed out as const, so a change means putting another in its
 * place.
 */
#include "Platform/Values/ColorAssets.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this function up here.
static void initColorAssetsResource() { Q_INIT_RESOURCE(colorassets); }

namespace kiteline {

namespace {

std::shared_ptr<const ColorAssets>& sharedSlot()
{
    static std::shared_ptr<const ColorAssets> slot;
    return slot;
}

// "#rrggbbaa" carries alpha last; QColor reads eight digits as "#aarrggbb".
QColor parseColor(const QString& text)
{
    if (text.size() == 9 && text.startsWith(QLatin1Char('#'))) {
        // "#33669980" splits into "#336699" and "80", giving alpha 128.
        QColor color(text.left(7));
        bool ok = false;
        const int alpha = text.mid(7).toInt(&ok, 16);
        if (color.isValid() && ok)
            color.setAlpha(alpha);
        else
            color = QColor();
        return color;
    }
    return QColor(text);
}

}

std::shared_ptr<const ColorAssets> ColorAssets::makeDefault()
{
    initColorAssetsResource();
    QHash<QString, Entry> entries;
    QFile file(QStringLiteral(":/ColorAssets.json"));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonObject values = it.value().toObject();
            const Entry entry { parseColor(values.value(QStringLiteral("light")).toString()),
                parseColor(values.value(QStringLiteral("dark")).toString()) };
            // A name needs both colours valid; otherwise it is left out and color() finds nothing
            // for it.
            if (entry.light.isValid() && entry.dark.isValid())
                entries.insert(it.key(), entry);
        }
    }
    // An unreadable resource or broken JSON still gives a catalogue, just an empty one.
    return make(std::move(entries));
}

std::shared_ptr<const ColorAssets> ColorAssets::make(QHash<QString, Entry> entries)
{
    auto assets = std::shared_ptr<ColorAssets>(new ColorAssets);
    assets->m_entries = std::move(entries);
    return assets;
}

const ColorAssets& ColorAssets::shared()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = makeDefault();
    // The reference lasts only while something owns the catalogue; setShared can release it.
    return *slot;
}

std::shared_ptr<const ColorAssets> ColorAssets::setShared(std::shared_ptr<const ColorAssets> assets)
{
    auto& slot = sharedSlot();
    // Null if no catalogue was in place yet; passing that null back later builds the default.
    auto previous = slot;
    slot = assets ? std::move(assets) : makeDefault();
    return previous;
}

std::optional<QColor> ColorAssets::color(const QString& name, bool dark) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return std::nullopt;
    return dark ? found->dark : found->light;
}

}
