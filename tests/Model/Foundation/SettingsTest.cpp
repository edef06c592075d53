/*
 * Exercises settings on stores the tests control: registered defaults, stored values that take
 * precedence over them, and the conversions made on reading. Tests that go through
 * Settings::standard() first pin a store with ScopedSettings, register defaults where the case
 * needs them, then act and read back. PostCounter watches the shared notification center while a
 * setter runs, to tell a real change from a repeated value. The last test covers delivery and
 * removal of observers on a center of its own.
 */
#include "Model/Foundation/Settings.h"
#include "Platform/Runtime/NotificationCenter.h"
#include "Themes/BuiltInThemes.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kiteline;

namespace {

// Counts the posts of one notification while it lives.
class PostCounter {
public:
    // The callback holds a pointer to this object, so a counter has to stay where it was built for
    // as long as it is registered.
    explicit PostCounter(const QString& name)
        : m_id(NotificationCenter::defaultCenter().addObserver(name, [this](const QString&) { ++count; }))
    {
    }
    // Without this the center would keep calling a lambda whose object is gone, and a later test's
    // post would write into dead memory.
    ~PostCounter() { NotificationCenter::defaultCenter().removeObserver(m_id); }
    // Declared before m_id and so initialised before the observer is registered: the count is
    // already zero when the first post can arrive.
    int count = 0;

private:
    NotificationCenter::ObserverID m_id;
};

}

TEST(SettingsTest, RegisteredDefaultsOnAnEmptyStore)
{
    // The pin has to come before the registration, since the defaults and the reads below go
    // through whatever Settings::standard() gives at that moment.
    ScopedSettings pinned;
    registerDefaultSettings();
    Settings& settings = Settings::standard();

    struct Case {
        QString key;
        QVariant expected;
    };
    const Case cases[] = {
        { "NSShowAppCentricOpenPanelInsteadOfUntitledFile", false },
        { "userInterfaceStyle", QStringLiteral("UserInterfaceStyleSystemDefault") },
        { "disableAnimations", false },
        { "showWelcomeWindow", false },
        { "lastSelectedInspectorTab", 0 },
        { "isNoteViewCollapsed", true },
        { "isNavigatorBarCollapsed", true },
        { "isInspectorCollapsed", false },
        { "defaultGridStyle", QStringLiteral("noGrid") },
        { "defaultGridSize", 24 },
        { "defaultProjectStyle", QStringLiteral("Omaha") },
        { "shouldApplyThemeShapes", true },
        { "shouldAutosizeNodesOnThemeChange", true },
        { "showsCheatSheetOnStart", false },
        { "copyRichTextToPasteboard", true },
        { "copyNodeTitleColorsToPasteboard", true },
        { "isCollisionDetectionEnabled", true },
        { "RichTextExporterModuleViewController.keepColors", true },
        { "automaticallyChecksForUpdates", true },
    };
    // Makes the table exhaustive: a default added or dropped without a matching row changes one of
    // the two sizes and fails here.
    EXPECT_EQ(defaultSettings().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        ASSERT_TRUE(defaultSettings().contains(c.key));
        // The type of the expected value picks the reader, so false is checked through boolValue,
        // 24 through integer and "Omaha" through string.
        switch (c.expected.typeId()) {
        case QMetaType::Bool:
            EXPECT_EQ(settings.boolValue(c.key), c.expected.toBool());
            break;
        case QMetaType::Int:
            EXPECT_EQ(settings.integer(c.key), c.expected.toInt());
            break;
        default:
            EXPECT_EQ(settings.string(c.key), c.expected.toString());
        }
    }
    // The same default seen through its typed reader, which turns the stored name into the enum
    // case.
    EXPECT_EQ(currentDefaultGridStyle(), GridType::noGrid);
    // The registered theme name is the one the default theme's builder gives.
    EXPECT_EQ(settings.string(settingsKey::defaultProjectStyle), omahaTheme().name);
}

TEST(SettingsTest, RegisteringNeverOverwritesOrStores)
{
    // Both stored values differ from the registered ones, which are true and "Omaha", so a
    // registration that overwrote them would show. The test keeps its own pointer to the store to
    // look at what was really written.
    auto store = std::make_shared<MemorySettingsStore>(QVariantMap {
        { QStringLiteral("isNoteViewCollapsed"), false },
        { QStringLiteral("defaultProjectStyle"), QStringLiteral("Dark") },
    });
    ScopedSettings pinned(store);
    registerDefaultSettings();
    Settings& settings = Settings::standard();

    EXPECT_FALSE(settings.boolValue(settingsKey::isNoteViewCollapsed));
    EXPECT_EQ(settings.string(settingsKey::defaultProjectStyle), QStringLiteral("Dark"));
    EXPECT_TRUE(settings.boolValue(settingsKey::isNavigatorBarCollapsed));
    // Registered values live in memory only.
    EXPECT_EQ(store->values().size(), 2);

    // Removing the stored value uncovers the registered one.
    settings.removeValue(settingsKey::isNoteViewCollapsed);
    EXPECT_TRUE(settings.boolValue(settingsKey::isNoteViewCollapsed));
    // Nothing stored and nothing registered: the typed zero.
    EXPECT_FALSE(settings.boolValue(QStringLiteral("noSuchKey")));
    EXPECT_EQ(settings.integer(QStringLiteral("noSuchKey")), 0);
    // A missing string is reported as no value, which a caller can tell from an empty text; the
    // bool and integer readers have no such answer.
    EXPECT_FALSE(settings.string(QStringLiteral("noSuchKey")));
}

TEST(SettingsTest, ValuesSurviveInTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Kiteline.conf"));
    {
        // The writer lives in a scope of its own, so that it has synced and is gone before the
        // file is opened a second time.
        Settings settings(std::make_shared<PersistentSettingsStore>(path));
        settings.setBool(settingsKey::isInspectorCollapsed, true);
        // The four values written here differ from their registered defaults, for example 3
        // against 0 and "Omaha Light" against "Omaha". A value lost on the way to the file would
        // read as its default and fail below.
        settings.setInteger(settingsKey::lastSelectedInspectorTab, 3);
        settings.setString(settingsKey::defaultProjectStyle, QStringLiteral("Omaha Light"));
        settings.setBool(settingsKey::richTextExporterKeepColors, false);
        settings.store().sync();
    }
    Settings reopened(std::make_shared<PersistentSettingsStore>(path));
    reopened.registerDefaults(defaultSettings());
    EXPECT_TRUE(reopened.boolValue(settingsKey::isInspectorCollapsed));
    EXPECT_EQ(reopened.integer(settingsKey::lastSelectedInspectorTab), 3);
    EXPECT_EQ(reopened.string(settingsKey::defaultProjectStyle), QStringLiteral("Omaha Light"));
    EXPECT_FALSE(reopened.boolValue(settingsKey::richTextExporterKeepColors));
    EXPECT_TRUE(reopened.boolValue(settingsKey::copyRichTextToPasteboard));
}

TEST(SettingsTest, StoredTextIsReadAsTheTypeAsked)
{
    // A settings file keeps text; what a hand-edited file may hold.
    struct Case {
        QVariant stored;
        // Words and numbers both count: "yes" and "TRUE" are true, and so is a number other than
        // zero, "-2.5" included. Text that is neither, such as "twelve", is false.
        bool asBool;
        // Fractions are cut toward zero, so "16.7" gives 16 and "-2.5" gives -2. A number beyond
        // the range, such as 1e300, stops at the largest qint64, and NaN gives 0. The word "yes"
        // is true as a bool but 0 as an integer.
        qint64 asInteger;
    };
    const Case cases[] = {
        { QStringLiteral("true"), true, 1 },
        { QStringLiteral("TRUE"), true, 1 },
        { QStringLiteral("yes"), true, 0 },
        { QStringLiteral("false"), false, 0 },
        { QStringLiteral("0"), false, 0 },
        { QStringLiteral("24"), true, 24 },
        { QStringLiteral(" 16 "), true, 16 },
        { QStringLiteral("16.7"), true, 16 },
        { QStringLiteral("-2.5"), true, -2 },
        { QStringLiteral("twelve"), false, 0 },
        { QStringLiteral(""), false, 0 },
        { 16.9, true, 16 },
        { true, true, 1 },
        { 1e300, true, std::numeric_limits<qint64>::max() },
        { std::nan(""), false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Settings settings(std::make_shared<MemorySettingsStore>(QVariantMap { { QStringLiteral("k"), c.stored } }));
        EXPECT_EQ(settings.boolValue(QStringLiteral("k")), c.asBool);
        EXPECT_EQ(settings.integer(QStringLiteral("k")), c.asInteger);
    }
    // A stored number can be asked for as text, 24 giving "24", but a list has no single text and
    // reads as no value.
    Settings settings(std::make_shared<MemorySettingsStore>(QVariantMap { { QStringLiteral("n"), 24 },
        { QStringLiteral("list"), QStringList { QStringLiteral("a") } } }));
    EXPECT_EQ(settings.string(QStringLiteral("n")), QStringLiteral("24"));
    EXPECT_FALSE(settings.string(QStringLiteral("list")));
}

TEST(SettingsTest, UserInterfaceStyleStoredValues)
{
    // Round trip: the text written for a style must lead back to that same style.
    for (UserInterfaceStyle style : allUserInterfaceStyles)
        EXPECT_EQ(userInterfaceStyleFromStoredValue(storedValue(style)), style);
    EXPECT_EQ(storedValue(UserInterfaceStyle::dark), QStringLiteral("UserInterfaceStyleDark"));
    EXPECT_EQ(storedValue(UserInterfaceStyle::light), QStringLiteral("UserInterfaceStyleLight"));
    // The match is exact, so a short name, another case, a leading space or an empty text falls
    // back to the system default instead of failing.
    for (const char* other : { "dark", "userinterfacestyledark", " UserInterfaceStyleDark", "" })
        EXPECT_EQ(userInterfaceStyleFromStoredValue(QString::fromUtf8(other)), UserInterfaceStyle::systemDefault);
}

TEST(SettingsTest, SettingTheInterfaceStylePostsOnlyOnAChange)
{
    struct Case {
        std::optional<QString> storedBefore;
        UserInterfaceStyle newStyle;
        int posts;
    };
    // What counts is the style in effect before the call, not whether a text was stored. With
    // nothing stored that style is the system default, so setting the system default posts 0 times
    // and setting dark posts once.
    const Case cases[] = {
        { std::nullopt, UserInterfaceStyle::systemDefault, 0 },
        { std::nullopt, UserInterfaceStyle::dark, 1 },
        { QStringLiteral("UserInterfaceStyleDark"), UserInterfaceStyle::dark, 0 },
        { QStringLiteral("UserInterfaceStyleDark"), UserInterfaceStyle::light, 1 },
        { QStringLiteral("UserInterfaceStyleLight"), UserInterfaceStyle::systemDefault, 1 },
        // Not a stored value: counts as the system default.
        { QStringLiteral("dark"), UserInterfaceStyle::systemDefault, 0 },
        { QStringLiteral("dark"), UserInterfaceStyle::dark, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedBefore.value_or(QStringLiteral("(nothing)")).toStdString());
        auto store = std::make_shared<MemorySettingsStore>();
        // An empty optional leaves the key absent, which is a different case from storing an empty
        // text.
        if (c.storedBefore)
            store->setValue(QStringLiteral("userInterfaceStyle"), *c.storedBefore);
        ScopedSettings pinned(store);
        registerDefaultSettings();
        // Created after the store is filled and the defaults are registered, so it counts the
        // posts of the setter alone.
        PostCounter posts(uiModeDidSwitchNotification);
        setUserInterfaceStyle(c.newStyle);
        EXPECT_EQ(posts.count, c.posts);
        // Written every time, change or not.
        EXPECT_EQ(store->value(QStringLiteral("userInterfaceStyle")), QVariant(storedValue(c.newStyle)));
    }
}

TEST(SettingsTest, SwitchingCollisionDetectionPostsOnlyOnAChange)
{
    struct Case {
        std::optional<bool> storedBefore;
        bool registered;
        bool enabled;
        int posts;
    };
    // The state before the call is the stored value, or else the registered one. With nothing
    // stored and true registered, switching on posts nothing and switching off posts once; with
    // nothing registered it is the other way round.
    const Case cases[] = {
        { std::nullopt, true, true, 0 },
        { std::nullopt, true, false, 1 },
        { false, true, false, 0 },
        { false, true, true, 1 },
        { true, true, false, 1 },
        // Nothing registered and nothing stored reads as off.
        { std::nullopt, false, false, 0 },
        { std::nullopt, false, true, 1 },
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<MemorySettingsStore>();
        if (c.storedBefore)
            store->setValue(QStringLiteral("isCollisionDetectionEnabled"), *c.storedBefore);
        ScopedSettings pinned(store);
        if (c.registered)
            registerDefaultSettings();
        PostCounter posts(collisionDetectionModeDidSwitchNotification);
        // Catches a setter that posts under the interface style's name instead of, or besides, its
        // own.
        PostCounter otherPosts(uiModeDidSwitchNotification);
        setCollisionDetectionEnabled(c.enabled);
        EXPECT_EQ(posts.count, c.posts);
        EXPECT_EQ(otherPosts.count, 0);
        EXPECT_EQ(Settings::standard().boolValue(settingsKey::isCollisionDetectionEnabled), c.enabled);
    }
}

TEST(SettingsTest, DefaultGridStyleIsReadByExactCaseName)
{
    struct Case {
        std::optional<QString> stored;
        GridType expected;
    };
    const Case cases[] = {
        { std::nullopt, GridType::noGrid },
        { QStringLiteral("dots"), GridType::dots },
        { QStringLiteral("hearts"), GridType::hearts },
        { QStringLiteral("Dots"), GridType::noGrid },
        { QStringLiteral("dots "), GridType::noGrid },
        { QStringLiteral(""), GridType::noGrid },
        { QStringLiteral("squares"), GridType::noGrid },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(nothing)")).toStdString());
        auto store = std::make_shared<MemorySettingsStore>();
        if (c.stored)
            store->setValue(QStringLiteral("defaultGridStyle"), *c.stored);
        ScopedSettings pinned(store);
        // No defaults are registered in this test, so noGrid for a missing value is the reader's
        // own fallback, the same one that unknown or misspelt names get.
        EXPECT_EQ(currentDefaultGridStyle(), c.expected);
    }

    ScopedSettings pinned;
    for (GridType type : allGridTypes) {
        // The type is stored by its name, so the text in the settings and the value read back are
        // checked separately.
        setDefaultGridStyle(type);
        EXPECT_EQ(Settings::standard().string(settingsKey::defaultGridStyle), name(type));
        EXPECT_EQ(currentDefaultGridStyle(), type);
    }
}

TEST(SettingsTest, DefaultGridSizeIsTruncated)
{
    struct Case {
        double size;
        qint64 stored;
    };
    // Sizes are cut toward zero, not rounded: 31.999 becomes 31 and -3.9 becomes -3. A size beyond
    // the integer range stops at the largest qint64.
    const Case cases[] = {
        { 16.7, 16 },
        { 24.0, 24 },
        { 31.999, 31 },
        { -3.9, -3 },
        { 1e300, std::numeric_limits<qint64>::max() },
        // Not a finite number: nothing is stored, the earlier size stays.
        { std::nan(""), 20 },
        { std::numeric_limits<double>::infinity(), 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ScopedSettings pinned;
        // The finite sizes in the table don't lead to 20, so finding 20 afterwards means that the
        // setter stored nothing.
        Settings::standard().setInteger(settingsKey::defaultGridSize, 20);
        setDefaultGridSize(c.size);
        EXPECT_EQ(Settings::standard().integer(settingsKey::defaultGridSize), c.stored);
    }
}

TEST(SettingsTest, NotificationsReachTheirObserversSynchronously)
{
    // A separate center keeps observers of the shared one out of the recorded calls.
    NotificationCenter center;
    QStringList calls;
    const auto first = center.addObserver(QStringLiteral("A"), [&](const QString& name) { calls << "first " + name; });
    // Declared ahead of the remover because its lambda captures the id by reference; the real id
    // is filled in when the third observer is added, before the first post.
    NotificationCenter::ObserverID second = 0;
    // An observer that removes the next one while the notification is delivered.
    center.addObserver(QStringLiteral("A"), [&](const QString&) {
        calls << QStringLiteral("remover");
        center.removeObserver(second);
    });
    second = center.addObserver(QStringLiteral("A"), [&](const QString&) { calls << QStringLiteral("second"); });
    center.addObserver(QStringLiteral("B"), [&](const QString&) { calls << QStringLiteral("B"); });

    center.post(QStringLiteral("A"));
    // Observers are called in the order they were added. The third was still registered when the
    // post began but is removed before its turn, so it must be skipped.
    EXPECT_EQ(calls, (QStringList { "first A", "remover" }));

    calls.clear();
    center.removeObserver(first);
    // Removing an id that is already gone has to be harmless. The remover relies on this too,
    // since it removes the third observer again at the next post.
    center.removeObserver(first);
    center.post(QStringLiteral("A"));
    // A name without observers is posted to show that nothing is called for it.
    center.post(QStringLiteral("C"));
    EXPECT_EQ(calls, QStringList { "remover" });

    // An observer tied to an object goes with it.
    calls.clear();
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("B"), context.get(), [&](const QString&) { calls << QStringLiteral("tied"); });
    center.post(QStringLiteral("B"));
    EXPECT_EQ(calls, (QStringList { "B", "tied" }));
    calls.clear();
    context.reset();
    // With the context object destroyed, the same post reaches just the untied observer of "B".
    center.post(QStringLiteral("B"));
    EXPECT_EQ(calls, QStringList { "B" });
}
