/*
 * Collects the roots and walks a tree with an explicit stack holding one frame per open node. Each
 * turn of the loop either enters the next child of the last frame or leaves that frame's node.
 * Frames point at nodes instead of copying them, so callbacks must not change the graph.
 */
#include "Model/ExportImport/OutlineOrder.h"

#include <QSet>

namespace kiteline {

QList<Node> outlineRoots(const Graph& graph)
{
    QList<Node> roots;
    for (const Node& node : graph.nodeBin()) {
        if (!node.parentUID)
            roots.append(node);
    }
    return roots;
}

void walkOutline(const Graph& graph, const Node& top, int depth, int itemNumber,
    const std::function<void(const Node&, int, int)>& enter, const std::function<void(const Node&, int)>& leave)
{
    struct Frame {
        const Node* node;
        int depth;
        qsizetype nextChild = 0;
        int nextItemNumber = 1;
    };
    QSet<NodeID> visited { top.uid };
    QList<Frame> stack { Frame { &top, depth } };
    enter(top, depth, itemNumber);
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        const QList<NodeID>& children = frame.node->childrenUIDs;
        const Node* child = nullptr;
        while (!child && frame.nextChild < children.size()) {
            const NodeID uid = children.at(frame.nextChild++);
            const Node* candidate = graph.nodePointer(uid);
            if (candidate && !visited.contains(uid))
                child = candidate;
        }
        if (child) {
            visited.insert(child->uid);
            const int childDepth = frame.depth + 1;
            // Ids passed over use up no number: of children 4, 9 and 6 with 9 absent, 6 is item 2.
            const int childItemNumber = frame.nextItemNumber++;
            // Appending can move the frames and invalidate `frame`, so its depth and counter are
            // used before this.
            stack.append(Frame { child, childDepth });
            enter(*child, childDepth, childItemNumber);
        } else {
            const Frame done = stack.takeLast();
            if (leave)
                leave(*done.node, done.depth);
        }
    }
}

}
