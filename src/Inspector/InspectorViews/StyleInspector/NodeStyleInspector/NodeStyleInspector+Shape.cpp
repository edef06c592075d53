#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVIconSegmentControl.h"

#include <QCheckBox>

namespace kiteline {

void NodeStyleInspector::applyNodeShape()
{
    if (!document())
        return;
    // "empty", the answer when no item is selected, gives roundedRect like every unknown name.
    const NodeShape shape = nodeShapeFromName(shapeSegment->selectedItem().identifier);
    runNodeStyleEdit(QStringLiteral("Change Node Shape"), ProjectUpdateOperation::nodeSetShape,
        [shape](Node& node) { node.shape = shape; }, Relayout::selectedTrees);
}

void NodeStyleInspector::toggleShapeInheritance()
{
    if (!document())
        return;
    // The mixed state counts as off.
    const bool inherit = shapeInheritanceChecker->checkState() == Qt::Checked;
    runNodeStyleEdit(QStringLiteral("Change Shape Inheritance"), ProjectUpdateOperation::nodeSetShapeInheritance,
        [inherit](Node& node) { node.childrenShouldInheritShape = inherit; });
}

}
