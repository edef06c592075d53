/*
 * Applies font name, style, size and alignment to the selected nodes. Name, style and alignment
 * are single edits through runNodeStyleEdit. Size has two paths that share applyFontSize: the
 * stepper opens, fills and commits a session in one call, while typing opens it at a usable
 * keystroke and commits it when editing ends. The segment numbers read here depend on the order in
 * which buildLayout adds the segments.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/OnlyIntegerValueFormatter.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Values/FontManager.h"
#include "Platform/Widgets/PopUpButton.h"
#include "Platform/Widgets/SegmentedControl.h"
#include "Platform/Widgets/Stepper.h"

#include <QLineEdit>

#include <algorithm>

namespace kiteline {

namespace {

    // Sizes the field lets through but no font can take: below 1 they change nothing (as 0
    // does), above the stepper's maximum they are taken as that maximum.
    constexpr qint64 largestFontSize = 999;

}

void NodeStyleInspector::fontNameDropdownAction()
{
    std::optional<QString> family = fontNameDropdown->titleOfSelectedItem();
    if (!family)
        return;
    const int index = fontNameDropdown->indexOfItemWithTitle(*family);
    // Drops the chosen item's own font; menuWillOpen makes a new one for an item without it.
    if (index >= 0)
        fontNameDropdown->setItemData(index, QVariant(), Qt::FontRole);
    updateFontVariantAvailability();

    if (!document())
        return;
    family = fontNameDropdown->titleOfSelectedItem();
    if (!family)
        return;
    const QString name = *family;
    // The lambda may take name by reference because runNodeStyleEdit calls it before returning. A
    // node for which no font is found keeps its old one, yet is still passed on with the others.
    runNodeStyleEdit(QStringLiteral("Change Font"), ProjectUpdateOperation::nodeSetFontFace, [&name](Node& node) {
        const Font old = node.style.font;
        const std::optional<Font> font = FontManager::fontWithName(name, old.pointSize);
        if (!font)
            return;
        // One conversion with the whole old trait mask; without such a face the regular one stays.
        node.style.font = FontManager::convertFont(*font, FontManager::traitsOfFont(old));
    });
}

void NodeStyleInspector::fontVariantSegmentDidChange()
{
    if (!document())
        return;
    // All three segments are written to all selected nodes, not just the one clicked: with B lit
    // and the other two off, each node is converted to bold and non-italic and loses its
    // underline.
    const bool bold = fontVariantSegment->isSelectedForSegment(0);
    const bool italic = fontVariantSegment->isSelectedForSegment(1);
    const bool underlined = fontVariantSegment->isSelectedForSegment(2);
    runNodeStyleEdit(QStringLiteral("Change Font Style"), ProjectUpdateOperation::nodeSetFontStyle,
        [bold, italic, underlined](Node& node) {
            // An unlit segment asks for the opposite trait, because without that a bold node would
            // stay bold.
            Font font = FontManager::convertFont(
                node.style.font, bold ? FontManager::boldTrait : FontManager::unboldTrait);
            font = FontManager::convertFont(font, italic ? FontManager::italicTrait : FontManager::unitalicTrait);
            node.style.font = font;
            node.style.isUnderlined = underlined;
            node.style.isStrikeThrough = false;
        });
}

void NodeStyleInspector::applyFontSize(Node& node, double size)
{
    node.style.userOverrides.insert(NodeStyle::UserOverride::fontSize);
    node.style.font = FontManager::convertFont(node.style.font, size);
    // Every selected node is fitted, whatever its autoSize flag; the centre stays.
    node = autosize(node);
}

void NodeStyleInspector::fontSizeStepperAction()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const int size = fontSizeStepper->integerValue();
    fontSizeTextField->setText(QString::number(size));
    QList<Node> nodes = selectedNodes();
    for (Node& node : nodes)
        applyFontSize(node, size);
    doc->beginEditingSession(QStringLiteral("Change Font Size"));
    doc->updateNodes(nodes, ProjectUpdateOperation::nodeSetFontSize, false);
    // The new layout is made inside the session, so the sizes and the moves they cause are undone
    // together.
    doc->autolayoutSelectedNodes(false);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void NodeStyleInspector::controlTextDidBeginEditing(QObject* field) { Q_UNUSED(field); }

void NodeStyleInspector::controlTextDidChange(QObject* field)
{
    KLDocument* doc = document();
    if (!doc || !m_isFontSizeFieldDelegate)
        return;
    if (!fontSizeTextField || field != fontSizeTextField)
        return;
    const qint64 typed = OnlyIntegerValueFormatter::integerValue(fontSizeTextField->text());
    // Typing 12 into an empty field applies size 1, then 12, both in one session; 0 changes
    // nothing and 1500 is taken as 999.
    if (typed < 1)
        return;
    const double size = double(std::min(typed, largestFontSize));
    // The session opens at the first usable keystroke and stays open until the field is left.
    doc->beginEditingSession(QStringLiteral("Change Font Size"));
    QList<Node> nodes = selectedNodes();
    for (Node& node : nodes)
        applyFontSize(node, size);
    doc->updateNodes(nodes, ProjectUpdateOperation::nodeSetFontSize, false);
}

void NodeStyleInspector::controlTextDidEndEditing(QObject* field)
{
    KLDocument* doc = document();
    if (!doc || !m_isFontSizeFieldDelegate)
        return;
    if (!fontSizeTextField || field != fontSizeTextField)
        return;
    // If only unusable numbers were typed, controlTextDidChange opened no session, hence the test.
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

// The reverse of alignmentSegment. If no segment is selected, the text becomes centred.
void NodeStyleInspector::fontAlignmentSegmentDidChange()
{
    if (!document())
        return;
    // Stored numbers: left 0, right 1, centre 2, justified 3; the rightmost selected segment wins.
    qint64 alignment = 2;
    if (fontAlignmentSegment->isSelectedForSegment(3))
        alignment = 3;
    else if (fontAlignmentSegment->isSelectedForSegment(2))
        alignment = 1;
    else if (fontAlignmentSegment->isSelectedForSegment(1))
        alignment = 2;
    else if (fontAlignmentSegment->isSelectedForSegment(0))
        alignment = 0;
    runNodeStyleEdit(QStringLiteral("Change Text Alignment"), ProjectUpdateOperation::nodeSetTextAlignment,
        [alignment](Node& node) { node.style.textAlignment = alignment; });
}

}
