#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Coding/ImageDecoding.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Values/Geometry.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kiteline {

namespace {

constexpr QSize largestNodePicture(1024, 1024);

// The pictures a drop carries, in the order of preference image, colour, file, text. Pictures
// are decoded within bounds and scaled while decoding; addresses that are not local files are
// never fetched.
QList<QImage> droppedPictures(const QMimeData& data, bool& readSomething)
{
    readSomething = false;
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        readSomething = true;
        if (std::optional<QImage> image = decodeImage(data.data(format), largestNodePicture))
            return { *image };
        return {};
    }
    if (data.hasImage()) {
        readSomething = true;
        const QImage image = qvariant_cast<QImage>(data.imageData());
        return image.isNull() ? QList<QImage>() : QList<QImage> { image };
    }
    if (data.hasColor()) {
        readSomething = true;
        return {};
    }
    // File managers put the path as plain text beside the address: the file comes first.
    if (data.hasUrls()) {
        QList<QImage> pictures;
        for (const QUrl& url : data.urls()) {
            readSomething = true;
            if (!url.isLocalFile())
                continue;
            if (std::optional<QImage> image = decodeImageFile(url.toLocalFile(), largestNodePicture))
                pictures.append(*image);
        }
        return pictures;
    }
    if (data.hasText()) {
        readSomething = true;
        if (std::optional<QImage> image = imageFromString(data.text(), 64))
            return { *image };
    }
    return {};
}

bool canRead(const QMimeData& data) { return data.hasImage() || data.hasText() || data.hasUrls(); }

}

bool GraphView::draggingEntered(const QMimeData& data)
{
    for (const QString& format : data.formats())
        log(QStringLiteral(__FILE__), QStringLiteral("draggingEntered(_:)"), __LINE__, format);
    return canRead(data);
}

bool GraphView::draggingUpdated(const QMimeData& data, QPointF point)
{
    m_selectionMarksFollowList = false;
    for (const auto& layer : m_nodeLayers) {
        if (!geometry::containsPoint(layer->frame(), point)) {
            layer->setFocused(false);
            layer->focusRingLayer()->setHidden(true);
        }
    }
    for (const auto& layer : m_nodeLayers) {
        if (geometry::containsPoint(layer->frame(), point)) {
            layer->setFocused(true);
            layer->focusRingLayer()->setHidden(false);
        }
    }
    return draggingEntered(data);
}

void GraphView::draggingExited()
{
    // The highlight hid the selection's rings; they come back when the drag leaves.
    for (const auto& layer : m_nodeLayers)
        layer->setFocused(false);
    updateSelectionIndicators(m_graph.nodes(m_selectedNodeUIDs));
}

bool GraphView::performDragOperation(const QMimeData& data, QPointF point)
{
    bool readSomething = false;
    const QList<QImage> pictures = droppedPictures(data, readSomething);
    if (!readSomething)
        return false;
    const NodeLayer* target = nullptr;
    for (const auto& layer : m_nodeLayers) {
        if (geometry::containsPoint(layer->frame(), point)) {
            target = layer.get();
            break;
        }
    }
    for (const QImage& picture : pictures) {
        // A picture of no size cannot be fitted.
        if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
            continue;
        GraphViewDelegate* delegate = this->delegate();
        if (!delegate)
            continue;
        if (target) {
            const std::optional<QImage> reduced = resized(picture, fittingSize(picture, 1024, 1024));
            if (!reduced)
                continue;
            Node node = target->node();
            node.setImage(*reduced);
            delegate->graphViewDidDropImage(node);
        } else {
            delegate->graphViewDidDropImage(picture, point);
        }
    }
    return true;
}

void GraphView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && draggingEntered(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GraphView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && draggingUpdated(*event->mimeData(), convertFromWindow(mapTo(window(), event->position()))))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GraphView::dragLeaveEvent(QDragLeaveEvent* event)
{
    draggingExited();
    event->accept();
}

void GraphView::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && performDragOperation(*event->mimeData(), convertFromWindow(mapTo(window(), event->position()))))
        event->acceptProposedAction();
    else
        event->ignore();
}

}
