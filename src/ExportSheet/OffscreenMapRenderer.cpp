/*
 * Draws a whole map to an image or a PDF through a temporary GraphView. Both paths first compute
 * the padded rectangle, then check it, and only then build the view with makeRenderView. An
 * unusable size gives a null image in one case and a blank page in the other.
 */
#include "ExportSheet/OffscreenMapRenderer.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Platform/Layers/Transaction.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace kiteline {

// A box 200 wide and 100 high grows by 30 on the left and right and by 15 above and below, to 260
// by 130.
QRectF OffscreenMapRenderer::renderRect(const Graph& graph)
{
    const QRectF box = graph.boundingBox();
    return box.adjusted(-0.15 * box.width(), -0.15 * box.height(), 0.15 * box.width(), 0.15 * box.height());
}

std::unique_ptr<GraphView> OffscreenMapRenderer::makeRenderView(
    const KLProject& project, const ImageExportOptions& options, const QRectF& rect)
{
    // The frame starts at zero while the bounds start at the map's own origin, so a map lying
    // anywhere, even at negative coordinates, fills the view.
    auto view = std::make_unique<GraphView>(QRectF(QPointF(0, 0), rect.size()));
    view->setPrintingMode(true);
    view->setBounds(rect);
    view->setBaseLayoutOptions(project.baseLayoutOptions);
    view->setGraph(project.graph);
    view->setProjectStyle(project.projectStyle);
    view->setGrid(project.grid);
    if (!options.renderGrid)
        view->modifyGrid([](Grid& grid) { grid.type = GridType::noGrid; });
    view->updateLayers();
    // The grid is drawn by a sublayer of the background: only the background's own fill goes, so
    // a grid asked for still shows over the transparent area.
    if (options.transparentBackground) {
        TransactionScope scope(true);
        view->backgroundLayer()->setBackgroundColor(std::nullopt);
    }
    return view;
}

QImage OffscreenMapRenderer::renderImage(const KLProject& project, const ImageExportOptions& options)
{
    const QRectF rect = renderRect(project.graph);
    // The comparisons are negated so that NaN, which fails each of them, is refused too. The limit
    // applies with the margin: a map 13000 wide becomes 16900 and gives a null image.
    if (!(rect.width() >= 1.0) || !(rect.height() >= 1.0) || !(rect.width() <= largestImageSide)
        || !(rect.height() <= largestImageSide))
        return QImage();
    const std::unique_ptr<GraphView> view = makeRenderView(project, options, rect);
    // Drawn with the y axis down, the picture is upright as it is.
    return view->snapshotImage(-rect.topLeft());
}

QByteArray OffscreenMapRenderer::renderPDF(const KLProject& project, const ImageExportOptions& options)
{
    const QRectF rect = renderRect(project.graph);
    // The finite check on the product also sends infinite sizes to the blank page.
    const bool drawable = rect.width() > 0.0 && rect.height() > 0.0 && std::isfinite(rect.width() * rect.height());
    QSizeF page(1.0, 1.0);
    if (drawable) {
        // Pages only ever shrink, with one factor for both sides to keep the proportions: 28800 by
        // 7200 gives 0.5 and a page of 14400 by 3600.
        const double scale = std::min({ 1.0, largestPageSide / rect.width(), largestPageSide / rect.height() });
        page = rect.size() * scale;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<GraphView> view;
    if (drawable)
        view = makeRenderView(project, options, rect);
    {
        // The inner scope ends the painter and then the writer before the bytes are returned; the
        // PDF is complete only once painting has ended.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one point of the map is one point of the page
        writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        if (view) {
            painter.setClipRect(QRectF(QPointF(0, 0), page));
            view->render(painter, QRectF(QPointF(0, 0), page));
        }
    }
    return data;
}

}
