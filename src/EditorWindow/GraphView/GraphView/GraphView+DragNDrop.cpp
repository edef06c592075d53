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
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace kiteline {

namespace {

constexpr QSize largestNodePicture(1024, 1024);

bool offersFormat(const QMimeData& data, const std::function<bool(const QString&)>& matches)
{
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(), matches);
}

bool offersImageFormat(const QMimeData& data)
{
    return offersFormat(data, [](const QString& format) { return format.startsWith(QLatin1String("image/")); });
}

// Text of its own, not the address list that QMimeData also hands out as text.
bool offersText(const QMimeData& data)
{
    return offersFormat(data, [](const QString& format) {
        return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"));
    });
}

// File managers put the dropped files' paths or addresses as text beside the address list: such
// a text stands for the files, not for words to draw.
bool namesOnlyDroppedFiles(const QString& text, const QList<QUrl>& urls)
{
    QSet<QString> names;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        names << url.toLocalFile() << url.toString() << QString::fromUtf8(url.toEncoded());
    }
    if (names.isEmpty())
        return false;
    bool namedOne = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        if (!names.contains(name))
            return false;
        namedOne = true;
    }
    return namedOne;
}

// The pictures a drop carries, read as the first kind it holds in the order of preference image,
// colour, text, address. Pictures are decoded within bounds and scaled while decoding; addresses
// that are not local files are never fetched.
QList<QImage> droppedPictures(const QMimeData& data, bool& readSomething)
{
    readSomething = false;
    // A sender may offer first a format that does not decode here, or not within bounds.
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        if (std::optional<QImage> image = decodeImage(data.data(format), largestNodePicture)) {
            readSomething = true;
            return { *image };
        }
    }
    // A picture handed over whole by this application. Drops from elsewhere claim one too when
    // they offer an image format, and would decode it without bounds: those were read above.
    if (data.hasImage() && !offersImageFormat(data)) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            readSomething = true;
            return { image };
        }
    }
    if (data.hasColor()) {
        readSomething = true;
        return {};
    }
    const QList<QUrl> urls = data.hasUrls() ? data.urls() : QList<QUrl>();
    if (offersText(data) && !namesOnlyDroppedFiles(data.text(), urls)) {
        readSomething = true;
        if (std::optional<QImage> image = imageFromString(data.text(), 64))
            return { *image };
        return {};
    }
    QList<QImage> pictures;
    for (const QUrl& url : urls) {
        readSomething = true;
        if (!url.isLocalFile())
            continue;
        if (std::optional<QImage> image = decodeImageFile(url.toLocalFile(), largestNodePicture))
            pictures.append(*image);
    }
    return pictures;
}

bool canRead(const QMimeData& data)
{
    return data.hasImage() || offersImageFormat(data) || data.hasText() || data.hasUrls();
}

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
    // Only the focused layers and those showing a halo have anything to lose.
    std::vector<NodeLayer*> lit = markedNodeLayers(NodeLayerChangeLog::Mark::focused);
    for (NodeLayer* layer : markedNodeLayers(NodeLayerChangeLog::Mark::haloShown)) {
        if (!layer->isFocused())
            lit.push_back(layer);
    }
    sortInListOrder(lit);
    for (NodeLayer* layer : lit) {
        if (!geometry::containsPoint(layer->frame(), point)) {
            layer->setFocused(false);
            layer->setFocusRingHidden(true);
        }
    }
    for (NodeLayer* layer : nodeLayersAt(point)) {
        layer->setFocused(true);
        layer->setFocusRingHidden(false);
    }
    return draggingEntered(data);
}

void GraphView::draggingExited()
{
    // The highlight hid the selection's rings; they come back when the drag leaves.
    for (NodeLayer* layer : markedNodeLayers(NodeLayerChangeLog::Mark::focused))
        layer->setFocused(false);
    updateSelectionIndicators(m_graph.nodes(m_selectedNodeUIDs));
}

bool GraphView::performDragOperation(const QMimeData& data, QPointF point)
{
    bool readSomething = false;
    const QList<QImage> pictures = droppedPictures(data, readSomething);
    if (!readSomething)
        return false;
    const std::vector<NodeLayer*> hits = nodeLayersAt(point);
    const NodeLayer* target = hits.empty() ? nullptr : hits.front();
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
