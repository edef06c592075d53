/*
 * Writes node records to the graph and creates root nodes, telling listeners only once the graph
 * holds the result and only if the caller asks for it.
 */
#include "KLDocument/KLDocument.h"

namespace kiteline {

QList<Node> KLDocument::updateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation, bool notify)
{
    // An empty list ends here, before the session warning, and sends no message.
    if (nodes.isEmpty())
        return {};
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("updateNodes(nodes:operation:notify:)"));

    QList<Node> records = nodes;
    if (stampsModifiedTimestamp(operation)) {
        const double now = currentTimestamp();
        for (Node& record : records)
            record.modifiedTimestamp = now;
    }
    // Listeners and caller get what the graph returned, not the records passed in.
    const QList<Node> stored = m_project.graph.updateNodes(records);
    if (notify)
        notifyListeners([stored, operation](KLDocumentEventListener& listener) {
            listener.documentDidUpdateNodes(stored, operation);
        });
    return stored;
}

Node KLDocument::createRootNode(const QString& title, QPointF center, bool notify)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("createRootNode(title:center:notify:)"));
    const Node node = m_project.createRootNode(title, center);
    if (notify)
        notifyListeners([node](KLDocumentEventListener& listener) { listener.documentDidAddNodes({ node }); });
    return node;
}

}
