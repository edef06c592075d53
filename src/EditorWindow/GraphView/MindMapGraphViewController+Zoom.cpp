/*
 * Zooms the canvas through its scroll view and holds two view helpers, one for debug drawing and
 * one for returning to the canvas's origin. The zoom commands need only the scroll view and do
 * nothing once it is gone; they touch neither the document nor an editing session.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Widgets/ScrollView.h"

namespace kiteline {

namespace {

// Added, not multiplied: a step is a quarter of the size at 1.0 but an eighth at 2.0.
constexpr double zoomStep = 0.25;

}

void MindMapGraphViewController::registerZoomActions()
{
    addAction(QStringLiteral("zoomIn:"), [this](const Sender& sender) { zoomIn(sender); });
    addAction(QStringLiteral("zoomOut:"), [this](const Sender& sender) { zoomOut(sender); });
    addAction(QStringLiteral("zoomDefault:"), [this](const Sender& sender) { zoomDefault(sender); });
    addAction(QStringLiteral("toggleDebugDrawing:"), [this](const Sender& sender) { toggleDebugDrawing(sender); });
    addAction(QStringLiteral("blong:"), [this](const Sender& sender) { blong(sender); });
}

void MindMapGraphViewController::zoomIn(const Sender& sender)
{
    Q_UNUSED(sender);
    // Counting from the target lets quick presses add up: two from 1.0 aim at 1.25 and then 1.5,
    // even while the first is still animating.
    if (ScrollView* scrollView = m_scrollView.data())
        scrollView->animateMagnification(scrollView->targetMagnification() + zoomStep);
}

void MindMapGraphViewController::zoomOut(const Sender& sender)
{
    Q_UNUSED(sender);
    if (ScrollView* scrollView = m_scrollView.data())
        scrollView->animateMagnification(scrollView->targetMagnification() - zoomStep);
}

void MindMapGraphViewController::zoomDefault(const Sender& sender)
{
    Q_UNUSED(sender);
    if (ScrollView* scrollView = m_scrollView.data())
        scrollView->animateMagnification(1.0);
}

void MindMapGraphViewController::toggleDebugDrawing(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    // Flipped before the listeners are told, so the reload they start already draws with the new
    // value.
    setDebugDrawingEnabled(!isDebugDrawingEnabled());
    document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidReloadProject(); });
}

void MindMapGraphViewController::blong(const Sender& sender)
{
    Q_UNUSED(sender);
    centerCanvasOrigin();
}

}
