#pragma once

#include "Model/Graph/Node.h"

#include <QList>
#include <QString>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace kiteline::collisionmaps {

inline Node box(NodeID uid, double x, double y, double width, double height)
{
    Node node(uid, std::nullopt, NodeStyle());
    node.title = QStringLiteral("node %1").arg(uid);
    node.center = QPointF(x, y);
    node.size = QSizeF(width, height);
    return node;
}

// A crowded grid: every node overlaps its neighbours.
inline QList<Node> crowdedGrid()
{
    QList<Node> nodes;
    for (int i = 0; i < 48; ++i)
        nodes.append(box(i + 1, (i % 8) * 70.0, (i / 8) * 25.0, 60.0 + (i * 37) % 80, 24.0 + (i * 13) % 20));
    return nodes;
}

// A tidy grid whose outlines nearly touch, and copies of a few of its nodes laid over them a little
// to the side, as a duplicate lands.
inline QList<Node> freshCopies()
{
    QList<Node> nodes;
    for (int i = 0; i < 35; ++i)
        nodes.append(box(i + 1, (i % 7) * 130.0, (i / 7) * 60.0, 90.0 + (i * 17) % 30, 30.0 + (i * 7) % 10));
    for (int i = 0; i < 12; ++i) {
        const Node& original = nodes[(i * 5) % 35];
        nodes.append(box(100 + i, original.center.x() + 30.0, original.center.y() + 20.0, original.size.width(),
            original.size.height()));
    }
    return nodes;
}

// Equal centres, frames the resolver leaves where they are, ids out of order and one given twice.
inline QList<Node> coincidentAndDamaged()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return { box(9, 0, 0, 80, 30), box(3, 0, 0, 80, 30), box(5, 0, 0, 60, 20), box(7, 10, 5, 80, 30),
        box(2, nan, 0, 80, 30), box(4, 40, 10, 0, 30), box(6, 20, 0, 80, 30), box(3, 500, 500, 80, 30),
        box(1, -30, -5, 100, 40), box(8, std::numeric_limits<double>::infinity(), 3, 10, 10) };
}

// Sizes and places from a fixed sequence.
inline QList<Node> scattered()
{
    std::mt19937 random(40);
    QList<Node> nodes;
    for (int i = 0; i < 40; ++i) {
        const double x = double(random() % 4000) / 10.0;
        const double y = double(random() % 3000) / 10.0;
        const double width = 40.0 + double(random() % 1600) / 10.0;
        const double height = 20.0 + double(random() % 400) / 10.0;
        nodes.append(box(i + 1, x, y, width, height));
    }
    return nodes;
}

struct Map {
    const char* name;
    QList<Node> nodes;
};

inline std::vector<Map> maps()
{
    return { { "crowded-grid", crowdedGrid() }, { "fresh-copies", freshCopies() },
        { "coincident-and-damaged", coincidentAndDamaged() }, { "scattered", scattered() } };
}

}
