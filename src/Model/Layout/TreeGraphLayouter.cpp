/*
 * Adapts the horizontal and vertical layouters to the one engine in treelayout. Each call packs
 * the distances into Axes, turns the subtype into a direction where one is needed, and leaves the
 * arithmetic to the engine. The work is done on placements; the methods that return a list of
 * nodes copy the records out at the end.
 */
#include "Model/Layout/TreeGraphLayouter.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/TreeLayoutEngine.h"
#include "Model/Layout/VerticalGraphLayouter.h"

namespace kiteline {

// directionOf and isBalanced compare with 1 and 2 for both enumerations, so a reordered subtype
// has to stop the build instead of turning a layout round.
static_assert(int(HorizontalLayoutSubtype::rightToLeft) == 1 && int(HorizontalLayoutSubtype::balanced) == 2);
static_assert(int(VerticalLayoutSubtype::bottomUp) == 1 && int(VerticalLayoutSubtype::balanced) == 2);

namespace {

template <typename Layouter>
treelayout::Axes axesOf(const Layouter& layouter, bool depthAlongX)
{
    return { depthAlongX, layouter.horizontalDistanceBetweenNodes, layouter.verticalDistanceBetweenNodes };
}

// Everything but 1 counts as ascending, balanced (2) included, so callers that treat balanced
// apart test isBalanced first.
template <typename Subtype>
treelayout::Direction directionOf(Subtype subtype)
{
    return subtype == Subtype(1) ? treelayout::Direction::descending : treelayout::Direction::ascending;
}

template <typename Subtype>
bool isBalanced(Subtype subtype)
{
    return subtype == Subtype(2);
}

}

template <typename Subtype, bool depthAlongX>
TreeGraphLayouter<Subtype, depthAlongX>::TreeGraphLayouter(const Graph& graph, double horizontalDistanceBetweenNodes,
    LayoutSubtype subtype, bool isManual, double verticalDistanceBetweenNodes)
    : graph(graph)
    , horizontalDistanceBetweenNodes(horizontalDistanceBetweenNodes)
    , subtype(subtype)
    , isManual(isManual)
    , verticalDistanceBetweenNodes(verticalDistanceBetweenNodes)
{
}

template <typename Subtype, bool depthAlongX>
QList<Node> TreeGraphLayouter<Subtype, depthAlongX>::layoutTree(const Node& start) const
{
    return layoutTreePlacements(start).records();
}

template <typename Subtype, bool depthAlongX>
LaidOutTree TreeGraphLayouter<Subtype, depthAlongX>::layoutTreePlacements(const Node& start) const
{
    const treelayout::Axes axes = axesOf(*this, depthAlongX);
    // Manual wins over the subtype: the subtree is still walked, but every centre stays and no
    // creation times are filled in.
    if (isManual)
        return treelayout::unchangedSubtree(start, graph);
    if (isBalanced(subtype))
        return treelayout::layoutBalanced(start, treelayout::RecordSource(graph), axes);
    // Only start's uid counts here: the engine reads the stored record and returns an empty layout
    // when the graph has none.
    return treelayout::layoutDirectional(start, treelayout::RecordSource(graph), directionOf(subtype), axes);
}

// Runs a balanced layout whatever isManual and subtype say. Of five children found in the graph,
// (5 + 1) / 2 = 3 go to the descending side and two to the other.
template <typename Subtype, bool depthAlongX>
QList<Node> TreeGraphLayouter<Subtype, depthAlongX>::balanceChildren(const Node& node) const
{
    return treelayout::balanceChildren(node, graph, axesOf(*this, depthAlongX));
}

template <typename Subtype, bool depthAlongX>
QPointF TreeGraphLayouter<Subtype, depthAlongX>::positionForNewChild(const Node& parent, const Node& child) const
{
    const treelayout::NewChildRules rules = newChildRules();
    return treelayout::positionForNewChild(parent, child, graph, rules.axes, rules.direction);
}

template <typename Subtype, bool depthAlongX>
treelayout::NewChildRules TreeGraphLayouter<Subtype, depthAlongX>::newChildRules() const
{
    // Stays empty for balanced: a root's new child then goes to the side with fewer children,
    // ascending on a tie.
    std::optional<treelayout::Direction> direction;
    if (!isBalanced(subtype))
        direction = directionOf(subtype);
    return { axesOf(*this, depthAlongX), direction };
}

// The parameter hides the member graph, so records come from the graph passed in and only the
// distances from this layouter.
template <typename Subtype, bool depthAlongX>
QList<Node> TreeGraphLayouter<Subtype, depthAlongX>::layoutBalanced(const Node& start, const Graph& graph) const
{
    return treelayout::layoutBalanced(start, treelayout::RecordSource(graph), axesOf(*this, depthAlongX)).records();
}

template <typename Subtype, bool depthAlongX>
QList<Node> TreeGraphLayouter<Subtype, depthAlongX>::layoutDirectional(
    const Node& start, const Graph& graph, LayoutSubtype direction) const
{
    return treelayout::layoutDirectional(
        start, treelayout::RecordSource(graph), directionOf(direction), axesOf(*this, depthAlongX))
        .records();
}

// The member definitions are visible only here, so another combination of subtype and axis needs
// its own line to link.
template class TreeGraphLayouter<HorizontalLayoutSubtype, true>;
template class TreeGraphLayouter<VerticalLayoutSubtype, false>;

}
