#include "Model/Foundation/MessageError.h"
#include "Model/Graph/Grid.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(GridType, NamesReadBackForEveryCase)
{
    const char* names[] = { "noGrid", "dots", "quad", "hexagons", "diamonds", "circles", "hearts" };
    int i = 0;
    for (GridType type : allGridTypes) {
        EXPECT_EQ(name(type), QString::fromLatin1(names[i]));
        EXPECT_EQ(gridTypeFromString(QString::fromLatin1(names[i])), type);
        ++i;
    }
}

TEST(GridType, OtherTextsThrowTheMessage)
{
    for (const char* text : { "Dots", "", "dots ", "grid" }) {
        try {
            gridTypeFromString(QString::fromLatin1(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const MessageError& error) {
            EXPECT_TRUE(error.text().endsWith(
                QStringLiteral(" init(string:) - Can not create GridType from ") + QString::fromLatin1(text)))
                << error.text().toStdString();
        }
    }
}

TEST(Grid, NewGridHasNoPatternAt24PointsAndComparesWhole)
{
    const Grid grid;
    EXPECT_EQ(grid.type, GridType::noGrid);
    EXPECT_EQ(grid.size, QSizeF(24, 24));
    EXPECT_EQ(grid, (Grid { GridType::noGrid, QSizeF(24, 24) }));
    EXPECT_NE(grid, (Grid { GridType::dots, QSizeF(24, 24) }));
    EXPECT_NE(grid, (Grid { GridType::noGrid, QSizeF(24, 25) }));
    EXPECT_NE(grid, (Grid { GridType::noGrid, QSizeF(23, 24) }));
}
