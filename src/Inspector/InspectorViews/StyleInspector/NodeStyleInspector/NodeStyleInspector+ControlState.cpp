/*
 * Shows the selected nodes in the inspector's controls, the reverse way of the actions: from the
 * document to the widgets. Segments for shape, border style, branch style and alignment mark every
 * value found in the selection, while colours, slider positions, font name and size come from the
 * first node. Signals are blocked around several setters, so that showing a value does not count
 * as a user's edit. The layout section shows the options of the first node's tree, or the
 * project's base options.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVColorWell.h"
#include "Platform/Widgets/Popover.h"
#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Platform/Values/FontManager.h"
#include "Platform/Widgets/ActionSlider.h"
#include "Platform/Widgets/PopUpButton.h"
#include "Platform/Widgets/SegmentedControl.h"
#include "Platform/Widgets/Stepper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>

#include <cmath>

namespace kiteline {

namespace {

    // Selects every item whose identifier is among `identifiers`, silently.
    void showSelectedIdentifiers(OVIconSegmentControl* control, const QSet<QString>& identifiers)
    {
        // The items are copied, changed and set back as a whole. A mixed selection marks several
        // items, and an item outside the set is deselected, so the identifiers must be the same
        // strings that name() gives for a shape or stroke style.
        QList<OVIconSegmentControl::Item> items = control->items();
        for (OVIconSegmentControl::Item& item : items)
            item.isSelected = identifiers.contains(item.identifier);
        control->setItems(items);
        control->update();
    }

    void setSliderValue(ActionSlider* slider, qint64 value)
    {
        // Without the blocker, moving the slider here could run its action and write the shown
        // thickness back as an edit.
        const QSignalBlocker blocker(slider);
        slider->setValue(int(value));
    }

    // Stored alignment numbers (left 0, right 1, centre 2, justified 3) to segments (left, centre,
    // right, justified); natural and unknown numbers show as left.
    int alignmentSegment(qint64 textAlignment)
    {
        // Numbers 1 and 2 swap places because the segments run left, centre, right: a stored 2
        // (centre) lights segment 1. fontAlignmentSegmentDidChange makes the reverse conversion,
        // so the two must change together.
        switch (textAlignment) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 3;
        default:
            return 0;
        }
    }

}

void NodeStyleInspector::updateShapeSection()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const QList<Node> nodes = selectedNodes();
    // An empty selection leaves the controls showing what they showed last.
    if (nodes.isEmpty())
        return;
    fillColorWell->setSelectedColor(nodes.first().style.fillColor);

    QSet<QString> shapes;
    // The box is checked only if all nodes hand their shape on: with true, true, false it shows
    // unchecked, not a partial state. One root in the selection is enough to disable it.
    bool allInherit = true;
    bool anyRoot = false;
    for (const Node& node : nodes) {
        shapes.insert(name(node.shape));
        allInherit = allInherit && node.childrenShouldInheritShape;
        anyRoot = anyRoot || doc->project().graph.nodeType(node) == NodeType::root;
    }
    showSelectedIdentifiers(shapeSegment, shapes);
    const QSignalBlocker blocker(shapeInheritanceChecker);
    shapeInheritanceChecker->setCheckState(allInherit ? Qt::Checked : Qt::Unchecked);
    shapeInheritanceChecker->setEnabled(!anyRoot);
}

void NodeStyleInspector::updateBorderSection()
{
    if (!document())
        return;
    const QList<Node> nodes = selectedNodes();
    if (nodes.isEmpty())
        return;
    QSet<QString> styles;
    for (const Node& node : nodes)
        styles.insert(name(node.style.borderStyle));
    showSelectedIdentifiers(borderStyleSegment, styles);
    setSliderValue(borderThicknessSlider, rawValue(nodes.first().style.borderWidth));
    borderColorWell->setSelectedColor(nodes.first().style.borderColor);
}

void NodeStyleInspector::updateBranchSection()
{
    if (!document())
        return;
    const QList<Node> nodes = selectedNodes();
    if (nodes.isEmpty())
        return;
    QSet<QString> styles;
    for (const Node& node : nodes)
        styles.insert(name(node.style.branchStyle));
    showSelectedIdentifiers(branchStyleSegment, styles);
    setSliderValue(branchThicknessSlider, rawValue(nodes.first().style.branchWidth));
    branchColorWell->setSelectedColor(nodes.first().style.branchColor);
}

void NodeStyleInspector::updateFontSection()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const QList<Node> nodes = selectedNodes();
    if (nodes.isEmpty())
        return;

    // The last node decides all three segments.
    for (const Node& node : nodes) {
        const unsigned traits = FontManager::traitsOfFont(node.style.font);
        fontVariantSegment->setSelected(traits & FontManager::boldTrait, 0);
        fontVariantSegment->setSelected(traits & FontManager::italicTrait, 1);
        fontVariantSegment->setSelected(node.style.isUnderlined, 2);
    }

    const Node& first = nodes.first();
    fontColorWell->setSelectedColor(first.style.textColor);

    // A size being typed keeps what the field and the stepper show.
    if (!doc->isInEditingSession()) {
        // Fractions are cut off, not rounded: 12.7 shows as 12. An infinite or NaN size shows as
        // 0, since converting it to an integer would be undefined. The stepper takes an int, hence
        // the clamp.
        const double pointSize = first.style.font.pointSize;
        const qint64 size = std::isfinite(pointSize) ? qint64(std::trunc(pointSize)) : 0;
        fontSizeStepper->setIntegerValue(int(std::clamp<qint64>(size, INT_MIN, INT_MAX)));
        const QSignalBlocker blocker(fontSizeTextField);
        fontSizeTextField->setText(QString::number(size));
    }

    // The family must be selected before updateFontVariantAvailability runs, as that method reads
    // the dropdown's title and not the nodes.
    const QString family = FontManager::familyName(first.style.font);
    if (!family.isEmpty())
        fontNameDropdown->selectItemWithTitle(family);

    updateFontVariantAvailability();
}

void NodeStyleInspector::updateFontVariantAvailability()
{
    const std::optional<QString> family = fontNameDropdown->titleOfSelectedItem();
    if (!family)
        return;
    const std::optional<QStringList> members = FontManager::availableMembersOfFontFamily(*family);
    if (!members)
        return;
    bool bold = false;
    bool italic = false;
    for (const QString& member : *members) {
        const QString face = member.toLower();
        if (face == QLatin1String("bold italic") || face == QLatin1String("bold oblique")
            || face == QLatin1String("boldoblique") || face == QLatin1String("bolditalic")) {
            bold = true;
            italic = true;
        } else if (face == QLatin1String("bold") || face == QLatin1String("strong")) {
            bold = true;
        } else if (face == QLatin1String("italic") || face == QLatin1String("oblique")) {
            italic = true;
        }
    }
    fontVariantSegment->setEnabled(bold, 0);
    fontVariantSegment->setEnabled(italic, 1);
}

void NodeStyleInspector::updateAlignmentSection()
{
    // A set, so that nodes with the same alignment count once; it then turns each of the four
    // segments on or off. With no nodes all four are turned off.
    QSet<int> segments;
    for (const Node& node : selectedNodes())
        segments.insert(alignmentSegment(node.style.textAlignment));
    for (int segment = 0; segment < 4; ++segment)
        fontAlignmentSegment->setSelected(segments.contains(segment), segment);
}

void NodeStyleInspector::updateLayoutSection()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const KLProject& project = doc->project();
    LayoutOptions options = project.baseLayoutOptions;
    layoutBox->setTitle(QStringLiteral("Layout (Base)"));
    useBaseLayoutButton->setEnabled(false);

    const QList<Node> nodes = selectedNodes();
    if (!nodes.isEmpty()) {
        // Only the root's options count, so a child node shows the options of the tree it is in.
        const Node root = project.graph.root(nodes.first());
        if (root.layoutOptions) {
            options = *root.layoutOptions;
            layoutBox->setTitle(QStringLiteral("Layout"));
            useBaseLayoutButton->setEnabled(true);
        }
    }

    switch (options.branchType) {
    case LayoutOptions::BranchType::rounded:
        branchTypeSelector->selectItemWithTitle(QStringLiteral("Rounded"));
        break;
    case LayoutOptions::BranchType::angular:
        branchTypeSelector->selectItemWithTitle(QStringLiteral("Angular"));
        break;
    case LayoutOptions::BranchType::line:
        branchTypeSelector->selectItemWithTitle(QStringLiteral("Line"));
        break;
    }

    const bool vertical = options.layoutType == LayoutOptions::LayoutType::vertical;
    // Looks the item up by its old title and does nothing if an earlier call renamed it. Going
    // from horizontal to vertical turns "Left to Right" into "Top-Down"; the next vertical update
    // finds no "Left to Right" and changes nothing.
    const auto retitle = [this](const QString& from, const QString& to) {
        const int index = layoutDirectionSelector->indexOfItemWithTitle(from);
        if (index >= 0)
            layoutDirectionSelector->setItemText(index, to);
    };
    const QString ascending = vertical ? QStringLiteral("Top-Down") : QStringLiteral("Left to Right");
    const QString descending = vertical ? QStringLiteral("Bottom-Up") : QStringLiteral("Right to Left");
    if (vertical) {
        retitle(QStringLiteral("Left to Right"), ascending);
        retitle(QStringLiteral("Right to Left"), descending);
        layoutTypeSelector->selectItemWithTitle(QStringLiteral("Vertical"));
    } else {
        retitle(QStringLiteral("Top-Down"), ascending);
        retitle(QStringLiteral("Bottom-Up"), descending);
        layoutTypeSelector->selectItemWithTitle(QStringLiteral("Horizontal"));
    }

    // Selection goes by title, so this must come after the renaming above; "Balanced" has the same
    // title in both orientations.
    switch (options.layoutDirection) {
    case LayoutOptions::LayoutDirection::ascending:
        layoutDirectionSelector->selectItemWithTitle(ascending);
        break;
    case LayoutOptions::LayoutDirection::descending:
        layoutDirectionSelector->selectItemWithTitle(descending);
        break;
    case LayoutOptions::LayoutDirection::balanced:
        layoutDirectionSelector->selectItemWithTitle(QStringLiteral("Balanced"));
        break;
    }

    // The checkbox reads "Automatic Layout", so it shows the opposite of isManual.
    const QSignalBlocker blocker(isLayoutManualCheckbox);
    isLayoutManualCheckbox->setChecked(!options.isManual);
}

}
