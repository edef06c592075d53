/*
 * Checks rectangle arithmetic in which a null rectangle means "nothing" and differs from a
 * zero-sized one, which still has a position. Negative sizes are standardized before use, and NaN
 * input leads to null or false. Most tests run tables of named cases, comparing rectangles exactly
 * through expectSameRect(). The text form of numbers and points is covered at the end.
 */
#include "Platform/Values/Geometry.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace kiteline;
using namespace kiteline::geometry;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Exact comparison; QRectF's own operator== is fuzzy and treats every null QRectF alike.
void expectSameRect(const QRectF& actual, const QRectF& expected)
{
    // One null form counts as equal to another, so their coordinates are not compared. NaN is
    // unequal even to itself and would fail the checks below.
    if (isNull(expected)) {
        EXPECT_TRUE(isNull(actual)) << "got (" << actual.x() << ", " << actual.y() << ", " << actual.width() << " x "
                                    << actual.height() << ")";
        return;
    }
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.width(), expected.width());
    EXPECT_EQ(actual.height(), expected.height());
}

}

TEST(Geometry, NullEmptyAndStandardized)
{
    EXPECT_TRUE(isNull(nullRect()));
    EXPECT_FALSE(isNull(QRectF(0, 0, 0, 0))) << "the zero rectangle is a point, not nothing";
    EXPECT_TRUE(isNull(QRectF(notANumber, 0, 1, 1)));
    EXPECT_TRUE(isEmpty(QRectF(0, 0, 0, 5)));
    EXPECT_TRUE(isEmpty(nullRect()));
    // Standardized, this is a 1 x 1 rectangle from (-1, -1) to (0, 0), so it has area.
    EXPECT_FALSE(isEmpty(QRectF(0, 0, -1, -1)));

    // The origin moves by the negative size: 10 - 4 = 6 and 20 - 6 = 14. The edges keep their
    // places, so the middles below are (6 + 10) / 2 = 8 and (14 + 20) / 2 = 17.
    expectSameRect(standardized(QRectF(10, 20, -4, -6)), QRectF(6, 14, 4, 6));
    EXPECT_TRUE(isNull(standardized(nullRect())));
    EXPECT_EQ(minX(QRectF(10, 20, -4, -6)), 6);
    EXPECT_EQ(maxX(QRectF(10, 20, -4, -6)), 10);
    EXPECT_EQ(minY(QRectF(10, 20, -4, -6)), 14);
    EXPECT_EQ(maxY(QRectF(10, 20, -4, -6)), 20);
    EXPECT_EQ(midX(QRectF(10, 20, -4, -6)), 8);
    EXPECT_EQ(midY(QRectF(10, 20, -4, -6)), 17);
    EXPECT_TRUE(equalRects(QRectF(10, 20, -4, -6), QRectF(6, 14, 4, 6)));
    EXPECT_TRUE(equalRects(nullRect(), QRectF(notANumber, notANumber, 0, 0)));
    // Nothing and a point at the origin are different, even though both are empty.
    EXPECT_FALSE(equalRects(nullRect(), QRectF(0, 0, 0, 0)));
}

TEST(Geometry, ContainsPointIsHalfOpen)
{
    const QRectF rect(0, 0, 10, 10);
    struct Case {
        QPointF point;
        bool inside;
    };
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on an
    // edge shared by two neighbours lies in just one of them.
    const Case cases[] = {
        { QPointF(0, 0), true },
        { QPointF(5, 5), true },
        { QPointF(10, 5), false },
        { QPointF(5, 10), false },
        { QPointF(9.999, 9.999), true },
        { QPointF(-0.001, 5), false },
        { QPointF(notANumber, 5), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x());
        EXPECT_EQ(containsPoint(rect, c.point), c.inside);
    }
    EXPECT_TRUE(containsPoint(QRectF(10, 10, -10, -10), QPointF(0, 0))) << "standardized first";
    // With minimum and maximum equal, the half-open range has no points, not even its own origin.
    EXPECT_FALSE(containsPoint(QRectF(0, 0, 0, 0), QPointF(0, 0)));
    EXPECT_FALSE(containsPoint(nullRect(), QPointF(0, 0)));
}

TEST(Geometry, ContainsRect)
{
    struct Case {
        const char* name;
        QRectF outer;
        QRectF inner;
        bool contained;
    };
    const QRectF outer(-750, -500, 1500, 1000);
    // Unlike the test for points, maximum edges count as inside. The outer rectangle ends at -750
    // + 1500 = 750 and -500 + 1000 = 500, so a zero rectangle at (750, 500) is contained and one
    // at x = 751 is not. A null inner rectangle is contained, but a NaN one is not.
    const Case cases[] = {
        { "inside", outer, QRectF(0, 0, 10, 10), true },
        { "equal edges", outer, outer, true },
        { "zero rectangle at the origin", outer, QRectF(0, 0, 0, 0), true },
        { "zero rectangle on the maximum corner", outer, QRectF(750, 500, 0, 0), true },
        { "zero rectangle outside", outer, QRectF(751, 0, 0, 0), false },
        { "reaching over an edge", outer, QRectF(700, 0, 100, 10), false },
        { "negative size standing inside", outer, QRectF(10, 10, -5, -5), true },
        { "null inside anything", outer, nullRect(), true },
        { "nothing inside null", nullRect(), QRectF(0, 0, 0, 0), false },
        { "NaN inner", outer, QRectF(notANumber, 0, 1, 1), false },
        { "NaN outer", QRectF(notANumber, 0, 1, 1), QRectF(0, 0, 0, 0), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(containsRect(c.outer, c.inner), c.contained);
    }
}

TEST(Geometry, UnionAndIntersection)
{
    struct Case {
        const char* name;
        QRectF a;
        QRectF b;
        QRectF unitedRect;
        QRectF shared;
        bool intersects;
        bool sharesArea;
    };
    // Touching edges intersect in a rectangle 0 wide and 10 high: that counts as intersecting, but
    // not as sharing area. A zero-sized rectangle still widens a union, stretching it to (20, 30),
    // while null adds nothing.
    const Case cases[] = {
        { "overlapping", QRectF(0, 0, 10, 10), QRectF(5, 5, 10, 10), QRectF(0, 0, 15, 15), QRectF(5, 5, 5, 5), true,
            true },
        { "separate", QRectF(0, 0, 10, 10), QRectF(20, 0, 5, 5), QRectF(0, 0, 25, 10), nullRect(), false, false },
        { "touching edges", QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10), QRectF(0, 0, 20, 10),
            QRectF(10, 0, 0, 10), true, false },
        { "zero-sized inside", QRectF(0, 0, 10, 10), QRectF(3, 3, 0, 0), QRectF(0, 0, 10, 10), QRectF(3, 3, 0, 0),
            true, false },
        { "a separate zero-sized one still widens the union", QRectF(0, 0, 10, 10), QRectF(20, 30, 0, 0),
            QRectF(0, 0, 20, 30), nullRect(), false, false },
        { "null is the identity", QRectF(1, 2, 3, 4), nullRect(), QRectF(1, 2, 3, 4), nullRect(), false, false },
        { "NaN behaves as null", QRectF(1, 2, 3, 4), QRectF(notANumber, notANumber, 5, 5), QRectF(1, 2, 3, 4), nullRect(), false,
            false },
        { "negative sizes", QRectF(10, 10, -10, -10), QRectF(5, 5, 10, 10), QRectF(0, 0, 15, 15),
            QRectF(5, 5, 5, 5), true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameRect(united(c.a, c.b), c.unitedRect);
        // Each operation must give the same result with its arguments swapped. This matters most
        // for the null and NaN rows, where only b is the odd one.
        expectSameRect(united(c.b, c.a), c.unitedRect);
        expectSameRect(intersection(c.a, c.b), c.shared);
        EXPECT_EQ(intersectsRect(c.a, c.b), c.intersects);
        EXPECT_EQ(intersectsRect(c.b, c.a), c.intersects);
        EXPECT_EQ(intersectsWithArea(c.a, c.b), c.sharesArea);
        EXPECT_EQ(intersectsWithArea(c.b, c.a), c.sharesArea);
    }
    EXPECT_TRUE(isNull(united(nullRect(), nullRect())));
    EXPECT_FALSE(intersectsWithArea(QRectF(0, 0, infinity, infinity), QRectF(0, 0, notANumber, 1)));
}

TEST(Geometry, InsetOffsetAndIntegral)
{
    struct Case {
        const char* name;
        QRectF rect;
        double dx;
        double dy;
        QRectF expected;
    };
    // Both sides move, so the size changes by twice the inset: 100 - 2 * 50 leaves width 0, still
    // a rectangle, while 100 - 2 * 51 is negative and gives null. Negative insets grow it, so 0 +
    // 2 * 500 = 1000.
    const Case cases[] = {
        { "inwards", QRectF(0, 0, 100, 50), 10, 5, QRectF(10, 5, 80, 40) },
        { "outwards", QRectF(0, 0, 0, 0), -500, -400, QRectF(-500, -400, 1000, 800) },
        { "to nothing wide", QRectF(0, 0, 100, 50), 50, 0, QRectF(50, 0, 0, 50) },
        { "past nothing", QRectF(0, 0, 100, 50), 51, 0, nullRect() },
        { "standardized first", QRectF(100, 50, -100, -50), 10, 5, QRectF(10, 5, 80, 40) },
        { "null stays null", nullRect(), -10, -10, nullRect() },
        { "NaN inset", QRectF(0, 0, 10, 10), notANumber, 0, nullRect() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameRect(insetBy(c.rect, c.dx, c.dy), c.expected);
    }

    expectSameRect(offsetBy(QRectF(1, 2, 3, 4), 10, -10), QRectF(11, -8, 3, 4));
    // Edges are rounded outwards, not the size: x runs from 0.5 to 1.7 and becomes 0 to 2, y from
    // -0.5 to 0.5 and becomes -1 to 1.
    expectSameRect(integral(QRectF(0.5, -0.5, 1.2, 1.0)), QRectF(0, -1, 2, 2));
    // Standardized first to 1.5 to 2.5 on both axes, then widened to 1 to 3.
    expectSameRect(integral(QRectF(2.5, 2.5, -1, -1)), QRectF(1, 1, 2, 2));
    EXPECT_TRUE(isNull(integral(nullRect())));
    // Half the size is taken from the centre: 100 - 20 = 80 and 50 - 10 = 40.
    expectSameRect(frameCentered(QPointF(100, 50), QSizeF(40, 20)), QRectF(80, 40, 40, 20));
}

TEST(Geometry, TextFormOfNumbersAndPoints)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers keep a ".0" and negative zero keeps its sign. Digits are as many as are needed
    // to read the same double back, hence the long form of 0.1 + 0.2. The table has exponents at
    // 1e16 and at 0.00001, written with at least two digits, while 0.0001 stays in plain form.
    const Case cases[] = {
        { 0, "0.0" },
        { -0.0, "-0.0" },
        { 340, "340.0" },
        { 45.5, "45.5" },
        { -0.1, "-0.1" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { 123456789012, "123456789012.0" },
        { 1e16, "1e+16" },
        { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },
        { notANumber, "nan" },
        { infinity, "inf" },
        { -infinity, "-inf" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.value), QString::fromLatin1(c.text)) << c.text;
    // Each coordinate follows the number rules above, so 120 gains its ".0" here too.
    EXPECT_EQ(describe(QPointF(120, 45.5)), QStringLiteral("(120.0, 45.5)"));
}
