/*
 * Checks the text builders by exact results: chained appends of strings and numbers, the count of
 * characters as a reader sees them, and the attributed builder's length. The two measures use
 * different units: the same emoji counts as 1 in StringBuilder but adds 2 to the attributed
 * length.
 */
#include "Model/ExportImport/AttributedStringBuilder.h"
#include "Model/ExportImport/StringBuilder.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(StringBuilder, AppendsChainAndClear)
{
    StringBuilder builder(QString {});
    builder.append(QStringLiteral("a")).appendLine(QStringLiteral("b"));
    builder.append(42);
    builder.appendLine(1.5);
    builder += QStringLiteral("c");
    builder += 7;
    // The 42 and the 1.5 run together as 421.5 because append adds no separator; appendLine puts
    // its newline after the text.
    EXPECT_EQ(builder.build(), QStringLiteral("ab\n421.5\nc7"));

    const StringBuilder left(QStringLiteral("x"));
    const StringBuilder right(QStringLiteral("y"));
    const StringBuilder joined = left + right;
    EXPECT_EQ(joined.build(), QStringLiteral("xy"));
    EXPECT_EQ(left.build(), QStringLiteral("x"));
    EXPECT_EQ(right.build(), QStringLiteral("y"));

    EXPECT_EQ(builder.clear().build(), QString());
}

TEST(StringBuilder, CountsUserPerceivedCharacters)
{
    struct Case {
        QString text;
        qsizetype count;
    };
    const Case cases[] = {
        { QString(), 0 },
        { QStringLiteral("\u00e9"), 1 },                 // precomposed
        { QStringLiteral("e\u0301"), 1 },                // base letter and combining accent
        { QString::fromUtf8("\xF0\x9F\x98\x80"), 1 },    // outside the basic plane: two UTF-16 units
        { QStringLiteral("ab\n"), 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringBuilder(c.text).count(), c.count) << c.text.toStdString();
}

TEST(AttributedStringBuilder, LengthInUtf16UnitsAndClear)
{
    AttributedStringBuilder builder;
    builder.append(AttributedText(QString::fromUtf8("\xF0\x9F\x98\x80"), TextAttributes { TextFont {} }));
    builder.append(QStringLiteral("ab"), {});
    // The emoji takes two UTF-16 units and "ab" two more, hence 4.
    EXPECT_EQ(builder.length(), 4);
    const AttributedText copy = builder.build();
    EXPECT_EQ(copy.runs().size(), 2);
    // The built text must not share its contents with the builder: the copy keeps its length of 4
    // after this.
    builder.clear();
    EXPECT_EQ(builder.length(), 0);
    EXPECT_EQ(copy.length(), 4);
}
