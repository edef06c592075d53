#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

namespace kiteline {

// No comparison with what the nodes have and no check that any is selected: every user action is
// one undo step, as the user sees it in the Edit menu.
void NodeStyleInspector::runNodeStyleEdit(const QString& label, ProjectUpdateOperation operation,
    const std::function<void(Node&)>& change, Relayout relayout)
{
    KLDocument* doc = document();
    if (!doc)
        return;
    QList<Node> nodes = selectedNodes();
    for (Node& node : nodes)
        change(node);
    doc->beginEditingSession(label);
    doc->updateNodes(nodes, operation, false);
    if (relayout == Relayout::selectedTrees)
        doc->autolayoutSelectedNodes(false);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

}
