#pragma once

#include "KLDocument/ProjectUpdateOperation.h"
#include "Model/Graph/Node.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace kiteline {

class KLDocument;

// The document's node operations. Each expects an open editing session and logs the session
// warning (and carries on) without one; those that send messages send them at their end.
// The others take the document as their first argument: createChildNode (KLDocument+ChildNodes.h),
// createParentNode (+ParentNodes.h), deleteNodes, detachNodeFromParent and attachNode (+Deleting.h),
// the resets (+Reset.h), and the layout, balance, sort and collision commands (+Layout.h).
class KLDocumentGraphOps
{
public:
    // Replaces the records in the project's graph (adding those it lacks) and returns them as stored,
    // in the given order. Title and image changes stamp modifiedTimestamp with one reading of the clock.
    QList<Node> updateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation, bool notify);

    // A new root at `center` (below it while another node has exactly that centre).
    Node createRootNode(const QString& title, QPointF center, bool notify);

protected:
    KLDocumentGraphOps() = default;
    ~KLDocumentGraphOps() = default;

    // Logs "warning. <signature> func called while not being in an editing session!" from the calling
    // source file and line when no session is open. Pass __FILE__ and __LINE__.
    void checkEditingSession(const char* file, int line, const QString& signature) const;

private:
    KLDocument& document();
    const KLDocument& document() const;
};

}
