#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

namespace kiteline {

// The node's whole look becomes its level's current default; the theme as built (`defaults`) and
// every node stay as they are until a node is made or reset.
void NodeStyleInspector::setNodeStyleAsDefault()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const QList<Node> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    const Node& node = selected.first();
    ProjectStyle style = doc->project().projectStyle;
    switch (doc->project().graph.nodeType(node)) {
    case NodeType::root:
        style.current.rootNodeStyle = node.style;
        style.current.rootNodeShape = node.shape;
        break;
    case NodeType::main:
        style.current.mainNodeStyle = node.style;
        style.current.mainNodeShape = node.shape;
        break;
    case NodeType::sub:
        style.current.subNodeStyle = node.style;
        style.current.subNodeShape = node.shape;
        break;
    }
    doc->beginEditingSession(QStringLiteral("Set Node Style As Default"));
    doc->setProjectStyle(style);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

}
