#pragma once

#include "Model/Layout/TreeGraphLayouter.h"

namespace kiteline {

enum class HorizontalLayoutSubtype { leftToRight, rightToLeft, balanced };

// Trees that grow sideways: children to the right or left of their parent, siblings one below
// the other.
class HorizontalGraphLayouter : public TreeGraphLayouter<HorizontalLayoutSubtype, true>
{
public:
    using TreeGraphLayouter::TreeGraphLayouter;

    // Moves every underlined node with a parent and a visible border up by half its height less
    // `distance`, so its bottom edge lies on the line its centre was on.
    static void offsetUnderlineNodes(Graph& graph, double distance);
    // Below `node`, pushes each child's subtree down, in whole points, until its box lies at least
    // verticalDistanceBetweenNodes below the box of the child before it; deeper levels first.
    void separateSiblingSubtrees(const Node& node, Graph& graph) const;
};

}
