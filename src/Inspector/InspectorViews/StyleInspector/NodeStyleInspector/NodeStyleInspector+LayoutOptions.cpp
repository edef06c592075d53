/*
 * Turns the layout controls into one document edit, or clears the layout options again. Both paths
 * collect records for the selected nodes and the roots of their trees, open an editing session,
 * write the records, lay the selection out again and commit. The options live on the root's
 * record, so changing them for one selected node changes its whole tree.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Model/Foundation/Uniqued.h"
#include "Platform/Widgets/PopUpButton.h"

#include <QCheckBox>

namespace kiteline {

namespace {

    // The records of a layout edit: the root of each selected node's tree with `rootOptions`,
    // then the node itself without options of its own; each node once, its first entry winning,
    // so a selected root keeps the root's entry.
    QList<Node> layoutRecords(
        const Graph& graph, const QList<Node>& selected, const std::optional<LayoutOptions>& rootOptions)
    {
        // With A and B selected under root R, the list is R, A, R, B and comes back as R, A, B.
        // With R itself selected it is R with options, then R without, and the first one stays.
        // Appending the root before the node is what makes this work.
        QList<Node> records;
        for (const Node& node : selected) {
            Node root = graph.root(node);
            root.layoutOptions = rootOptions;
            records.append(root);
            Node own = node;
            own.layoutOptions.reset();
            records.append(own);
        }
        return uniqued(records);
    }

}

void NodeStyleInspector::changeLayout(QObject* sender)
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const QList<Node> selected = selectedNodes();
    if (selected.isEmpty())
        return;

    // Titles the controls do not know keep the base options' value; the direction titles of both
    // layout types are read whatever the type shows.
    LayoutOptions options = doc->project().baseLayoutOptions;
    // An optional without a value equals none of these titles, so a pop-up with nothing selected
    // also leaves the base value in place.
    const std::optional<QString> type = layoutTypeSelector->titleOfSelectedItem();
    if (type == QStringLiteral("Horizontal"))
        options.layoutType = LayoutOptions::LayoutType::horizontal;
    else if (type == QStringLiteral("Vertical"))
        options.layoutType = LayoutOptions::LayoutType::vertical;
    // Direction is stored independently of the axis: "Left to Right" and "Top-Down" both become
    // ascending, "Right to Left" and "Bottom-Up" both become descending.
    const std::optional<QString> direction = layoutDirectionSelector->titleOfSelectedItem();
    if (direction == QStringLiteral("Left to Right") || direction == QStringLiteral("Top-Down"))
        options.layoutDirection = LayoutOptions::LayoutDirection::ascending;
    else if (direction == QStringLiteral("Right to Left") || direction == QStringLiteral("Bottom-Up"))
        options.layoutDirection = LayoutOptions::LayoutDirection::descending;
    else if (direction == QStringLiteral("Balanced"))
        options.layoutDirection = LayoutOptions::LayoutDirection::balanced;
    const std::optional<QString> branch = branchTypeSelector->titleOfSelectedItem();
    if (branch == QStringLiteral("Rounded"))
        options.branchType = LayoutOptions::BranchType::rounded;
    else if (branch == QStringLiteral("Angular"))
        options.branchType = LayoutOptions::BranchType::angular;
    else if (branch == QStringLiteral("Line"))
        options.branchType = LayoutOptions::BranchType::line;
    // The checkbox stands for automatic layout.
    const bool automatic = isLayoutManualCheckbox->isChecked();
    options.isManual = !automatic;

    const QList<Node> records = layoutRecords(doc->project().graph, selected, options);
    doc->beginEditingSession(QStringLiteral("Change Node Layout Options"));
    doc->updateNodes(records, ProjectUpdateOperation::nodeSetStyle, false);

    // A pop-up sender balances only for the direction or type selector, so a new branch type
    // leaves the balance alone. Any other sender, such as the checkbox, balances only if the
    // direction is balanced and layout is automatic.
    bool balance = false;
    if (qobject_cast<PopUpButton*>(sender))
        balance = sender == layoutDirectionSelector || sender == layoutTypeSelector;
    else
        balance = options.layoutDirection == LayoutOptions::LayoutDirection::balanced && automatic;
    if (balance)
        doc->balanceSelectedNode();
    // Layout runs after the records are written, so it works with the new options, and before the
    // commit, so the moved nodes belong to the same edit.
    doc->autolayoutSelectedNodes(true);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void NodeStyleInspector::resetLayout()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const QList<Node> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    // Passing nullopt leaves the roots without options too, so neither the roots nor the selected
    // nodes keep any of their own.
    const QList<Node> records = layoutRecords(doc->project().graph, selected, std::nullopt);
    doc->beginEditingSession(QStringLiteral("Reset Node Layout Options"));
    doc->updateNodes(records, ProjectUpdateOperation::nodeSetStyle, false);
    doc->autolayoutSelectedNodes(true);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

}
