/*
 * Creates a child node in steps: the project stores the new record, this code gives it a centre
 * and sides, and then, where position decides the order, the parent's list of children is sorted.
 * A full tree layout and a message to listeners follow on request. Records are copies, so each
 * step writes its change back to the graph and later ones read it from there.
 */
#include "KLDocument/KLDocument.h"
#include "KLDocument/KLDocument+ChildPlacement.h"

#include <algorithm>

namespace kiteline {

using childplacement::setAffinities;
using childplacement::sortByPosition;

void childplacement::setAffinities(Node& node, QPointF parentCenter)
{
    // Equal coordinates count as right and below: with the parent at (100, 50), a child at (100,
    // 40) gets right and above.
    node.horizontalAffinity = node.center.x() >= parentCenter.x() ? HorizontalAffinity::right : HorizontalAffinity::left;
    node.verticalAffinity = node.center.y() >= parentCenter.y() ? VerticalAffinity::below : VerticalAffinity::above;
}

void childplacement::sortByPosition(QList<Node>& children, const LayoutOptions& options)
{
    // Siblings of a vertical tree sit side by side and are compared by x, others by y. With
    // descending, y values 10, 30, 20 come out as 30, 20, 10.
    const bool vertical = options.layoutType == LayoutOptions::LayoutType::vertical;
    const bool largestFirst = options.layoutDirection == LayoutOptions::LayoutDirection::descending;
    std::stable_sort(children.begin(), children.end(), [&](const Node& a, const Node& b) {
        const double keyA = vertical ? a.center.x() : a.center.y();
        const double keyB = vertical ? b.center.x() : b.center.y();
        return largestFirst ? keyA > keyB : keyA < keyB;
    });
}

std::optional<Node> KLDocument::createChildNode(
    const Node& parent, const QString& title, std::optional<QPointF> center, bool autolayoutTree, bool notify)
{
    warnIfOutsideEditingSession(
        __FILE__, __LINE__, QStringLiteral("createChildNode(parent:title:center:autolayoutTree:notify:)"));
    KLProject& project = m_project;
    // The project-level creation stores the parent record it is given; a parent the graph does not
    // hold would come back from the dead.
    if (!project.graph.nodePointer(parent.uid))
        return std::nullopt;

    // Without a given centre, (0, 0) only fills the record until the layouter has worked out the
    // real place below.
    const Node created = project.createChildNode(parent, title, center.value_or(QPointF(0, 0)));
    std::optional<Node> child = project.graph.node(created.uid);
    if (!child)
        return std::nullopt;

    // Placement and re-sorting write straight into the graph: no change code, no stamp, no message.
    if (center) {
        const QPointF parentCenter = project.graph.node(parent.uid).value_or(parent).center;
        setAffinities(*child, parentCenter);
    } else {
        const Node root = project.graph.rootNode(parent);
        const auto treeLayouter = layouter(effectiveLayoutOptions(root), false);
        child->center = treeLayouter->positionForNewChild(parent, *child);
        setAffinities(*child, parent.center);
    }
    project.graph.updateNodes({ *child });

    const LayoutOptions options = effectiveLayoutOptions(project.graph.rootNode(*child));
    // Otherwise the new child keeps the place in childrenUIDs that the creation gave it.
    if (options.isManual || center) {
        if (std::optional<Node> currentParent = project.graph.node(parent.uid)) {
            QList<Node> children = project.graph.nodes(currentParent->childrenUIDs);
            sortByPosition(children, options);
            currentParent->childrenUIDs.clear();
            for (const Node& sibling : children)
                currentParent->childrenUIDs.append(sibling.uid);
            project.graph.updateNodes({ *currentParent });
        }
    }

    if (autolayoutTree)
        autolayoutWholeNodeTree(*child, false);

    // Read again because the tree layout may have moved the node since it was written.
    const Node result = project.graph.node(child->uid).value_or(*child);
    if (notify)
        notifyListeners([result](KLDocumentEventListener& listener) { listener.documentDidAddNodes({ result }); });
    return result;
}

}
