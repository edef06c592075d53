#include "KLDocument/KLDocument.h"

namespace kiteline {

std::optional<Node> KLDocument::createParentNode(const Node& node, const QString& title)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("createParentNode(for:title:)"));
    KLProject& project = m_project;
    // The insertion stores the record it is given; one the graph does not hold would be revived.
    if (!project.graph.nodePointer(node.uid))
        return std::nullopt;

    std::optional<Node> inserted;
    if (!node.parentUID) {
        inserted = project.createParentNodeForRoot(node, title, node.center, node.size);
    } else {
        const std::optional<Node> parent = project.graph.node(*node.parentUID);
        if (!parent)
            return std::nullopt;
        inserted = project.insertParentNode(*parent, node, title, node.center, node.size);
    }
    if (!inserted)
        return std::nullopt;

    // The shift follows the base options even when the tree's root has options of its own.
    const auto shiftLayouter = layouter(project.baseLayoutOptions, false);
    const QPointF offset = shiftLayouter->positionForNewChild(*inserted, node) - node.center;
    QList<Node> moved;
    if (const std::optional<Node> current = project.graph.node(node.uid))
        moved = project.graph.subtree(*current);
    for (Node& member : moved)
        member.center += offset;
    updateNodes(moved, ProjectUpdateOperation::nodeMove, false);

    const Node beforeLayout = project.graph.node(inserted->uid).value_or(*inserted);
    autolayoutWholeNodeTree(beforeLayout, false);
    const Node result = project.graph.node(inserted->uid).value_or(beforeLayout);
    notifyListeners([result](KLDocumentEventListener& listener) { listener.documentDidAddNodes({ result }); });
    return result;
}

}
