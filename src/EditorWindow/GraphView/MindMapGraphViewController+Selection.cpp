/*
 * Changes which nodes the document has selected, and opens the title editor on a selected one. The
 * three selection commands write to the document and then send documentDidChangeSelection; the
 * controller hears it as a listener and copies the selection to the canvas, so no command marks
 * nodes there itself. Title editing goes the other way: it reads the canvas's own selection and
 * layers.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Widgets/Sound.h"

#include <QSet>

namespace kiteline {

namespace {

void tellSelectionChanged(KLDocument& document)
{
    document.notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
}

}

void MindMapGraphViewController::registerSelectionActions()
{
    addAction(QStringLiteral("selectAll:"), [this](const Sender& sender) { selectAll(sender); });
    addAction(QStringLiteral("selecNodeTree:"), [this](const Sender& sender) { selecNodeTree(sender); });
    addAction(QStringLiteral("deselectAll:"), [this](const Sender& sender) { deselectAll(sender); });
    addAction(QStringLiteral("editSelectedNode:"), [this](const Sender& sender) { editSelectedNode(sender); });
}

void MindMapGraphViewController::selectAll(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    document->selectNodeUIDs(document->project().graph.nodeBin().keys());
    tellSelectionChanged(*document);
}

void MindMapGraphViewController::selecNodeTree(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    // Ids of removed nodes are dropped by this lookup, so a selection naming only such nodes beeps
    // too.
    const QList<Node> selection = documentSelection();
    if (selection.isEmpty()) {
        Sound::beep();
        return;
    }
    const Graph& graph = document->project().graph;
    QList<Node> trees;
    QSet<NodeID> seen;
    // Selected nodes can lie in one another's trees. With A above B above C, and A and B selected,
    // C turns up in both subtrees; seen keeps its first occurrence.
    for (const Node& node : selection)
        for (const Node& member : graph.subtree(node))
            if (!seen.contains(member.uid)) {
                seen.insert(member.uid);
                trees.append(member);
            }
    document->selectNodes(trees);
    tellSelectionChanged(*document);
}

void MindMapGraphViewController::deselectAll(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    document->selectNodes({});
    tellSelectionChanged(*document);
}

void MindMapGraphViewController::editSelectedNode(const Sender& sender)
{
    Q_UNUSED(sender);
    GraphView* canvas = m_graphView;
    if (!canvas || canvasSelection().size() != 1 || canvas->selectedNodeUIDs().isEmpty())
        return;
    // The local vector shares ownership of the layers, so the loop stays valid if editTitle
    // changes the canvas's list.
    const std::vector<std::shared_ptr<NodeLayer>> layers = canvas->nodeLayers();
    for (const std::shared_ptr<NodeLayer>& layer : layers)
        if (layer->isSelected())
            canvas->editTitle(layer, false, std::nullopt, true, nullptr);
}

}
