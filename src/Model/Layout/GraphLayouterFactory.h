#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Layout/GraphLayouter.h"
#include "Model/Layout/LayoutOptions.h"

#include <memory>

namespace kiteline {

// The layouter for a tree's effective layout options, holding a copy of `graph`: horizontal or
// vertical by layout type with that type's spacing, ascending, descending or balanced by direction,
// and manual when the options are manual and the layout is not forced.
std::unique_ptr<GraphLayouter> makeLayouter(const LayoutOptions& options, const Graph& graph, bool forceLayout);

}
