// test-label: model
#include "Model/Layout/LayoutOptions.h"

#include <gtest/gtest.h>

using namespace kiteline;

using LT = LayoutOptions::LayoutType;
using LD = LayoutOptions::LayoutDirection;
using BT = LayoutOptions::BranchType;

TEST(LayoutOptions, DefaultIsHorizontalBalancedRoundedAutomatic)
{
    const LayoutOptions options;
    EXPECT_EQ(options.layoutType, LT::horizontal);
    EXPECT_EQ(options.layoutDirection, LD::balanced);
    EXPECT_EQ(options.branchType, BT::rounded);
    EXPECT_FALSE(options.isManual);
    EXPECT_EQ(options, LayoutOptions(LT::horizontal, LD::balanced, BT::rounded, false));
}

TEST(LayoutOptions, EqualityLooksAtAllFourFields)
{
    const LayoutOptions base(LT::vertical, LD::ascending, BT::line, false);
    EXPECT_EQ(base, LayoutOptions(LT::vertical, LD::ascending, BT::line, false));
    EXPECT_NE(base, LayoutOptions(LT::horizontal, LD::ascending, BT::line, false));
    EXPECT_NE(base, LayoutOptions(LT::vertical, LD::descending, BT::line, false));
    EXPECT_NE(base, LayoutOptions(LT::vertical, LD::ascending, BT::angular, false));
    EXPECT_NE(base, LayoutOptions(LT::vertical, LD::ascending, BT::line, true));
}

TEST(LayoutOptions, NamesAreTheIdentifiers)
{
    EXPECT_EQ(name(LT::horizontal), QStringLiteral("horizontal"));
    EXPECT_EQ(name(LT::vertical), QStringLiteral("vertical"));
    EXPECT_EQ(name(LD::ascending), QStringLiteral("ascending"));
    EXPECT_EQ(name(LD::descending), QStringLiteral("descending"));
    EXPECT_EQ(name(LD::balanced), QStringLiteral("balanced"));
    EXPECT_EQ(name(BT::rounded), QStringLiteral("rounded"));
    EXPECT_EQ(name(BT::angular), QStringLiteral("angular"));
    EXPECT_EQ(name(BT::line), QStringLiteral("line"));
}

TEST(LayoutOptions, NameParsersRoundTripAndFallBackToTheFirstCase)
{
    for (LT c : allLayoutTypes)
        EXPECT_EQ(LayoutOptions::layoutTypeFromName(name(c)), c);
    for (LD c : allLayoutDirections)
        EXPECT_EQ(LayoutOptions::layoutDirectionFromName(name(c)), c);
    for (BT c : allBranchTypes)
        EXPECT_EQ(LayoutOptions::branchTypeFromName(name(c)), c);

    EXPECT_EQ(LayoutOptions::layoutTypeFromName(QStringLiteral("Vertical")), LT::horizontal);
    EXPECT_EQ(LayoutOptions::layoutDirectionFromName(QStringLiteral("Balanced")), LD::ascending);
    EXPECT_EQ(LayoutOptions::layoutDirectionFromName(QString()), LD::ascending);
    EXPECT_EQ(LayoutOptions::branchTypeFromName(QStringLiteral("line ")), BT::rounded);
}
