#pragma once

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace kiteline {

// The application's named colours, each with a value for the light and one for the dark
// appearance. The default catalogue reads the resource ":/ColorAssets.json", an object of
// names, each {"light": "#rrggbb[aa]", "dark": "#rrggbb[aa]"}. A name the catalogue does not
// hold has no colour: callers choose their own fallback. Main thread only.
class ColorAssets
{
public:
    struct Entry
    {
        QColor light;
        QColor dark;
    };

    static std::shared_ptr<const ColorAssets> makeDefault();
    static std::shared_ptr<const ColorAssets> make(QHash<QString, Entry> entries);

    // The process-wide catalogue (the default one until replaced).
    static const ColorAssets& shared();
    // Replaces the process-wide catalogue and returns the previous one; null restores the default.
    static std::shared_ptr<const ColorAssets> setShared(std::shared_ptr<const ColorAssets> assets);

    std::optional<QColor> color(const QString& name, bool dark) const;

private:
    QHash<QString, Entry> m_entries;
};

// The colour of that name in the process-wide catalogue.
inline std::optional<QColor> namedColor(const QString& name, bool dark)
{
    return ColorAssets::shared().color(name, dark);
}

// Puts a catalogue in place for the lifetime of the guard and the previous one back after.
class ScopedColorAssets
{
public:
    explicit ScopedColorAssets(std::shared_ptr<const ColorAssets> assets)
        : m_previous(ColorAssets::setShared(std::move(assets)))
    {
    }
    ~ScopedColorAssets() { ColorAssets::setShared(std::move(m_previous)); }
    ScopedColorAssets(const ScopedColorAssets&) = delete;
    ScopedColorAssets& operator=(const ScopedColorAssets&) = delete;

private:
    std::shared_ptr<const ColorAssets> m_previous;
};

}
