#pragma once

#include "KLDocument/KLDocument.h"
#include "Model/Graph/Graph.h"
#include "Model/Project/KLProject.h"

#include <QMap>

#include <cstdint>
#include <memory>

namespace kiteline {

// Fills `project` with a balanced tree of `count` nodes: one root, ten main nodes, up to ten
// children below each node, with titles, notes and the level styles of the theme.
inline void fillWithBalancedTree(KLProject& project, int count)
{
    QList<Node> nodes;
    nodes.reserve(count);
    nodes.append(Node(QStringLiteral("Root"), project.levelStyle(NodeType::root), QPointF(0, 0), QSizeF(128, 48)));
    for (int i = 1; i < count; ++i) {
        Node& parent = nodes[(i - 1) / 10];
        Node child(QStringLiteral("Node %1").arg(i),
            project.levelStyle(parent.parentUID ? NodeType::sub : NodeType::main), QPointF(i * 10.0, i * 5.0),
            QSizeF(98, 38));
        child.parentUID = parent.uid;
        child.note = QStringLiteral("A note of node %1").arg(i);
        parent.childrenUIDs.append(child.uid);
        nodes.append(child);
    }
    project.graph.insertNodes(nodes);
}

// The graph of such a tree in a default project.
inline Graph balancedTreeGraph(int count)
{
    KLProject project;
    fillWithBalancedTree(project, count);
    return project.graph;
}

// A fixed pseudo-random sequence, so every run lays out the same trees.
class Sequence
{
public:
    explicit Sequence(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next(std::uint64_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (m_state >> 33) % bound;
    }

private:
    std::uint64_t m_state;
};

enum class TreeShape { wide, deep };

// One tree of `count` nodes with ids 1..count, sizes between 40 x 20 and 240 x 80. Wide trees give
// every node 4 to 12 children level by level (a handful of levels); deep trees hang each node under
// one of the last few nodes, which makes branches thousands of levels deep.
inline Graph generatedTree(int count, TreeShape shape)
{
    Sequence sequence(std::uint64_t(count) * 31 + (shape == TreeShape::deep ? 7 : 3));
    QList<Node> nodes;
    nodes.reserve(count);
    auto addNode = [&](std::optional<NodeID> parent) {
        Node node(NodeID(nodes.size() + 1), parent, NodeStyle());
        node.size = QSizeF(40.0 + double(sequence.next(200)), 20.0 + double(sequence.next(60)));
        node.shape = sequence.next(3) == 0 ? NodeShape::underline : NodeShape::roundedRect;
        node.horizontalAffinity = sequence.next(2) == 0 ? HorizontalAffinity::left : HorizontalAffinity::right;
        node.verticalAffinity = sequence.next(2) == 0 ? VerticalAffinity::above : VerticalAffinity::below;
        node.createdTimestamp = 1.0;
        if (parent)
            nodes[qsizetype(*parent - 1)].childrenUIDs.append(node.uid);
        nodes.append(node);
    };
    addNode(std::nullopt);
    if (shape == TreeShape::wide) {
        for (qsizetype parent = 0; nodes.size() < count; ++parent) {
            const int children = 4 + int(sequence.next(9));
            for (int i = 0; i < children && nodes.size() < count; ++i)
                addNode(NodeID(parent + 1));
        }
    } else {
        while (nodes.size() < count) {
            const qsizetype recent = std::min<qsizetype>(nodes.size(), 4);
            addNode(NodeID(nodes.size() - qsizetype(sequence.next(std::uint64_t(recent)))));
        }
    }
    return Graph(nodes);
}

inline constexpr int documentMapFanOut = 6;

struct DocumentMap {
    std::unique_ptr<KLDocument> document;
    Node root;
    Node mainNode; // one of the root's children: its subtree is about a sixth of the map
    Node parent;   // two levels below the root: where the new child goes
};

// A document holding one tree filled breadth first, every node with up to six children, at rough
// positions (not laid out), made once per size.
inline DocumentMap& documentMapOf(int size)
{
    static QMap<int, DocumentMap*> maps;
    if (DocumentMap* existing = maps.value(size))
        return *existing;
    auto* map = new DocumentMap { std::make_unique<KLDocument>(), {}, {}, {} };
    KLProject project = map->document->project();
    const NodeStyle style = project.levelStyle(NodeType::sub);
    QList<Node> nodes;
    nodes.reserve(size);
    nodes.append(Node(QStringLiteral("Root"), style, QPointF(0, 0), QSizeF(128, 48)));
    for (qsizetype next = 0; nodes.size() < size; ++next) {
        for (int i = 0; i < documentMapFanOut && nodes.size() < size; ++i) {
            Node child(QStringLiteral("Node %1").arg(nodes.size()), style, QPointF(next * 3.0, i * 40.0),
                QSizeF(98, 38));
            child.parentUID = nodes[next].uid;
            nodes[next].childrenUIDs.append(child.uid);
            nodes.append(child);
        }
    }
    project.graph = Graph(nodes);
    map->document->setProject(project);
    map->root = nodes[0];
    map->mainNode = nodes[1];
    map->parent = *project.graph.node(nodes[1].childrenUIDs.first());
    maps.insert(size, map);
    return *map;
}

inline constexpr int crowdedMapCount = 10'000;
inline constexpr int crowdedMapMainTopics = 5;
// The window the crowded map's nodes are stored inside, in canvas coordinates.
inline const QRectF crowdedMapView(0, 0, 1200, 720);

// A map as written by another program: a root, five main topics sharing the other 9,994 nodes as
// their children (about 2,000 each), every node stored at a position inside one window's view and
// none of them laid out. The main topics sit near the view's corners and edges, so the branches
// out of each fan across the whole view. The base layout stays automatic, as such maps come.
inline KLProject crowdedProject()
{
    KLProject project;
    Sequence sequence(39);
    const QPointF middle = crowdedMapView.center();
    QList<Node> nodes;
    nodes.reserve(crowdedMapCount);
    nodes.append(Node(QStringLiteral("Root"), project.levelStyle(NodeType::root), middle, QSizeF(128, 48)));
    const QPointF mainPlaces[crowdedMapMainTopics] = { { 80, 60 }, { 1120, 60 }, { 80, 660 }, { 1120, 660 },
        { 600, 40 } };
    for (const QPointF place : mainPlaces) {
        Node main(QStringLiteral("Main topic %1").arg(nodes.size()), project.levelStyle(NodeType::main), place,
            QSizeF(110, 40));
        main.parentUID = nodes[0].uid;
        nodes[0].childrenUIDs.append(main.uid);
        nodes.append(main);
    }
    const NodeStyle sub = project.levelStyle(NodeType::sub);
    for (int i = 0; nodes.size() < crowdedMapCount; ++i) {
        Node& main = nodes[1 + i % crowdedMapMainTopics];
        const QPointF place(crowdedMapView.left() + 50.0 + double(sequence.next(1100)),
            crowdedMapView.top() + 20.0 + double(sequence.next(680)));
        Node child(QStringLiteral("Subtopic %1").arg(nodes.size()), sub, place, QSizeF(98, 38));
        child.parentUID = main.uid;
        main.childrenUIDs.append(child.uid);
        nodes.append(child);
    }
    project.graph.insertNodes(nodes);
    return project;
}

}
