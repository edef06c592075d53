#include "KLDocument/KLDocument+GraphOps.h"

#include "KLDocument/KLDocument.h"
#include "Platform/Runtime/Log.h"

namespace kiteline {

KLDocument& KLDocumentGraphOps::document() { return static_cast<KLDocument&>(*this); }

const KLDocument& KLDocumentGraphOps::document() const { return static_cast<const KLDocument&>(*this); }

void KLDocumentGraphOps::checkEditingSession(const char* file, int line, const QString& signature) const
{
    if (document().isInEditingSession())
        return;
    log(QString::fromUtf8(file), signature, line,
        QStringLiteral("warning. ") + signature
            + QStringLiteral(" func called while not being in an editing session!"));
}

QList<Node> KLDocumentGraphOps::updateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation, bool notify)
{
    if (nodes.isEmpty())
        return {};
    checkEditingSession(__FILE__, __LINE__, QStringLiteral("updateNodes(nodes:operation:notify:)"));

    QList<Node> records = nodes;
    if (stampsModifiedTimestamp(operation)) {
        const double now = currentTimestamp();
        for (Node& record : records)
            record.modifiedTimestamp = now;
    }
    const QList<Node> stored = document().project().graph.updateNodes(records);
    if (notify)
        document().notifyListeners([stored, operation](KLDocumentEventListener& listener) {
            listener.documentDidUpdateNodes(stored, operation);
        });
    return stored;
}

Node KLDocumentGraphOps::createRootNode(const QString& title, QPointF center, bool notify)
{
    checkEditingSession(__FILE__, __LINE__, QStringLiteral("createRootNode(title:center:notify:)"));
    const Node node = document().project().createRootNode(title, center);
    if (notify)
        document().notifyListeners(
            [node](KLDocumentEventListener& listener) { listener.documentDidAddNodes({ node }); });
    return node;
}

}
