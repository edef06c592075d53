/*
 * Handles an image dropped on the canvas: one overload updates an existing node, the other creates
 * a root node at the drop point. Both fit the node's size, store it, select it and commit the
 * session.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"

namespace kiteline {

void MindMapGraphViewController::graphViewDidDropImage(const Node& onNode)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    document->beginEditingSession(QStringLiteral("Set Node Image"));
    // No image is set here, so onNode must already carry it.
    const Node node = autosize(onNode);
    document->updateNodes({ node }, ProjectUpdateOperation::nodeUpdateImage, false);
    // A changed size affects the node's relatives, so its whole tree is laid out; the new root
    // below has none.
    document->autolayoutWholeNodeTree(node, false);
    document->resolveCollisions();
    document->selectNodes({ node });
    document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
    if (document->isInEditingSession())
        document->commitEditingSession();
}

void MindMapGraphViewController::graphViewDidDropImage(const QImage& image, QPointF at)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    document->beginEditingSession(QStringLiteral("New Image Node"));
    Node node = document->createRootNode(QStringLiteral("Image"), at, true);
    // Fitted into 1024 x 1024 and redrawn; a picture already that small keeps its size.
    if (!image.isNull())
        node.setImage(image);
    // Sized after the image is set, so that the picture counts. A null image still leaves a new
    // node, only without a picture.
    node = autosize(node);
    document->updateNodes({ node }, ProjectUpdateOperation::nodeUpdateImage, false);
    document->selectNodes({ node });
    document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
    if (document->isInEditingSession())
        document->commitEditingSession();
}

}
