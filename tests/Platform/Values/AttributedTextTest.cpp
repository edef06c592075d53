/*
 * Exercises text stored as runs of equal attributes, and paragraph styles that carry a nesting of
 * lists. Appended pieces join into one string whose runs are read back by length or by character
 * position. Nestings grow outside in, each nested() call returning a value with one more inner
 * list, and they compare lists by pointer. That comparison carries through to ParagraphStyle.
 */
#include "Platform/Values/AttributedText.h"
#include "Platform/Values/TextListNesting.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(AttributedText, RunsMergeEqualNeighboursAndSkipEmptyTexts)
{
    TextAttributes bold { TextFont { QStringLiteral("Sans"), 12, true, false } };
    AttributedText text(QStringLiteral("ab"), bold);
    // Same attributes as the run before, so "ab" and "c" become one run of 3. The empty piece adds
    // no run, "de" adds one of 2, and "f" starts a new bold run because its neighbour is plain.
    text.append(QStringLiteral("c"), bold);
    text.append(QString(), {});
    text.append(QStringLiteral("de"), {});
    text.append(AttributedText(QStringLiteral("f"), bold));

    EXPECT_EQ(text.string(), QStringLiteral("abcdef"));
    const QList<AttributedText::Run> expected { { 3, bold }, { 2, {} }, { 1, bold } };
    EXPECT_EQ(text.runs(), expected);
    EXPECT_EQ(text.attributes(2), bold);
    EXPECT_EQ(text.attributes(3), TextAttributes {});
    EXPECT_EQ(text.attributes(5), bold);
    // The text holds positions 0 to 5, so 6 and -1 lie outside and give default attributes.
    EXPECT_EQ(text.attributes(6), TextAttributes {});
    EXPECT_EQ(text.attributes(-1), TextAttributes {});

    text.clear();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(text.runs().isEmpty());
}

TEST(AttributedText, ParagraphStylesDifferByTheirListsIdentity)
{
    const auto outer = std::make_shared<const TextList>();
    const auto inner = std::make_shared<const TextList>();
    // Built just like inner but a separate object, which is enough to make two nestings unequal.
    const auto lookalike = std::make_shared<const TextList>();

    const TextListNesting one = TextListNesting().nested(outer).nested(inner);
    const TextListNesting same({ outer, inner });
    const TextListNesting other({ outer, lookalike });
    EXPECT_EQ(one, same);
    EXPECT_NE(one, other);
    EXPECT_NE(one, TextListNesting({ outer }));
    EXPECT_EQ(one.size(), 2);
    EXPECT_EQ(one.outermost(), outer);
    EXPECT_EQ(one.innermost(), inner);
    EXPECT_EQ(one.at(0), outer);
    EXPECT_EQ(one.at(2), nullptr);
    EXPECT_EQ(one.lists(), (QList<std::shared_ptr<const TextList>> { outer, inner }));

    ParagraphStyle a;
    a.textLists = one;
    ParagraphStyle b;
    b.textLists = other;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.tabStops.size(), 12);
    EXPECT_EQ(a.tabStops.last().location, 336);
    EXPECT_EQ(outer->markerForItemNumber(7), QString(QChar(0x2022)));
}

TEST(AttributedText, AVeryDeepNestingIsReleasedWithoutRecursion)
{
    const auto list = std::make_shared<const TextList>();
    TextListNesting nesting;
    for (int i = 0; i < 1000000; ++i)
        nesting = nesting.nested(list);
    EXPECT_EQ(nesting.size(), 1000000);
    // Drops the last reference to the whole chain. Freeing a million levels by nested destructor
    // calls could exhaust the stack.
    nesting = TextListNesting();
    EXPECT_TRUE(nesting.isEmpty());
}
