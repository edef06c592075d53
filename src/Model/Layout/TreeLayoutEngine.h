#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Layout/LaidOutTree.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

// The computation behind both tree layouters. They run the same steps with x and y exchanged;
// Axes holds what differs between them.
namespace kiteline::treelayout {

enum class Direction { ascending, descending };

struct Axes
{
    // Horizontal layouter: children beside their parent along x, siblings lined up along y.
    bool depthAlongX;
    double horizontalDistance;
    double verticalDistance;

    double depthDistance() const { return depthAlongX ? horizontalDistance : verticalDistance; }
    double siblingDistance() const { return depthAlongX ? verticalDistance : horizontalDistance; }
    double depth(QPointF point) const { return depthAlongX ? point.x() : point.y(); }
    double sibling(QPointF point) const { return depthAlongX ? point.y() : point.x(); }
    double depthSize(QSizeF size) const { return depthAlongX ? size.width() : size.height(); }
    double siblingSize(QSizeF size) const { return depthAlongX ? size.height() : size.width(); }
    QPointF point(double depth, double sibling) const
    {
        return depthAlongX ? QPointF(depth, sibling) : QPointF(sibling, depth);
    }
    // left for the horizontal layouter, above for the vertical one.
    bool onDescendingSide(const Node& node) const;
    Node withSide(const Node& node, bool descending) const;
};

// Records by id from a graph, some of them replaced by records of the caller's.
class RecordSource
{
public:
    explicit RecordSource(const Graph& graph, const QHash<NodeID, Node>* replacements = nullptr)
        : m_graph(graph)
        , m_replacements(replacements)
    {
    }
    const Node* find(NodeID uid) const;
    const Graph& graph() const { return m_graph; }
    const QHash<NodeID, Node>* replacements() const { return m_replacements; }

private:
    const Graph& m_graph;
    const QHash<NodeID, Node>* m_replacements;
};

// Shape underline with a visible border and a parent: the node is drawn as a line under its title.
inline bool isDrawnAsUnderline(const Node& node)
{
    return node.shape == NodeShape::underline && node.style.borderWidth != StrokeThickness::invisible
        && node.parentUID.has_value();
}

// The subtree of the record the source holds under start's uid, laid out to one side.
LaidOutTree layoutDirectional(const Node& start, const RecordSource& source, Direction direction, const Axes& axes);
// The start node as passed, then both sides of its tree, each laid out directionally.
LaidOutTree layoutBalanced(const Node& start, const RecordSource& source, const Axes& axes);
// The stored record of start, then the descendants through start's own children, unchanged.
LaidOutTree unchangedSubtree(const Node& start, const Graph& graph);
QList<Node> balanceChildren(const Node& node, const Graph& graph, const Axes& axes);
// `direction` empty means the balanced rules.
QPointF positionForNewChild(
    const Node& parent, const Node& child, const Graph& graph, const Axes& axes, std::optional<Direction> direction);

// How a layouter places new children: its axes, and its direction (none for the balanced rules).
struct NewChildRules
{
    Axes axes;
    std::optional<Direction> direction;
};

// The two siblings a new child is placed against, kept as siblings are appended to a list: the
// first of the lowest and the last of the highest along the siblings' axis in list order, where a
// stable sort would put them, by their coordinate and half their size along it. A coordinate that
// is no number orders nothing: then only a sort of the whole list can tell, and `ordered` is false.
struct SiblingExtremes
{
    qsizetype count = 0;
    bool ordered = true;
    double lowest = 0.0;
    double lowestHalf = 0.0;
    double highest = 0.0;
    double highestHalf = 0.0;

    void add(const Node& sibling, const Axes& axes);
};

// What placing a new child reads of its parent's children, kept while children are appended one
// after the other: all of them, and those on each side.
struct NewChildSiblings
{
    SiblingExtremes all;
    SiblingExtremes descendingSide;
    SiblingExtremes ascendingSide;

    void add(const Node& child, const Axes& axes);
    bool ordered() const { return all.ordered; }
};

// positionForNewChild for a child of `parent` (its stored record, whose grandparent is passed) when
// `siblings` holds the parent's other children in list order, without walking them. Only when
// `siblings` is ordered; the child need not be stored.
QPointF positionForNewChild(const Node& parent, const Node* grandparent, QSizeF childSize,
    const NewChildSiblings& siblings, const NewChildRules& rules);

// The two passes that finish the horizontal layouter's directional layout, on a whole graph.
void offsetUnderlineNodes(Graph& graph, double distance);
void separateSiblingSubtrees(const Node& node, Graph& graph, double verticalDistance);

}
