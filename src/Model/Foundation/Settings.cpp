/*
 * Reads and writes preferences through a layered lookup and keeps the process-wide standard
 * settings. The typed getters all start from object, which asks the store first and the registered
 * defaults second, and then convert whatever type they find. The free functions below work on the
 * standard settings; the two that switch the interface style and collision detection also post a
 * notification when the value changed. Defaults belong to one Settings object, so replacing the
 * standard one leaves them behind until they are registered again.
 */
#include "Model/Foundation/Settings.h"

#include "Platform/Runtime/MessageError.h"
#include "Platform/Runtime/NotificationCenter.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace kiteline {

namespace {

    // Guards the slot only, not the Settings object in it. As a local static it is built on first
    // use, so it is ready even for calls made during static initialization.
    std::mutex& standardMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Hold standardMutex while using the returned reference.
    std::shared_ptr<Settings>& standardSlot()
    {
        static std::shared_ptr<Settings> slot;
        return slot;
    }

    std::shared_ptr<Settings> userSettings()
    {
        return std::make_shared<Settings>(std::make_shared<PersistentSettingsStore>());
    }

    bool isText(const QVariant& value)
    {
        return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
    }

    // Bool is left out on purpose of the callers: string gives none for it, and boolValue and
    // integer handle it in branches of their own.
    bool isNumber(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
        }
    }

    // Truncated toward zero and kept inside the 64-bit range; NaN gives none.
    std::optional<qint64> truncated(double value)
    {
        if (std::isnan(value))
            return std::nullopt;
        constexpr double limit = 9223372036854775807.0; // 2^63, the first double out of range
        if (value >= limit)
            return std::numeric_limits<qint64>::max();
        // The lower bound itself, -2^63, is exactly representable and in range, hence "<" here but
        // ">=" above.
        if (value < -limit)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(std::trunc(value));
    }

    std::optional<qint64> integerFromText(const QString& text)
    {
        const QString trimmed = text.trimmed();
        bool ok = false;
        // Whole numbers are tried first because a double would round large ones: 9007199254740993
        // would come back as 9007199254740992. Text such as "12.7" or "1e3" fails here and goes
        // through the double, giving 12 and 1000.
        const qint64 whole = trimmed.toLongLong(&ok);
        if (ok)
            return whole;
        const double number = trimmed.toDouble(&ok);
        if (ok)
            return truncated(number);
        return std::nullopt;
    }

}

Settings::Settings(std::shared_ptr<SettingsStore> store)
    : m_store(std::move(store))
{
}

Settings& Settings::standard()
{
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot)
        slot = userSettings();
    return *slot;
}

std::shared_ptr<Settings> Settings::setStandard(std::shared_ptr<Settings> settings)
{
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    // Null when nothing has asked for the standard settings yet. Handing that null back later
    // creates a fresh user object, so ScopedSettings can restore either state.
    auto previous = slot;
    slot = settings ? std::move(settings) : userSettings();
    return previous;
}

void Settings::registerDefaults(const QVariantMap& defaults)
{
    // Merged key by key, so keys registered earlier and absent from this map keep their values.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        m_registered.insert(it.key(), it.value());
}

std::optional<QVariant> Settings::object(const QString& key) const
{
    // A stored value hides the registered one even when a getter can't convert it: string gives
    // none for a stored bool and does not fall back to the default.
    if (auto stored = m_store->value(key))
        return stored;
    const auto registered = m_registered.constFind(key);
    if (registered != m_registered.constEnd())
        return *registered;
    return std::nullopt;
}

std::optional<QString> Settings::string(const QString& key) const
{
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    if (isText(*value) || isNumber(*value))
        return value->toString();
    return std::nullopt;
}

bool Settings::boolValue(const QString& key) const
{
    const auto value = object(key);
    if (!value)
        return false;
    if (value->typeId() == QMetaType::Bool)
        return value->toBool();
    if (isNumber(*value)) {
        const double number = value->toDouble();
        // Compared without truncation, so the number 0.5 is true here although integer gives 0 for
        // it. NaN is excluded explicitly because it compares unequal to zero.
        return !std::isnan(number) && number != 0.0;
    }
    if (isText(*value)) {
        const QString text = value->toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        // Text is truncated before the test: "2" is true, while "0.5" becomes 0 and is false, as
        // is text that holds no number.
        return integerFromText(text).value_or(0) != 0;
    }
    return false;
}

qint64 Settings::integer(const QString& key) const
{
    const auto value = object(key);
    if (!value)
        return 0;
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value->toLongLong();
    case QMetaType::ULongLong:
        // Going through the double clamps values above the signed range to the largest qint64; a
        // direct conversion could turn them negative.
        return truncated(value->toDouble()).value_or(0);
    case QMetaType::Double:
    case QMetaType::Float:
        return truncated(value->toDouble()).value_or(0);
    default:
        break;
    }
    if (isText(*value)) {
        const QString text = value->toString();
        if (text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return 1;
        return integerFromText(text).value_or(0);
    }
    return 0;
}

void Settings::setValue(const QString& key, const QVariant& value) { m_store->setValue(key, value); }

void Settings::removeValue(const QString& key) { m_store->remove(key); }

QVariantMap defaultSettings()
{
    QVariantMap defaults;
    defaults.insert(settingsKey::showAppCentricOpenPanelInsteadOfUntitledFile, false);
    // Kept as text, in the form userInterfaceStyleFromStoredValue matches against.
    defaults.insert(settingsKey::userInterfaceStyle, storedValue(UserInterfaceStyle::systemDefault));
    defaults.insert(settingsKey::disableAnimations, false);
    defaults.insert(settingsKey::showWelcomeWindow, false);
    defaults.insert(settingsKey::lastSelectedInspectorTab, 0);
    defaults.insert(settingsKey::isNoteViewCollapsed, true);
    defaults.insert(settingsKey::isNavigatorBarCollapsed, true);
    defaults.insert(settingsKey::isInspectorCollapsed, false);
    // Stored by name, because currentDefaultGridStyle reads it back with gridTypeFromString.
    defaults.insert(settingsKey::defaultGridStyle, name(GridType::noGrid));
    defaults.insert(settingsKey::defaultGridSize, 24);
    // The name of the theme omahaTheme() builds; the themes sit above this layer.
    defaults.insert(settingsKey::defaultProjectStyle, QStringLiteral("Omaha"));
    defaults.insert(settingsKey::shouldApplyThemeShapes, true);
    defaults.insert(settingsKey::shouldAutosizeNodesOnThemeChange, true);
    defaults.insert(settingsKey::showsCheatSheetOnStart, false);
    defaults.insert(settingsKey::copyRichTextToPasteboard, true);
    defaults.insert(settingsKey::copyNodeTitleColorsToPasteboard, true);
    defaults.insert(settingsKey::isCollisionDetectionEnabled, true);
    defaults.insert(settingsKey::richTextExporterKeepColors, true);
    defaults.insert(settingsKey::automaticallyChecksForUpdates, true);
    return defaults;
}

// Reaches only the object that is standard at this moment, so a replacement by setStandard has to
// come before this call to receive the defaults.
void registerDefaultSettings() { Settings::standard().registerDefaults(defaultSettings()); }

QString storedValue(UserInterfaceStyle style)
{
    switch (style) {
    case UserInterfaceStyle::systemDefault:
        break;
    case UserInterfaceStyle::light:
        return QStringLiteral("UserInterfaceStyleLight");
    case UserInterfaceStyle::dark:
        return QStringLiteral("UserInterfaceStyleDark");
    }
    return QStringLiteral("UserInterfaceStyleSystemDefault");
}

UserInterfaceStyle userInterfaceStyleFromStoredValue(const QString& value)
{
    // Searches by running storedValue forward, so the two directions can't drift apart; a new
    // style must also be added to allUserInterfaceStyles to be found.
    for (UserInterfaceStyle style : allUserInterfaceStyles) {
        if (storedValue(style) == value)
            return style;
    }
    return UserInterfaceStyle::systemDefault;
}

void setUserInterfaceStyle(UserInterfaceStyle style)
{
    Settings& settings = Settings::standard();
    // Read before the write below, or the comparison would always find the styles equal. An absent
    // or unknown value counts as systemDefault, so choosing systemDefault then posts nothing.
    const UserInterfaceStyle previous = userInterfaceStyleFromStoredValue(
        settings.string(settingsKey::userInterfaceStyle).value_or(storedValue(UserInterfaceStyle::systemDefault)));
    settings.setString(settingsKey::userInterfaceStyle, storedValue(style));
    if (style != previous)
        NotificationCenter::defaultCenter().post(uiModeDidSwitchNotification);
}

void setCollisionDetectionEnabled(bool enabled)
{
    Settings& settings = Settings::standard();
    const bool previous = settings.boolValue(settingsKey::isCollisionDetectionEnabled);
    settings.setBool(settingsKey::isCollisionDetectionEnabled, enabled);
    // Posted after the value is stored, so an observer that reads the setting sees the new state.
    // With neither a stored nor a registered value the previous state is false, and only enabling
    // posts.
    if (enabled != previous)
        NotificationCenter::defaultCenter().post(collisionDetectionModeDidSwitchNotification);
}

GridType currentDefaultGridStyle()
{
    const auto stored = Settings::standard().string(settingsKey::defaultGridStyle);
    if (!stored)
        return GridType::noGrid;
    // An unknown name in the store throws MessageError; catching it here keeps a bad preference
    // from reaching the caller as an error.
    try {
        return gridTypeFromString(*stored);
    } catch (const MessageError&) {
        return GridType::noGrid;
    }
}

void setDefaultGridStyle(GridType type) { Settings::standard().setString(settingsKey::defaultGridStyle, name(type)); }

void setDefaultGridSize(double size)
{
    // Needed before truncated, which rejects NaN but would clamp infinity to the largest integer
    // and let it be stored. A size of 24.9 is stored as 24.
    if (!std::isfinite(size))
        return;
    if (const auto whole = truncated(size))
        Settings::standard().setInteger(settingsKey::defaultGridSize, *whole);
}

}
