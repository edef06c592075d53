#pragma once

#include "Model/Graph/Node.h"

#include <QImage>
#include <QList>
#include <QPointF>

#include <optional>

namespace kiteline {

class KLDocument;

// What the canvas asks of the one who edits its map: every edit made on the canvas arrives here
// as a request, and the changed model comes back later through the canvas's setters. A delegate
// is a QObject that also adopts this interface; the canvas holds it weakly. Every request does
// nothing by default.
class GraphViewDelegate
{
public:
    virtual ~GraphViewDelegate() = default;

    // The document edited, or none once it is gone.
    virtual KLDocument* document() const { return nullptr; }

    virtual void graphViewDidChangeSelection(const QList<Node>& nodes, bool scrollToVisible)
    {
        Q_UNUSED(nodes);
        Q_UNUSED(scrollToVisible);
    }
    virtual void graphViewDidBeginEditingNodeTitle() { }
    virtual void graphViewDidEditNodeTitle(const Node& node, bool commit)
    {
        Q_UNUSED(node);
        Q_UNUSED(commit);
    }
    virtual void graphViewDidEndEditingNodeTitle() { }
    virtual void graphViewDidMoveNodes(const QList<Node>& nodes) { Q_UNUSED(nodes); }
    virtual void graphViewDidMoveNodesInTree(const Node& parent, const QList<Node>& movedNodes,
        const QList<NodeID>& childOrder)
    {
        Q_UNUSED(parent);
        Q_UNUSED(movedNodes);
        Q_UNUSED(childOrder);
    }
    virtual void graphViewDidResizeNode(const Node& node) { Q_UNUSED(node); }
    virtual void graphViewWantsToAttachNode(const Node& node, const Node& attachTo, const QList<Node>& draggedNodes)
    {
        Q_UNUSED(node);
        Q_UNUSED(attachTo);
        Q_UNUSED(draggedNodes);
    }
    virtual void addChildNode(const Node& parent, std::optional<QPointF> center)
    {
        Q_UNUSED(parent);
        Q_UNUSED(center);
    }
    virtual void graphViewDidDropImage(const Node& onNode) { Q_UNUSED(onNode); }
    virtual void graphViewDidDropImage(const QImage& image, QPointF at)
    {
        Q_UNUSED(image);
        Q_UNUSED(at);
    }
};

}
