/*
 * Keeps a drawn layer tree as square pictures on a pixel grid, so that scrolling or a small change
 * redraws only what is stale. The placement comes first: until it is set, invalidating and
 * updating do nothing. Invalidating only adds to the dirty regions of existing tiles; updating
 * creates missing tiles and hands the dirty parts to the tile renderer, and drawing copies the
 * finished pictures. Trimming then bounds how many tiles stay. Areas are in grid pixels, but
 * invalidation takes root coordinates.
 */
#include "Platform/Layers/LayerTiles.h"

#include "Platform/Layers/TileRenderer.h"
#include "Platform/Values/Geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiteline {

namespace {

// Rounds towards negative infinity, where plain division rounds towards zero and would put pixels
// on both sides of the origin in tile 0. With b = 256, -1 and -256 give -1, and -257 gives -2.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Tiles are kept this far from the origin at most: beyond, coordinates lose whole pixels.
constexpr double largestCoordinate = 1 << 28;

}

void LayerTiles::setPlacement(const QTransform& gridFromRoot, const QColor& background, double devicePixelRatio)
{
    // Repeating the same placement keeps the tiles. A different one drops them all, since their
    // pixels hold the old scale, offset and background.
    if (m_placed && gridFromRoot == m_gridFromRoot && background == m_background
        && devicePixelRatio == m_devicePixelRatio)
        return;
    m_gridFromRoot = gridFromRoot;
    m_background = background;
    m_devicePixelRatio = devicePixelRatio;
    m_placed = true;
    m_tiles.clear();
}

// The result counts in tiles and includes its right and bottom edges. An empty rectangle gives an
// empty result, over which the callers' loops run zero times.
QRect LayerTiles::tilesMeeting(const QRect& rect)
{
    if (rect.isEmpty())
        return QRect();
    return QRect(QPoint(floorDiv(rect.left(), tileSize), floorDiv(rect.top(), tileSize)),
        QPoint(floorDiv(rect.right(), tileSize), floorDiv(rect.bottom(), tileSize)));
}

void LayerTiles::invalidate(const QRectF& rootRect)
{
    if (!m_placed || m_tiles.empty() || geometry::isNull(rootRect))
        return;
    const QRectF grid = m_gridFromRoot.mapRect(geometry::standardized(rootRect));
    // Written as a negated "less than" so that NaN also ends up here. Within the limit, the
    // conversion to int below cannot overflow.
    if (!(std::abs(grid.left()) < largestCoordinate && std::abs(grid.top()) < largestCoordinate
            && std::abs(grid.right()) < largestCoordinate && std::abs(grid.bottom()) < largestCoordinate)) {
        invalidateAll();
        return;
    }
    // A pixel more on each side: antialiasing reaches into the pixels an edge only touches.
    const QRect pixels = grid.toAlignedRect().adjusted(-1, -1, 1, 1);
    const QRect tiles = tilesMeeting(pixels);
    // Walks whichever is smaller, the stored tiles or the grid cells covered. A huge change over
    // 40 tiles costs 40 steps, not one per cell.
    if (qint64(tiles.width()) * tiles.height() > qint64(m_tiles.size())) {
        for (auto& [at, tile] : m_tiles) {
            // Unpacks the key: column in the high 32 bits, row in the low ones. The qint32 cast
            // brings back the sign of negative rows.
            const QRect rect = tileRect(int(at >> 32), int(qint32(at & 0xffffffff)));
            if (rect.intersects(pixels))
                tile.dirty += rect.intersected(pixels);
        }
        return;
    }
    for (int row = tiles.top(); row <= tiles.bottom(); ++row)
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            const auto it = m_tiles.find(key(column, row));
            if (it != m_tiles.end())
                it->second.dirty += tileRect(column, row).intersected(pixels);
        }
}

void LayerTiles::invalidateAll()
{
    for (auto& [at, tile] : m_tiles)
        tile.dirty = QRegion(tileRect(int(at >> 32), int(qint32(at & 0xffffffff))));
}

void LayerTiles::update(const Layer& root, const QRegion& area, TileRenderer& renderer)
{
    m_drawnTiles = 0;
    m_drawnPixels = 0;
    if (!m_placed)
        return;
    ++m_clock;
    std::vector<TileRenderer::Job> jobs;
    std::vector<qint64> seen;
    for (const QRect& rect : area) {
        const QRect tiles = tilesMeeting(rect);
        for (int row = tiles.top(); row <= tiles.bottom(); ++row)
            for (int column = tiles.left(); column <= tiles.right(); ++column) {
                const qint64 at = key(column, row);
                auto it = m_tiles.find(at);
                if (it == m_tiles.end()) {
                    Tile tile;
                    // The new picture's pixels are uninitialised, so the tile starts wholly dirty.
                    tile.image = QImage(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
                    tile.dirty = QRegion(tileRect(column, row));
                    it = m_tiles.emplace(at, std::move(tile)).first;
                }
                Tile& tile = it->second;
                tile.lastUse = m_clock;
                if (tile.dirty.isEmpty() || std::find(seen.begin(), seen.end(), at) != seen.end())
                    continue;
                seen.push_back(at);
                const QPoint origin = tileRect(column, row).topLeft();
                TileRenderer::Job job;
                // Points into the stored tile, so no tile may be erased before the render call
                // below returns.
                job.image = &tile.image;
                // The grid transform applies first, then the shift: for a tile starting at x =
                // 512, grid x 520 becomes image x 8.
                job.imageFromRoot = m_gridFromRoot * QTransform::fromTranslate(-origin.x(), -origin.y());
                // Many small parts draw as their bounding rectangle: one pass instead of many.
                job.region = tile.dirty.rectCount() > 8 ? QRegion(tile.dirty.boundingRect()) : tile.dirty;
                job.region.translate(-origin);
                for (const QRect& part : job.region)
                    m_drawnPixels += qint64(part.width()) * part.height();
                tile.dirty = QRegion();
                jobs.push_back(job);
            }
    }
    m_drawnTiles = int(jobs.size());
    renderer.render(root, jobs, m_background);
}

void LayerTiles::draw(QPainter& painter, const QRegion& area, QPoint gridOrigin) const
{
    // Device pixels, so every tile pixel is copied onto one pixel.
    painter.save();
    // Replaces the painter's world transform and cancels the device scale: at ratio 2, a scale of
    // 0.5 makes one unit one device pixel. `gridOrigin` is therefore in device pixels too.
    painter.setWorldTransform(QTransform::fromScale(1.0 / m_devicePixelRatio, 1.0 / m_devicePixelRatio));
    // Tile pixels replace what is there, alpha included, instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    std::vector<qint64> drawn;
    for (const QRect& rect : area) {
        const QRect tiles = tilesMeeting(rect);
        for (int row = tiles.top(); row <= tiles.bottom(); ++row)
            for (int column = tiles.left(); column <= tiles.right(); ++column) {
                const qint64 at = key(column, row);
                const auto it = m_tiles.find(at);
                if (it == m_tiles.end() || std::find(drawn.begin(), drawn.end(), at) != drawn.end())
                    continue;
                drawn.push_back(at);
                painter.drawImage(tileRect(column, row).topLeft() + gridOrigin, it->second.image);
            }
    }
    painter.restore();
}

void LayerTiles::trim(const QRegion& keep, std::size_t limit)
{
    if (m_tiles.size() <= limit)
        return;
    std::vector<std::pair<quint64, qint64>> byUse;
    for (const auto& [at, tile] : m_tiles) {
        const QRect rect = tileRect(int(at >> 32), int(qint32(at & 0xffffffff)));
        byUse.emplace_back(keep.intersects(rect) ? ~quint64(0) : tile.lastUse, at);
    }
    std::sort(byUse.begin(), byUse.end());
    // Erases the least recently updated tiles first. Tiles meeting `keep` sort last and end the
    // loop, so the limit can stay exceeded: with 130 tiles, 110 of them kept, and a limit of 100,
    // 110 remain.
    for (std::size_t i = 0; i < byUse.size() && m_tiles.size() > limit && byUse[i].first != ~quint64(0); ++i)
        m_tiles.erase(byUse[i].second);
}

}
