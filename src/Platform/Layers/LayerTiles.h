#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <unordered_map>

class QPainter;

namespace kiteline {

class Layer;
class TileRenderer;

// What a view painted of a layer tree, kept in square tiles of device pixels at one scale, so a
// repaint draws anew only what changed and copies the rest. The tiles lie on a grid of device
// pixels ("grid pixels") that the placement maps the root's coordinates onto; scrolling by whole
// pixels moves the view over the same grid and keeps every tile, while a new scale, pixel ratio,
// sub-pixel offset or background drops them all.
class LayerTiles
{
public:
    static constexpr int tileSize = 256;

    // Root coordinates to grid pixels (a scale and a translation of less than a pixel), and the
    // colour under everything the layers draw.
    void setPlacement(const QTransform& gridFromRoot, const QColor& background, double devicePixelRatio);
    const QTransform& gridFromRoot() const { return m_gridFromRoot; }

    // The area of the root (its coordinates) that changed: the tiles it touches draw it anew.
    void invalidate(const QRectF& rootRect);
    void invalidateAll();

    // Brings the tiles meeting `area` (grid pixels) up to date: the parts of them that changed
    // are drawn, all at once, by `renderer`.
    void update(const Layer& root, const QRegion& area, TileRenderer& renderer);
    // Draws the tiles meeting `area` through the painter, whose coordinates are the view's
    // logical pixels; grid pixel p lies at device pixel p + gridOrigin.
    void draw(QPainter& painter, const QRegion& area, QPoint gridOrigin) const;
    // Drops the least recently used tiles not meeting `keep` until at most `limit` are left.
    void trim(const QRegion& keep, std::size_t limit);

    std::size_t tileCount() const { return m_tiles.size(); }
    // Of the last update: tiles drawn (in part or whole) and the pixels drawn.
    int drawnTileCount() const { return m_drawnTiles; }
    qint64 drawnPixelCount() const { return m_drawnPixels; }

private:
    struct Tile {
        QImage image;
        // Grid pixels of the tile to draw anew.
        QRegion dirty;
        quint64 lastUse = 0;
    };
    static qint64 key(int column, int row) { return (qint64(column) << 32) ^ qint64(quint32(row)); }
    static QRect tileRect(int column, int row) { return QRect(column * tileSize, row * tileSize, tileSize, tileSize); }
    // The tile columns and rows meeting a rectangle of grid pixels.
    static QRect tilesMeeting(const QRect& rect);

    QTransform m_gridFromRoot;
    QColor m_background;
    double m_devicePixelRatio = 1.0;
    bool m_placed = false;
    std::unordered_map<qint64, Tile> m_tiles;
    quint64 m_clock = 0;
    int m_drawnTiles = 0;
    qint64 m_drawnPixels = 0;
};

}
