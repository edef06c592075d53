#include "EditorWindow/GraphView/GraphView/GraphView.h"

namespace kiteline {

// Node and branch layers follow the graph here; a canvas without them shows background and grid.
void GraphView::syncBranchLayers() { }
void GraphView::syncNodeLayers() { }
void GraphView::updateNodeLayerFrames(bool resetDragState) { Q_UNUSED(resetDragState); }
void GraphView::updateBranchLayerGeometry() { }

}
