/*
 * Paints a canvas background of regularly spaced dots or lines. Both drawing entry points end in
 * drawGrid, which returns without a mark when type, view, background, size or origin does not fit,
 * then turns the canvas origin into the layer position of the first mark and asks markRange for
 * the marks inside the visible and the dirty area. A sparse grid is drawn as single rectangles; a
 * dense one goes through tileAxis, markTile and fillTiled, which work in device pixels. The
 * setters only store values or request layout and display, and drawing reads the fields as they
 * are by then.
 */
#include "EditorWindow/GraphView/GraphView/GridLayer.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/ScrollView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

// Marks closer than this many device pixels are tiled; so are more marks than below.
constexpr double densestMarks = 2.0;
// Dots count as columns times rows, so 250 by 200 is still drawn singly; lines count as columns
// plus rows.
constexpr qint64 mostSingleDots = 50'000;
constexpr qint64 mostSingleLines = 20'000;
// A tile holds whole periods of the grid and is at least this wide, at most the largest.
constexpr double smallestTile = 16.0;
// A period longer than this still gets a tile of one period.
constexpr double largestTile = 256.0;
// Canvas origins beyond this cannot be truncated to whole numbers.
constexpr double largestOrigin = 1e15;

// The marks of one axis: x0 + i * step for first <= i <= last.
struct MarkRange {
    double x0 = 0.0;
    double step = 1.0;
    qint64 first = 0;
    // One below `first`, so a default range is empty; drawGrid relies on that for lines it skips.
    qint64 last = -1;

    bool isEmpty() const { return last < first; }
    qint64 count() const { return isEmpty() ? 0 : last - first + 1; }
    // Worked out from the index with a single rounding, so errors do not pile up along a long axis
    // as they would when adding the step again and again.
    double at(qint64 i) const { return std::fma(double(i), step, x0); }
};

// Layer position of the multiple of the step's whole part at the origin or next to it towards
// zero. With an origin of 105.5 and a step of 20, 105 / 20 gives 5, so the mark at canvas 100 lies
// at -5.5. Integer division truncates, so an origin of -30 picks canvas -20, which is 10 in the
// layer. The step must be at least 1, or `whole` would be 0 and the division undefined.
double firstMark(double origin, double step)
{
    const qint64 whole = qint64(step);
    return double((qint64(origin) / whole) * whole) - origin;
}

// The marks below `length` with low <= x (low < x when not inclusive) and x < high (x <= high).
// Only the ends are searched, so a long axis costs nothing.
MarkRange markRange(double x0, double step, double length, double low, bool lowInclusive, double high,
    bool highInclusive)
{
    MarkRange range { x0, step, 0, -1 };
    auto above = [&](double x) { return lowInclusive ? x >= low : x > low; };
    auto below = [&](double x) { return x < length && (highInclusive ? x <= high : x < high); };
    // Converting an infinite or NaN limit to an integer is undefined, so such input returns the
    // still empty range.
    if (!std::isfinite(low) || !std::isfinite(high) || !(step > 0.0))
        return range;
    // The division gives only an estimate, begun one mark low; the loops settle the end with the
    // exact comparison. With x0 = -5.5, step 20, low 0 and high 50 (exclusive), the estimate is 0,
    // -5.5 fails, and first becomes 1, at 14.5.
    qint64 first = std::max<qint64>(0, qint64(std::ceil((low - x0) / step)) - 1);
    while (!above(range.at(first)))
        ++first;
    while (first > 0 && above(range.at(first - 1)))
        --first;
    const double end = std::min(high, length);
    // Begins too high and walks down: with the same numbers 4 (74.5) and 3 (54.5) fail and 2
    // (34.5) stays. With no mark in reach, last ends below first, which reads as empty.
    qint64 last = qint64(std::ceil((end - x0) / step)) + 1;
    while (last >= first && !below(range.at(last)))
        --last;
    range.first = first;
    range.last = last;
    return range;
}

// The number of grid periods a tile spans: the fewest whose width in device pixels is whole and
// at least `smallestTile`, else the closest to whole within the largest tile.
int periodsPerTile(double period)
{
    int best = std::max(1, int(std::ceil(smallestTile / period)));
    double bestError = 1.0;
    for (int k = 1; k * period <= largestTile || k == 1; ++k) {
        const double width = k * period;
        const double error = std::abs(width - std::round(width));
        // A period of 2.5 pixels passes over 7 (17.5 pixels) and stops at 8, exactly 20 pixels.
        if (width >= smallestTile && error < 1e-6)
            return k;
        // The rounding error is spread over the periods of the tile, so candidates compete on
        // error per period; on a tie the shorter tile stays.
        if (width >= smallestTile && error / k < bestError) {
            bestError = error / k;
            best = k;
        }
    }
    return best;
}

struct TileAxis {
    int periods;
    int pixels;     // tile length in device pixels
    double period;  // device pixels per grid period within the tile
    double origin;  // device pixel where the tile starts (whole)
    double phase;   // where the first mark lies inside the first pixel
};

// A first mark at device 10.25 with a period of 2.5 gives 8 periods in 20 pixels, origin 10 and
// phase 0.25. The whole origin keeps tile pixels on device pixels; the fraction is drawn into the
// tile instead.
TileAxis tileAxis(double firstMarkDevice, double period)
{
    TileAxis axis;
    axis.periods = periodsPerTile(period);
    axis.pixels = std::max(1, int(std::lround(axis.periods * period)));
    // Adjusted so that the periods fill the whole pixels exactly; otherwise the spacing would jump
    // at the seams between tiles.
    axis.period = double(axis.pixels) / axis.periods;
    axis.origin = std::floor(firstMarkDevice);
    axis.phase = firstMarkDevice - axis.origin;
    return axis;
}

// Fills a device rectangle with a tile repeated from the tile's origin.
void fillTiled(QPainter& painter, const QImage& tile, QPointF origin, const QRectF& deviceRect)
{
    // What is left of the device transform without the world transform. Setting its inverse as the
    // world transform cancels it, so the rectangle and the tile are both measured in device
    // pixels.
    const QTransform deviceFromWorld = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.save();
    painter.setWorldTransform(deviceFromWorld.inverted());
    QBrush brush(tile);
    // Without this shift the pattern would start at device (0, 0) and miss the marks' positions.
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter.fillRect(deviceRect, brush);
    painter.restore();
}

// One tile of a set of marks `markSize` device pixels large, repeating along the axes given (an
// axis without marks spans one pixel, so the tile repeats along it unchanged).
QImage markTile(const std::optional<TileAxis>& x, const std::optional<TileAxis>& y, QSizeF markSize, const QColor& color)
{
    QImage tile(x ? x->pixels : 1, y ? y->pixels : 1, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the gaps between marks must let the background
    // through.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Marks of the periods before the tile may reach into it.
    auto marks = [&](const std::optional<TileAxis>& axis, double size) {
        std::vector<std::pair<double, double>> spans;
        if (!axis) {
            spans.push_back({ 0.0, 1.0 });
            return spans;
        }
        // With a size of 3 and a period of 2 this starts 3 periods back. The mark at -2 then
        // reaches to 1 and supplies the part that the neighbouring copy cuts off at its far edge.
        const int before = int(std::ceil(size / axis->period)) + 1;
        for (int i = -before; i < axis->periods; ++i)
            spans.push_back({ axis->phase + i * axis->period, size });
        return spans;
    };
    QVector<QRectF> rects;
    for (const auto& [top, height] : marks(y, markSize.height()))
        for (const auto& [left, width] : marks(x, markSize.width()))
            rects.append(QRectF(left, top, width, height));
    painter.drawRects(rects);
    return tile;
}

}

// The weighted luma picks one direction for all three components. Pure blue has luma 0.114 and
// becomes (0.1, 0.1, 1.0), its blue capped; yellow has 0.886 and becomes (0.9, 0.9, -0.1).
std::optional<Color> gridColor(const Color& backgroundColor)
{
    const std::optional<Color> rgb = backgroundColor.toDeviceRGB();
    if (!rgb)
        return std::nullopt;
    const double r = rgb->components[0];
    const double g = rgb->components[1];
    const double b = rgb->components[2];
    const double luma = (299.0 * r + 587.0 * g + 114.0 * b) / 1000.0;
    const double delta = luma < 0.5 ? 0.1 : -0.1;
    return Color::sRGB(std::min(r + delta, 1.0), std::min(g + delta, 1.0), std::min(b + delta, 1.0), rgb->components[3]);
}

GridLayer::GridLayer() { setNeedsDisplay(); }

void GridLayer::setParentView(GraphView* view) { m_parentView = view; }

void GridLayer::visibleAreaDidChange(bool retained)
{
    if (retained)
        markNeedsDisplay();
    else
        setNeedsDisplay();
}

void GridLayer::setDocumentBackgroundColor(const std::optional<Color>& color)
{
    const bool same = color == m_documentBackgroundColor;
    m_documentBackgroundColor = color;
    if (same)
        return;
    setNeedsLayout();
    setNeedsDisplay();
}

void GridLayer::layoutSublayers() { setNeedsDisplay(); }

std::optional<Animation> GridLayer::actionForKey(LayerKey key) const
{
    Q_UNUSED(key);
    return std::nullopt;
}

void GridLayer::drawInContext(QPainter& painter) const { drawGrid(painter, false); }

void GridLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    drawGrid(painter, context.retained);
}

// `wholeArea` replaces the scroll view's visible rectangle by the view's full bounds, because kept
// content must already hold marks that scroll into view later. Marks are placed in layer
// coordinates, where the view's bounds origin is (0, 0).
void GridLayer::drawGrid(QPainter& painter, bool wholeArea) const
{
    const GridType type = m_grid.type;
    if (type != GridType::dots && type != GridType::quad)
        return;
    const GraphView* view = m_parentView;
    if (!view || !m_documentBackgroundColor)
        return;
    const std::optional<Color> markColor = gridColor(*m_documentBackgroundColor);
    if (!markColor)
        return;
    const double w = m_grid.size.width();
    const double h = m_grid.size.height();
    // The negated comparisons also turn away NaN, and a size of at least 1 keeps firstMark from
    // dividing by zero.
    if (!(w >= 1.0) || !(h >= 1.0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const QPointF origin = view->bounds().topLeft();
    if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()) || std::abs(origin.x()) > largestOrigin
        || std::abs(origin.y()) > largestOrigin)
        return;

    const ScrollView* scrollView = wholeArea ? nullptr : view->enclosingScrollView();
    // Moved from canvas to layer coordinates: with an origin of (100, 50), a visible corner at
    // (300, 250) becomes (200, 200).
    const QRectF visible
        = geometry::standardized((scrollView ? scrollView->documentVisibleRect() : view->bounds()).translated(-origin));
    // Without a clip the whole layer counts as being redrawn.
    const QRectF dirty = painter.hasClipping() ? painter.clipBoundingRect() : bounds();
    if (geometry::isNull(visible) || geometry::isNull(dirty))
        return;
    const QSizeF size = bounds().size();
    const double x0 = firstMark(origin.x(), w);
    const double y0 = firstMark(origin.y(), h);
    const QColor color = markColor->toQColor();

    const QTransform device = painter.deviceTransform();
    // The tile repeats along the device axes, so it can follow shifting and positive scaling, but
    // not rotation or mirroring.
    const bool tileable = device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
    const double sx = std::abs(device.m11());
    const double sy = std::abs(device.m22());
    const auto toDevice = [&](double x, double y) { return device.map(QPointF(x, y)); };

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (type == GridType::dots) {
        // A dot is drawn where its grid point lies in the visible and the redrawn area (half-open).
        const MarkRange columns = markRange(x0, w, size.width(), std::max(visible.left(), dirty.left()), true,
            std::min(visible.right(), dirty.right()), false);
        const MarkRange rows = markRange(y0, h, size.height(), std::max(visible.top(), dirty.top()), true,
            std::min(visible.bottom(), dirty.bottom()), false);
        if (!columns.isEmpty() && !rows.isEmpty()) {
            // Ends 2 points past the last grid point, the size of a dot, so that filling the area
            // does not cut the last dots.
            const QRectF area(QPointF(columns.at(columns.first), rows.at(rows.first)),
                QPointF(columns.at(columns.last) + 2.0, rows.at(rows.last) + 2.0));
            // Spacing is judged in device pixels: a 5-point grid at scale 0.25 has 1.25 pixels per
            // step and is dense. Multiplying the counts as doubles avoids integer overflow.
            const bool dense = w * sx < densestMarks || h * sy < densestMarks
                || double(columns.count()) * double(rows.count()) > double(mostSingleDots);
            if (w <= 2.0 && h <= 2.0) {
                painter.fillRect(area, color); // the dots cover one another
            } else if (dense && tileable) {
                // Taking the phase from the first dot's device position puts the pattern where
                // single dots would be.
                const QPointF start = toDevice(area.left(), area.top());
                const TileAxis tileX = tileAxis(start.x(), w * sx);
                const TileAxis tileY = tileAxis(start.y(), h * sy);
                const QImage tile = markTile(tileX, tileY, QSizeF(2.0 * sx, 2.0 * sy), color);
                fillTiled(painter, tile, QPointF(tileX.origin, tileY.origin),
                    QRectF(start, toDevice(area.right(), area.bottom())));
            } else if (!dense) {
                QVector<QRectF> dots;
                // A grid that is not dense has at most `mostSingleDots` dots, which bounds this
                // list.
                dots.reserve(qsizetype(columns.count() * rows.count()));
                for (qint64 i = columns.first; i <= columns.last; ++i)
                    for (qint64 j = rows.first; j <= rows.last; ++j)
                        dots.append(QRectF(columns.at(i), rows.at(j), 2.0, 2.0));
                painter.drawRects(dots);
            }
        }
    } else {
        // A line is drawn when its rectangle meets the visible and the redrawn area (touching
        // counts); lines span only the visible area.
        const bool rowsMeet = visible.top() <= dirty.bottom() && visible.bottom() >= dirty.top();
        const bool columnsMeet = visible.left() <= dirty.right() && visible.right() >= dirty.left();
        // A column spans the visible height, so without vertical overlap none can meet the redrawn
        // area. The low limit is 1 less because a line is 1 wide: for an area starting at 100, a
        // line at 99 ends at 100 and still touches it.
        const MarkRange columns = rowsMeet ? markRange(x0, w, size.width(), std::max(visible.left(), dirty.left()) - 1.0,
                                                 true, std::min(visible.right(), dirty.right()), true)
                                           : MarkRange {};
        const MarkRange rows = columnsMeet ? markRange(y0, h, size.height(), std::max(visible.top(), dirty.top()) - 1.0,
                                                 true, std::min(visible.bottom(), dirty.bottom()), true)
                                           : MarkRange {};
        const bool dense = w * sx < densestMarks || h * sy < densestMarks
            || columns.count() + rows.count() > mostSingleLines;
        // Close lines that cannot be tiled are still drawn singly, as long as their number stays
        // within the limit.
        if (!dense || !tileable) {
            if (columns.count() + rows.count() <= mostSingleLines) {
                QVector<QRectF> lines;
                for (qint64 i = columns.first; i <= columns.last; ++i)
                    lines.append(QRectF(columns.at(i), visible.top(), 1.0, visible.height()));
                for (qint64 j = rows.first; j <= rows.last; ++j)
                    lines.append(QRectF(visible.left(), rows.at(j), visible.width(), 1.0));
                painter.drawRects(lines);
            }
        } else {
            if (!columns.isEmpty()) {
                const QRectF area(QPointF(columns.at(columns.first), visible.top()),
                    QPointF(columns.at(columns.last) + 1.0, visible.bottom()));
                // Smaller sizes were turned away above, so the step is exactly 1 here and the
                // lines leave no gap.
                if (w <= 1.0) {
                    painter.fillRect(area, color);
                } else {
                    const QPointF start = toDevice(area.left(), area.top());
                    const TileAxis tileX = tileAxis(start.x(), w * sx);
                    // The tile is one pixel high and uniform in that direction, so its vertical
                    // origin can simply be 0.
                    fillTiled(painter, markTile(tileX, std::nullopt, QSizeF(sx, 1.0), color),
                        QPointF(tileX.origin, 0.0), QRectF(start, toDevice(area.right(), area.bottom())));
                }
            }
            if (!rows.isEmpty()) {
                const QRectF area(QPointF(visible.left(), rows.at(rows.first)),
                    QPointF(visible.right(), rows.at(rows.last) + 1.0));
                if (h <= 1.0) {
                    painter.fillRect(area, color);
                } else {
                    const QPointF start = toDevice(area.left(), area.top());
                    // The same with the axes swapped: only y has a phase, and the one-pixel-wide
                    // tile repeats sideways.
                    const TileAxis tileY = tileAxis(start.y(), h * sy);
                    fillTiled(painter, markTile(std::nullopt, tileY, QSizeF(1.0, sy), color),
                        QPointF(0.0, tileY.origin), QRectF(start, toDevice(area.right(), area.bottom())));
                }
            }
        }
    }
    painter.restore();
}

}
