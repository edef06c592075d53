/*
 * Applies the canvas's focus and brings a node or the canvas origin to the middle of the scroll
 * view. Centring goes through three cases in order: the first selected node, else the first root,
 * else the origin. The root case also changes the selection, while the other two leave it alone.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Widgets/ScrollView.h"
#include "Views/ViewHelpers.h"

namespace kiteline {

namespace {

constexpr double centeringDuration = 0.5;

}

void MindMapGraphViewController::registerFocusActions()
{
    addAction(QStringLiteral("toggleNodeFocus:"), [this](const Sender& sender) { toggleNodeFocus(sender); });
    addAction(QStringLiteral("centerSelectedNode:"), [this](const Sender& sender) { centerSelectedNode(sender); });
    addAction(QStringLiteral("centerSelectedNodeNoAnim:"),
        [this](const Sender& sender) { centerSelectedNodeNoAnim(sender); });
}

void MindMapGraphViewController::toggleNodeFocus(const Sender& sender)
{
    Q_UNUSED(sender);
    if (GraphView* graphView = m_graphView.data())
        graphView->applyFocusContext();
}

void MindMapGraphViewController::centerSelectedNode(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    const Graph& graph = document->project().graph;
    const QList<Node> selected = graph.nodes(document->project().selectedNodeUIDs);
    if (!selected.isEmpty()) {
        centerInScrollView(m_scrollView, selected.first(), centeringDuration);
        return;
    }
    // The node store lists nodes by ascending id, so the root chosen is always the same one.
    const QList<Node> roots = graph.rootNodes(graph.allNodes());
    // Reached only when no selected node was found. Listeners are told after selectNodes, so that
    // they read the new selection.
    if (!roots.isEmpty()) {
        const Node root = roots.first();
        document->selectNodes({ root });
        document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
        centerInScrollView(m_scrollView, root, centeringDuration);
        return;
    }
    // Neither a selected node nor a root is there to centre on.
    centerCanvasOrigin();
}

void MindMapGraphViewController::centerSelectedNodeNoAnim(const Sender& sender)
{
    centerSelectedNode(sender);
}

void MindMapGraphViewController::centerCanvasOrigin()
{
    ScrollView* scrollView = m_scrollView;
    if (!scrollView || !scrollView->documentView())
        return;
    // Measured on the viewport, as centring a node is.
    const double m = scrollView->magnification();
    const double w = scrollView->viewport()->width();
    const double h = scrollView->viewport()->height();
    // The rectangle is the visible area in canvas units, laid around the point (0, 0). A viewport
    // of 800 x 600 at magnification 2 gives a rectangle of 400 x 300 starting at (-200, -150). The
    // magnification is the divisor and must not be zero.
    scrollToCenter(scrollView->documentView()->documentWidget(),
        QRectF(-w * 0.5 / m, -h * 0.5 / m, w / m, h / m), centeringDuration);
}

}
