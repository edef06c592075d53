/*
 * Two stores behind one interface: one passes each call to QSettings, the other to a map in
 * memory. Both answer nullopt for a missing key, so a caller can tell "not set" from a stored
 * value.
 */
#include "Platform/Runtime/SettingsStore.h"

#include <QCoreApplication>
#include <QSettings>

namespace kiteline {

// The names are read here, so they must be set on QCoreApplication before the store is made.
PersistentSettingsStore::PersistentSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName()))
{
}

PersistentSettingsStore::PersistentSettingsStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

// Defined here because QSettings is only forward declared in the header, and unique_ptr needs the
// full type to delete it.
PersistentSettingsStore::~PersistentSettingsStore() = default;

std::optional<QVariant> PersistentSettingsStore::value(const QString& key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    return m_settings->value(key);
}

void PersistentSettingsStore::setValue(const QString& key, const QVariant& value) { m_settings->setValue(key, value); }

// QSettings also removes the keys below this one: removing "view" takes "view/zoom" with it.
void PersistentSettingsStore::remove(const QString& key) { m_settings->remove(key); }

void PersistentSettingsStore::sync() { m_settings->sync(); }

std::optional<QVariant> MemorySettingsStore::value(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

void MemorySettingsStore::setValue(const QString& key, const QVariant& value) { m_values.insert(key, value); }

void MemorySettingsStore::remove(const QString& key) { m_values.remove(key); }

}
