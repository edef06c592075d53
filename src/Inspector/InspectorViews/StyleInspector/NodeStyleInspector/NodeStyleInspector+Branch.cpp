/*
 * Applies the branch style and thickness picked in the inspector to the selected nodes, as the
 * border actions do, but on branchStyle and branchWidth. A pick is first turned into a StrokeStyle
 * or StrokeThickness; only a value that converts reaches runNodeStyleEdit, which changes all
 * selected nodes as one undo step.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Widgets/ActionSlider.h"

namespace kiteline {

void NodeStyleInspector::applyBranchStyle()
{
    if (!document())
        return;
    const QString identifier = branchStyleSegment->selectedItem().identifier;
    StrokeStyle style = StrokeStyle::solid;
    // The catch returns instead of going on with the solid default, since otherwise an unknown
    // identifier would overwrite the nodes' branch style with solid.
    try {
        style = strokeStyleFromString(identifier);
    } catch (const MessageError&) {
        KL_LOG("applyBranchStyle()", QStringLiteral("cant apply branch style with identifier ") + identifier);
        return;
    }
    runNodeStyleEdit(QStringLiteral("Change Branch Style"), ProjectUpdateOperation::nodeSetBranchStyle,
        [style](Node& node) { node.style.branchStyle = style; });
}

// The branch minimum never hides a branch: thinnest, where the border minimum is invisible.
void NodeStyleInspector::minBranchThicknessAction() { applyBranchThickness(rawValue(StrokeThickness::thinnest)); }

void NodeStyleInspector::maxBranchThicknessAction() { applyBranchThickness(rawValue(StrokeThickness::thickest)); }

void NodeStyleInspector::branchThicknessSelectorAction()
{
    if (!document())
        return;
    applyBranchThickness(branchThicknessSlider->value());
}

void NodeStyleInspector::applyBranchThickness(qint64 thicknessRawValue)
{
    const std::optional<StrokeThickness> thickness = strokeThicknessFromRawValue(thicknessRawValue);
    // A raw number without a matching step ends here, before an undo step is made.
    if (!thickness)
        return;
    runNodeStyleEdit(QStringLiteral("Change Branch Thickness"), ProjectUpdateOperation::nodeSetBranchWidth,
        [thickness](Node& node) { node.style.branchWidth = *thickness; });
}

}
