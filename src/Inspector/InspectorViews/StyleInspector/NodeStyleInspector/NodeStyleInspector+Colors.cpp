/*
 * Carries a colour from one of the four wells to the selected nodes. colorWell finds out which
 * well reported and hands applyColor the undo label, the operation and a setter for the matching
 * NodeStyle field; applyColor does the shared work of reading the well, changing copies of the
 * nodes and updating the document.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVColorWell.h"
#include "Platform/Widgets/Popover.h"

namespace kiteline {

void NodeStyleInspector::colorWell(OVColorWell* well, const Color& color, bool isFinal)
{
    // Both arguments go unused because applyColor asks the well itself for its colour and
    // finality.
    Q_UNUSED(color);
    Q_UNUSED(isFinal);
    // The null test keeps a null well from matching a member that is null too.
    if (borderColorWell && well == borderColorWell)
        applyColor(well, QStringLiteral("Change Border Color"), ProjectUpdateOperation::nodeSetBorderColor,
            [](NodeStyle& style, const Color& c) { style.borderColor = c; });
    if (fillColorWell && well == fillColorWell)
        applyColor(well, QStringLiteral("Change Fill Color"), ProjectUpdateOperation::nodeSetFillColor,
            [](NodeStyle& style, const Color& c) { style.fillColor = c; });
    if (branchColorWell && well == branchColorWell)
        applyColor(well, QStringLiteral("Change Branch Color"), ProjectUpdateOperation::nodeSetBranchColor,
            [](NodeStyle& style, const Color& c) { style.branchColor = c; });
    if (fontColorWell && well == fontColorWell)
        applyColor(well, QStringLiteral("Change Text Color"), ProjectUpdateOperation::nodeSetTextColor,
            [](NodeStyle& style, const Color& c) { style.textColor = c; });
}

// Every colour reaches the nodes and the canvas at once; only a final one commits, so a whole
// drag in the colour panel is one undo step back to the colour before it.
void NodeStyleInspector::applyColor(OVColorWell* well, const QString& label, ProjectUpdateOperation operation,
    const std::function<void(NodeStyle&, const Color&)>& set)
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const Color color = well->selectedColor();
    const bool isFinal = well->selectedColorIsFinalColor();
    QList<Node> nodes = selectedNodes();
    for (Node& node : nodes)
        set(node.style, color);
    // The session must be open before updateNodes, so that the change belongs to the undo step
    // named by label.
    doc->beginEditingSession(label);
    doc->updateNodes(nodes, operation, true);
    if (isFinal && doc->isInEditingSession())
        doc->commitEditingSession();
}

}
