#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QSettings;

namespace kiteline {

// Where the user's preferences are kept: values by key, nothing registered (registered
// defaults live in memory in Settings and are never stored).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<QVariant> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Writes pending changes out, where there is somewhere to write them.
    virtual void sync() { }
};

// The user's settings file (QSettings in INI form). Values come back as the file keeps them,
// mostly as text ("true", "24"); Settings parses them.
class PersistentSettingsStore : public SettingsStore {
public:
    // The file of the application's organisation and name, under the user's configuration folder.
    PersistentSettingsStore();
    // A file of one's own, for tools and tests.
    explicit PersistentSettingsStore(const QString& filePath);
    ~PersistentSettingsStore() override;

    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void sync() override;

private:
    std::unique_ptr<QSettings> m_settings;
};

// Keeps values for the life of the object only; tests pin it so they never touch the user's file.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;
    explicit MemorySettingsStore(QVariantMap values)
        : m_values(std::move(values))
    {
    }

    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

}
