// test-label: canvas
#include "Platform/Layers/TangentArc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiteline {
namespace {

TEST(TangentArc, RoundsACornerBetweenTheTwoLines)
{
    struct Case {
        QPointF start;
        QPointF corner;
        QPointF next;
        double radius;
        QPointF end;      // where the path ends, on the second line
        QPointF onArc;    // a point the rounded corner passes through
    };
    const double d = 10.0 - 10.0 / std::sqrt(2.0);
    const Case cases[] = {
        // A right angle turning down, and one turning up.
        { { 0, 0 }, { 100, 0 }, { 100, 100 }, 10, { 100, 10 }, { 100 - d, d } },
        { { 0, 50 }, { 50, 50 }, { 50, 0 }, 4, { 50, 46 }, { 50 - 4 + 4 / std::sqrt(2.0), 50 - 4 + 4 / std::sqrt(2.0) } },
        // The elbow of an angular branch going left.
        { { 200, 0 }, { 150, 0 }, { 150, 40 }, 4, { 150, 4 }, { 154 - 4 / std::sqrt(2.0), 4 - 4 / std::sqrt(2.0) } },
    };
    for (const Case& c : cases) {
        QPainterPath path;
        path.moveTo(c.start);
        addArcToPoint(path, c.corner, c.next, c.radius);
        EXPECT_NEAR(path.currentPosition().x(), c.end.x(), 1e-9);
        EXPECT_NEAR(path.currentPosition().y(), c.end.y(), 1e-9);
        // The arc lies inside the corner and comes within a hair of the point at its middle.
        double nearest = 1e9;
        for (int i = 0; i <= 1000; ++i) {
            const QPointF p = path.pointAtPercent(i / 1000.0);
            nearest = std::min(nearest, std::hypot(p.x() - c.onArc.x(), p.y() - c.onArc.y()));
        }
        EXPECT_LT(nearest, 0.05);
    }
}

TEST(TangentArc, NoRadiusOrALineThroughThePointsGoesStraightToTheCorner)
{
    for (const auto& [corner, next, radius] : { std::tuple { QPointF(10, 0), QPointF(10, 10), 0.0 },
             std::tuple { QPointF(10, 0), QPointF(20, 0), 4.0 }, std::tuple { QPointF(0, 0), QPointF(5, 5), 4.0 } }) {
        QPainterPath path;
        path.moveTo(0, 0);
        addArcToPoint(path, corner, next, radius);
        EXPECT_EQ(path.currentPosition(), corner);
    }
}

}
}
