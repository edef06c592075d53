/*
 * Writes the border style and thickness chosen in the inspector into the selected nodes. The style
 * comes from the identifier of the picked segment, the thickness as a raw number from the slider
 * or from the minimum and maximum actions, and both go through runNodeStyleEdit, so each action is
 * one undo step. Without a document nothing happens.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Widgets/ActionSlider.h"

namespace kiteline {

void NodeStyleInspector::applyBorderStyle()
{
    if (!document())
        return;
    const QString identifier = borderStyleSegment->selectedItem().identifier;
    StrokeStyle style = StrokeStyle::solid;
    // An identifier that names no style makes the conversion throw; it is logged and dropped
    // before runNodeStyleEdit, so it leaves no undo step behind.
    try {
        style = strokeStyleFromString(identifier);
    } catch (const MessageError&) {
        KL_LOG("applyBorderStyle()", QStringLiteral("cant apply border style with identifier ") + identifier);
        return;
    }
    runNodeStyleEdit(QStringLiteral("Change Border Style"), ProjectUpdateOperation::nodeSetBorderStyle,
        [style](Node& node) { node.style.borderStyle = style; });
}

void NodeStyleInspector::minBorderThicknessAction() { applyBorderThickness(rawValue(StrokeThickness::invisible)); }

void NodeStyleInspector::maxBorderThicknessAction() { applyBorderThickness(rawValue(StrokeThickness::thickest)); }

void NodeStyleInspector::borderThicknessSelectorAction()
{
    if (!document())
        return;
    applyBorderThickness(borderThicknessSlider->value());
}

void NodeStyleInspector::applyBorderThickness(qint64 thicknessRawValue)
{
    // The slider offers only the seven steps; a value outside them changes nothing.
    const std::optional<StrokeThickness> thickness = strokeThicknessFromRawValue(thicknessRawValue);
    if (!thickness)
        return;
    runNodeStyleEdit(QStringLiteral("Change Border Thickness"), ProjectUpdateOperation::nodeSetBorderWidth,
        [thickness](Node& node) { node.style.borderWidth = *thickness; });
}

}
