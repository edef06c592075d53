/*
 * Recomputes the style, colours or size of a set of nodes and writes them back one tree level at a
 * time. The three public methods share one helper that groups the nodes, looks up their records
 * and hands each finished level to updateNodes; they differ in the function that computes a level
 * and in the operation they name. The order matters most for colours: a sub node copies its
 * parent's, which may have been written just one step earlier.
 */
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/Project/KLProject+Styling.h"

#include <functional>

namespace kiteline {

namespace {

using LevelReset = std::function<QList<Node>(const KLProject& project, const QList<Node>& level)>;

void resetByDepth(KLDocument& document, const QList<Node>& nodes, ProjectUpdateOperation operation,
    const LevelReset& reset)
{
    // The map iterates its keys in ascending order, so smaller depths are written first. The
    // grouping is made once, before the first write, which holds as long as a reset leaves the
    // parent links alone.
    const QMap<int, QList<Node>> groups = document.project().graph.nodesGroupedByDepth(nodes);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const Graph& graph = document.project().graph;
        QList<Node> level;
        level.reserve(it.value().size());
        for (const Node& node : it.value()) {
            // The grouped records can be older than the project's, so each is looked up by uid and
            // copied before updateNodes writes the level.
            if (const Node* current = graph.nodePointer(node.uid))
                level.append(*current);
        }
        document.updateNodes(reset(document.project(), level), operation, false);
    }
}

QList<Node> resetColorsOfLevel(const KLProject& project, const QList<Node>& level)
{
    const Graph& graph = project.graph;
    const ProjectStyle::Values& theme = project.projectStyle.current;
    const QList<PaletteEntry>& palette = theme.palette;
    SiblingRanks ranks;

    QList<Node> result;
    result.reserve(level.size());
    for (Node node : level) {
        NodeStyle& style = node.style;
        switch (graph.nodeType(node)) {
        case NodeType::root:
            style.borderColor = theme.rootNodeStyle.borderColor;
            style.branchColor = theme.rootNodeStyle.branchColor;
            style.fillColor = theme.rootNodeStyle.fillColor;
            style.textColor = theme.rootNodeStyle.textColor;
            break;
        case NodeType::main:
            // An empty palette has no entry to give; the palette colours stay as they are.
            if (!palette.isEmpty()) {
                const Node* parent = graph.nodePointer(*node.parentUID);
                const std::optional<qsizetype> rank = parent ? ranks.rank(*parent, node.uid) : std::nullopt;
                // Ranks past the end wrap round: with 6 entries, rank 7 gives 7 % 6 = 1, the
                // second entry. A node without a rank takes the first.
                const qsizetype index = rank.value_or(0) % palette.size();
                const PaletteEntry& entry = palette[index];
                style.borderColor = entry.strokeColor;
                style.branchColor = entry.strokeColor;
                if (theme.dynamicMainNodeColors)
                    style.fillColor = entry.fillColor;
            }
            // Kept outside the palette check because this fill comes from the theme and applies
            // even when the palette is empty.
            if (!theme.dynamicMainNodeColors)
                style.fillColor = theme.mainNodeStyle.fillColor;
            break;
        case NodeType::sub:
            // Both line colours follow the parent's border colour, not its branch colour. Without
            // a parent record the first palette stroke serves instead and the fill stays as it
            // was.
            if (const Node* parent = graph.nodePointer(node.parentUID.value_or(-1))) {
                style.borderColor = parent->style.borderColor;
                style.branchColor = parent->style.borderColor;
                style.fillColor = parent->style.fillColor;
            } else if (!palette.isEmpty()) {
                style.borderColor = palette.first().strokeColor;
                style.branchColor = palette.first().strokeColor;
            }
            break;
        }
        result.append(node);
    }
    return result;
}

}

void KLDocument::resetNodeStyle(const QList<Node>& nodes)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("resetNodeStyle(nodes:)"));
    resetByDepth(*this, nodes, ProjectUpdateOperation::nodeSetStyle,
        [](const KLProject& project, const QList<Node>& level) { return project.resetNodeStyle(level); });
}

void KLDocument::resetNodeColors(const QList<Node>& nodes)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("resetNodeColors(nodes:)"));
    resetByDepth(*this, nodes, ProjectUpdateOperation::nodeSetStyle, resetColorsOfLevel);
}

void KLDocument::resetNodeSize(const QList<Node>& nodes)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("resetNodeSize(nodes:)"));
    resetByDepth(*this, nodes, ProjectUpdateOperation::nodeResize,
        [](const KLProject&, const QList<Node>& level) { return autosize(level); });
}

}
