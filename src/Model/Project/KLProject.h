#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Graph/Grid.h"
#include "Model/Graph/Node.h"
#include "Model/Graph/NodeID.h"
#include "Model/Graph/NodeType.h"
#include "Model/Layout/LayoutOptions.h"
#include "Model/Project/NodeStyle/NodeStyle.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kiteline {

class FreeRootPlaces;
class SiblingRanks;

// The whole content of one document, as a value: a copy is a complete, independent snapshot (the
// graph shares its storage with the copy until one side changes). It has no identity and tells no
// one about changes; whoever changes it tells the listeners.
//
// Fields are in the order the document database writes and reads them. The saving and loading of
// the record live with the storage code (KLProject+Saving, KLProject+Loading).
struct KLProject
{
    // The stored data format this build writes; readers refuse anything newer.
    static constexpr qint64 currentDataSchemaVersion = 2;

    qint64 dataSchemaVersion = currentDataSchemaVersion;
    QString title;
    QString author;
    QString notes;
    Graph graph;
    ProjectStyle projectStyle;
    Grid grid;
    LayoutOptions baseLayoutOptions { LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
        LayoutOptions::BranchType::rounded, false };
    // In the order the selection was made; may name ids the graph no longer holds.
    QList<NodeID> selectedNodeUIDs;

    // The initial project: version 2, empty texts and graph, the "Omaha" theme (whatever the
    // settings say), no grid at 24 x 24, horizontal balanced rounded automatic layout, no selection.
    KLProject();

    // Replaces the selection by the ids of the nodes, in order, duplicates and unknown ids kept.
    void selectNodes(const QList<Node>& nodes);

    // ---- Styling rules (KLProject+Styling.cpp). All read the `current` values of projectStyle.

    NodeStyle levelStyle(NodeType level) const;
    NodeShape levelShape(NodeType level) const;
    NodeType nodeType(const Node& node) const { return graph.nodeType(node); }
    // The rank of the node's id among its siblings' ids modulo the palette size; 0 when the parent
    // is not stored or does not list the node. None when the palette is empty.
    std::optional<qsizetype> paletteIndex(const Node& node) const;

    // Puts a theme on the project and restyles every node (colours always, shapes and borders as
    // asked, sizes refitted as asked). Sends nothing.
    void apply(const ProjectStyle& style, bool applyShapes, bool applyBorders, bool autosizeNodes);
    // The nodes with the full style of their level again, in order; the project is not changed.
    QList<Node> resetNodeStyle(const QList<Node>& nodes) const;
    // The node restyled for its level: level style, palette or parent colours, level shape or the
    // parent's passed-on shape. The project is not changed.
    // With `ranks`, the palette place of a main node is read from them.
    Node levelStyledNode(const Node& node, SiblingRanks* ranks = nullptr) const;
    // The rule for new and reset nodes: `style` with the colours of the node's place; `shape`
    // replaces the node's shape when given.
    Node styledNode(const Node& node, const NodeStyle& style, std::optional<NodeShape> shape,
        SiblingRanks* ranks = nullptr) const;
    // The rule for applying a theme: `style` with palette colours for main and sub nodes alike.
    Node themedNode(const Node& node, const NodeStyle& style, std::optional<NodeShape> shape) const;

    // ---- Creating nodes (KLProject+Nodes.cpp). Each stores the new node, styled for its level and
    // fitted to its title, and returns it as stored. None sends anything or lays anything out.

    static constexpr QSizeF rootNodeSize { 128.0, 48.0 };
    static constexpr QSizeF childNodeSize { 98.0, 38.0 };

    // A new root at `center`, or below it while another node has exactly that centre.
    Node createRootNode(const QString& title, QPointF center);
    // The same at the next of `places`, for many roots created one after the other; the caller
    // tells `places` of every node it stores meanwhile, this one included.
    Node createRootNode(const QString& title, FreeRootPlaces& places);
    // A new last child of `parent` (its current record) at `center`.
    Node createChildNode(const Node& parent, const QString& title, QPointF center);
    // The same for the stored node `parentUID`, whose list of children grows in place and whose
    // children's ranks `ranks` keeps: appending many children to one parent costs the same for
    // each. None, and no change, when the parent is not stored.
    std::optional<Node> appendChildNode(NodeID parentUID, const QString& title, QPointF center, SiblingRanks& ranks);
    // A new root with the root `node` as its only child; none, and no change, when `node` has a parent.
    std::optional<Node> createParentNodeForRoot(const Node& node, const QString& title, QPointF center, QSizeF size);
    // A new node between `node` and its parent `parent`; it becomes the parent's last child.
    Node insertParentNode(const Node& parent, const Node& node, const QString& title, QPointF center, QSizeF size);

    // `center`, moved down by 1.5 times the height while some node has exactly that centre.
    static QPointF freeCenter(const QList<Node>& among, QPointF center, QSizeF size);
};

}
