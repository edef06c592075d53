#pragma once

#include "KLDocument/MapRenderer.h"

#include <QRectF>
#include <memory>

namespace kiteline {

class GraphView;
class Graph;

// Draws a project's whole map through a canvas that is never shown: the map's bounding box with
// a margin of 15 % of its size on every side, in printing mode, with the project's base layout
// options, optionally without background fill or without grid.
class OffscreenMapRenderer : public MapRenderer
{
public:
    // Pictures are refused beyond this many pixels a side, rather than exhausting memory.
    static constexpr int largestImageSide = 16384;
    // PDF pages beyond this many points a side, which many readers refuse, are scaled down to it.
    static constexpr double largestPageSide = 14400.0;

    // The bounding box grown by 15 % of its width left and right and of its height above and below.
    static QRectF renderRect(const Graph& graph);
    // The canvas set up to draw `rect` of the project's map.
    static std::unique_ptr<GraphView> makeRenderView(
        const KLProject& project, const ImageExportOptions& options, const QRectF& rect);

    QImage renderImage(const KLProject& project, const ImageExportOptions& options) override;
    // A map without nodes gives a blank page of one point square.
    QByteArray renderPDF(const KLProject& project, const ImageExportOptions& options) override;
};

}
