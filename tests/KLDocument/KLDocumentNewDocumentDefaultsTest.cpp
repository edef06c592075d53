/*
 * Checks which grid and theme a newly created KLDocument takes from the settings, and what it
 * falls back to when a stored value is absent or unusable. The table-driven cases go through one
 * helper that registers the defaults, stores the values under test, creates the document and hands
 * it back. The last test also constructs a document directly, to set creation through initWithType
 * apart from plain construction.
 */
#include "KLDocument/KLDocument.h"

#include "Model/Foundation/Settings.h"
#include "Platform/Document/UndoStack.h"
#include "Themes/BuiltInThemes.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

using namespace kiteline;

namespace {

// An empty optional means that the key is not written, which leaves the registered default in
// force.
struct Defaults
{
    std::optional<QVariant> gridStyle;
    std::optional<QVariant> gridSize;
    std::optional<QVariant> projectStyle;
};

std::unique_ptr<KLDocument> newDocument(const Defaults& defaults)
{
    // The store lasts until this function returns, so initWithType has to take what it needs from
    // it during the call.
    ScopedSettings scoped;
    scoped.settings().registerDefaults(defaultSettings());
    if (defaults.gridStyle)
        scoped.settings().setValue(settingsKey::defaultGridStyle, *defaults.gridStyle);
    if (defaults.gridSize)
        scoped.settings().setValue(settingsKey::defaultGridSize, *defaults.gridSize);
    if (defaults.projectStyle)
        scoped.settings().setValue(settingsKey::defaultProjectStyle, *defaults.projectStyle);
    return std::unique_ptr<KLDocument>(KLDocument::initWithType(QStringLiteral("anything")));
}

}

TEST(NewDocumentDefaults, GridSizeBetweenEightAndThirtyTwoElseTwentyFour)
{
    // Both bounds belong to the range, and a number outside it is replaced, not clamped: 33 gives
    // 24, not 32. Text that reads as a number counts, so "20" gives 20 while "twelve" gives 24.
    const struct
    {
        QVariant stored;
        double side;
    } cases[] = { { 8, 8 }, { 32, 32 }, { 16, 16 }, { 7, 24 }, { 33, 24 }, { 0, 24 }, { -12, 24 },
        { QStringLiteral("twelve"), 24 }, { QStringLiteral("20"), 20 } };
    for (const auto& c : cases) {
        const auto document = newDocument({ std::nullopt, c.stored, std::nullopt });
        EXPECT_EQ(document->project().grid.size, QSizeF(c.side, c.side)) << c.stored.toString().toStdString();
    }
    EXPECT_EQ(newDocument({})->project().grid.size, QSizeF(24, 24));
}

TEST(NewDocumentDefaults, GridStyleByCaseName)
{
    // Case matters here: "Dots" ends as noGrid, just like an unknown name.
    const struct
    {
        std::optional<QVariant> stored;
        GridType type;
    } cases[] = { { QStringLiteral("dots"), GridType::dots }, { QStringLiteral("hexagons"), GridType::hexagons },
        { QStringLiteral("Dots"), GridType::noGrid }, { QStringLiteral("sparkles"), GridType::noGrid },
        { std::nullopt, GridType::noGrid } };
    for (const auto& c : cases)
        EXPECT_EQ(newDocument({ c.stored, std::nullopt, std::nullopt })->project().grid.type, c.type);
}

TEST(NewDocumentDefaults, ThemeByNameWithoutCase)
{
    const struct
    {
        std::optional<QVariant> stored;
        ProjectStyle theme;
    } cases[] = { { QStringLiteral("midnight"), midnightTheme() }, { QStringLiteral("SEAWEED"), seaweedTheme() },
        { QStringLiteral("No Such Theme"), omahaTheme() }, { std::nullopt, omahaTheme() } };
    for (const auto& c : cases)
        EXPECT_EQ(newDocument({ std::nullopt, std::nullopt, c.stored })->project().projectStyle, c.theme)
            << c.theme.name.toStdString();
}

TEST(NewDocumentDefaults, ANewDocumentHasNoHistoryAndADocumentToBeReadNoDefaults)
{
    // Taking over the defaults must not count as an edit, so there is neither an undo step nor an
    // open session.
    const auto untitled = newDocument({ QStringLiteral("quad"), 10, QStringLiteral("dark") });
    EXPECT_EQ(untitled->undoManager()->count(), 0);
    EXPECT_FALSE(untitled->isDocumentEdited());
    EXPECT_FALSE(untitled->isInEditingSession());
    EXPECT_TRUE(untitled->project().graph.nodeBin().isEmpty());

    // A constructor that read these settings would end up with the dark theme and fail the last
    // check.
    ScopedSettings scoped;
    scoped.settings().setValue(settingsKey::defaultGridStyle, QStringLiteral("quad"));
    scoped.settings().setValue(settingsKey::defaultGridSize, 10);
    scoped.settings().setValue(settingsKey::defaultProjectStyle, QStringLiteral("dark"));
    const KLDocument forReading;
    EXPECT_EQ(forReading.project().grid, Grid());
    EXPECT_EQ(forReading.project().projectStyle, omahaTheme());
}
