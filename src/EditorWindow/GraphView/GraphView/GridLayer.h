#pragma once

#include "Model/Graph/Grid.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Values/Color.h"

#include <QPointer>
#include <QRectF>

#include <optional>

namespace kiteline {

class GraphView;

// The background grid of a canvas: dots or lines at whole multiples of the grid size in canvas
// coordinates, drawn only where the canvas is visible and being redrawn, in a colour a little
// lighter than a dark background or darker than a light one. Nothing of it animates.
//
// Grid sizes come from stored documents and settings: a size below 1 point or not finite draws
// nothing. Marks closer together than about two device pixels, or too many to draw one by one,
// are drawn as a pattern of the same marks tiled over the area.
class GridLayer : public Layer
{
public:
    GridLayer();

    GraphView* parentView() const { return m_parentView; }
    void setParentView(GraphView* view);
    // The view scrolled or zoomed: the grid shows only the visible part, so it is redrawn; in kept
    // tiles, which hold the grid of all they cover, it is only marked.
    void visibleAreaDidChange(bool retained);
    const Grid& grid() const { return m_grid; }
    // Only stores; the canvas asks for layout when the grid changed.
    void setGrid(const Grid& grid) { m_grid = grid; }
    const std::optional<Color>& documentBackgroundColor() const { return m_documentBackgroundColor; }
    // A colour other than the stored one asks for layout and display.
    void setDocumentBackgroundColor(const std::optional<Color>& color);

    // Every layout of the grid is a redraw.
    void layoutSublayers() override;
    std::optional<Animation> actionForKey(LayerKey key) const override;
    void drawInContext(QPainter& painter) const override;

protected:
    bool drawsOwnContent() const override { return m_grid.type != GridType::noGrid; }
    // Kept tiles show the grid of all they cover; other drawing only of what the view shows.
    void drawContent(QPainter& painter, const LayerDrawContext& context) const override;

private:
    void drawGrid(QPainter& painter, bool wholeArea) const;
    QPointer<GraphView> m_parentView;
    Grid m_grid;
    std::optional<Color> m_documentBackgroundColor;
};

// The colour of grid marks on a background: 0.1 lighter in every RGB component when the
// background's luma is below 0.5, 0.1 darker otherwise, never above 1 (a component may go below
// 0); alpha kept. None when the colour has no device RGB form.
std::optional<Color> gridColor(const Color& backgroundColor);

}
