// test-label: canvas
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/LayerTiles.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/TileRenderer.h"
#include "Platform/Layers/Transaction.h"
#include "PixelChecks.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kiteline {
namespace {

using testing::keepPicture;
using testing::largestDifference;
using testing::sameWithinNoise;

// Checks that a grid of kept tiles shows the same picture as drawing the layer tree whole, and
// that an update draws no more than it has to. The fixture holds one scene, an index that gathers
// its damage and the tiles; look() places the grid, drops the gathered damage and updates the
// tiles for a 900 by 700 view. Pictures then come from fromTiles() and fullRepaint() and are
// compared pixel by pixel, while the tiles' counters tell how much the last update drew.
// Throughout, a device pixel is a grid pixel plus `origin`. This colour is given to both ways of
// drawing, since it shows wherever the view reaches past the scene.
const QColor window(236, 236, 236);

// A map's worth of layers over a canvas: rasterized nodes with outline and title, long branches
// crossing many tiles, a shadowed layer and a translucent group.
struct Scene {
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::vector<std::shared_ptr<Layer>> nodes;
    std::vector<std::shared_ptr<ShapeLayer>> branches;

    Scene()
    {
        TransactionScope scope(true);
        root->setAnchorPoint(QPointF(0, 0));
        root->setBounds(QRectF(-200, -100, 2400, 1600));
        auto background = std::make_shared<Layer>();
        background->setAnchorPoint(QPointF(0, 0));
        background->setFrame(root->bounds());
        background->setBackgroundColor(Color::sRGB(0.98, 0.97, 0.93));
        // The z values rank the background at -100, branches at -11 and nodes at -10, while the
        // order of adding is background, nodes, branches, so the two orders differ.
        background->setZPosition(-100);
        root->addSublayer(background);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        // Twelve columns by ten rows: node 27 is in column 3 of row 2, at (-100 + 3 * 190, 2 *
        // 150) = (470, 300). Node 0 is both shadowed and translucent, as 0 is a multiple of 17 and
        // of 23.
        for (int i = 0; i < 120; ++i) {
            auto node = std::make_shared<Layer>();
            node->setBounds(QRectF(0, 0, 110, 28));
            node->setPosition(QPointF(-100 + (i % 12) * 190.0, (i / 12) * 150.0));
            node->setShouldRasterize(true);
            node->setZPosition(-10);
            if (i % 17 == 0) {
                node->setShadowOpacity(0.6);
                node->setShadowRadius(4);
            }
            if (i % 23 == 0)
                node->setOpacity(0.6);
            auto outline = std::make_shared<ShapeLayer>();
            outline->setAnchorPoint(QPointF(0, 0));
            outline->setFrame(node->bounds());
            QPainterPath shape;
            shape.addRoundedRect(node->bounds(), 7, 7);
            outline->setPath(shape);
            outline->setFillColor(Color::sRGB(0.95, 0.8, 0.35));
            outline->setStrokeColor(Color::sRGB(0.2, 0.3, 0.6));
            outline->setLineWidth(2);
            node->addSublayer(outline);
            auto title = std::make_shared<TextLayer>();
            title->setAnchorPoint(QPointF(0, 0));
            title->setFrame(QRectF(6, 5, 98, 18));
            title->setFont(font);
            title->setForegroundColor(Color::sRGB(0, 0, 0));
            title->setString(QStringLiteral("Topic %1").arg(i));
            node->addSublayer(title);
            root->addSublayer(node);
            nodes.push_back(node);
        }
        for (int i = 1; i < 120; i += 2) {
            auto branch = std::make_shared<ShapeLayer>();
            branch->setAnchorPoint(QPointF(0, 0));
            branch->setFrame(root->bounds());
            // The bounds get the same origin as the frame, so the path can be given in the root's
            // coordinates, as the node positions are.
            branch->setBounds(root->bounds());
            const QPointF from = nodes[0]->position();
            const QPointF to = nodes[std::size_t(i)]->position();
            QPainterPath path;
            path.moveTo(from);
            path.cubicTo(from + QPointF(300, 0), to - QPointF(300, 0), to);
            branch->setPath(path);
            branch->setFillColor(std::nullopt);
            branch->setStrokeColor(Color::sRGB(0.3, 0.3, 0.4));
            branch->setLineWidth(i % 3 == 0 ? 0.5 : 3);
            branch->setZPosition(-11);
            root->addSublayer(branch);
            branches.push_back(branch);
        }
    }
};

// The scene drawn whole by the renderer onto a picture of `size`, as a full repaint does.
QImage fullRepaint(const Layer& root, const QTransform& deviceFromRoot, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(window);
    QPainter painter(&image);
    painter.setTransform(deviceFromRoot);
    LayerRenderer renderer;
    renderer.setUsesIndex(false);
    // The renderer takes the visible area in root coordinates, so the picture's rectangle is
    // mapped back; the transform must therefore be invertible.
    renderer.render(root, painter, deviceFromRoot.inverted().mapRect(QRectF(QPointF(), QSizeF(size))));
    return image;
}

// The tiles drawn onto a picture of `size`, their grid at `origin` of it.
QImage fromTiles(const LayerTiles& tiles, QSize size, QPoint origin)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // No layer uses magenta, so a pixel the tiles leave out stays visibly wrong and fails the
    // comparison with a full repaint.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    tiles.draw(painter, QRegion(QRect(QPoint(), size)).translated(-origin), origin);
    return image;
}

class LayerTilesTest : public ::testing::Test
{
protected:
    // Views the scene at `scale` with the root's (x, y) at device pixel (0, 0): the grid's
    // placement keeps the sub-pixel part, the rest is the view's origin.
    void look(double scale, QPointF scroll)
    {
        // Qt applies the left factor first: a root point p lands at (p - scroll) * scale.
        deviceFromRoot = QTransform::fromTranslate(-scroll.x(), -scroll.y()) * QTransform::fromScale(scale, scale);
        // At scale 0.37 and scroll (-133.3, -61.7) the offset is about (49.32, 22.83): the origin
        // becomes (49, 22) and the grid keeps (0.32, 0.83). Rounding down keeps that rest between
        // 0 and 1 for negative offsets too.
        origin = QPoint(int(std::floor(deviceFromRoot.dx())), int(std::floor(deviceFromRoot.dy())));
        tiles.setPlacement(deviceFromRoot * QTransform::fromTranslate(-origin.x(), -origin.y()), window, 1.0);
        index.update();
        // Damage is dropped here without being passed to the tiles, so a test that changes the
        // scene must invalidate them itself before it looks again. In return, what the index
        // reports later comes only from changes made after this call.
        index.damage().clear();
        tiles.update(*scene.root, QRegion(QRect(QPoint(), size)).translated(-origin), renderer);
    }

    // The index is built from the scene's root, so the scene has to be declared before it.
    Scene scene;
    LayerIndex index { *scene.root };
    LayerTiles tiles;
    TileRenderer renderer;
    QTransform deviceFromRoot;
    QPoint origin;
    const QSize size { 900, 700 };
};

TEST_F(LayerTilesTest, ShowTheSamePictureAsAFullRepaint)
{
    // The last view spans about 2432 by 1892 root units, past the right and bottom edges of the
    // scene, so it also compares the window colour there, on a grid with a sub-pixel offset.
    for (const auto& [scale, scroll] : std::vector<std::pair<double, QPointF>> {
             { 1.0, QPointF(-150, -80) }, { 0.5, QPointF(-200, -100) }, { 0.37, QPointF(-133.3, -61.7) } }) {
        tiles.invalidateAll();
        look(scale, scroll);
        const QImage tiled = fromTiles(tiles, size, origin);
        const QImage whole = fullRepaint(*scene.root, deviceFromRoot, size);
        keepPicture(tiled, QStringLiteral("tiles-%1").arg(scale));
        EXPECT_TRUE(sameWithinNoise(tiled, whole)) << "at scale " << scale;
    }
}

TEST_F(LayerTilesTest, DrawTheSameOnOneThreadAsOnMany)
{
    renderer.setThreadCount(0);
    look(0.5, QPointF(-200, -100));
    const QImage alone = fromTiles(tiles, size, origin);
    LayerTiles again;
    TileRenderer many;
    many.setThreadCount(7);
    // The same placement puts both grids on the same sub-pixel offset, without which an exact
    // comparison would mean nothing.
    again.setPlacement(tiles.gridFromRoot(), window, 1.0);
    for (int run = 0; run < 3; ++run) {
        again.invalidateAll();
        // Invalidating the tiles alone could leave the pictures of the rasterized nodes to be
        // reused; with the cache emptied too, each run has to make them again on the threads.
        many.rasterCache().clear();
        again.update(*scene.root, QRegion(QRect(QPoint(), size)).translated(-origin), many);
        EXPECT_EQ(largestDifference(fromTiles(again, size, origin), alone), 0);
    }
}

TEST_F(LayerTilesTest, ScrollingByWholePixelsDrawsOnlyTheTilesNewlyShown)
{
    look(1.0, QPointF(-150, -80));
    const std::size_t kept = tiles.tileCount();
    EXPECT_EQ(tiles.drawnTileCount(), int(kept));
    look(1.0, QPointF(-150, -80));
    EXPECT_EQ(tiles.drawnTileCount(), 0);

    // 300 pixels to the right: the tiles of the two thirds still shown are kept.
    look(1.0, QPointF(150, -80));
    EXPECT_GT(tiles.drawnTileCount(), 0);
    EXPECT_LT(tiles.drawnTileCount(), int(kept));
    EXPECT_TRUE(sameWithinNoise(fromTiles(tiles, size, origin), fullRepaint(*scene.root, deviceFromRoot, size)));

    // Another scale draws them all.
    look(0.75, QPointF(150, -80));
    EXPECT_EQ(std::size_t(tiles.drawnTileCount()), tiles.tileCount());
}

TEST_F(LayerTilesTest, AChangeDrawsOnlyWhereItWasAndIs)
{
    look(1.0, QPointF(-150, -80));
    Layer& node = *scene.nodes[27];
    const QRectF before = node.placedExtent();
    {
        TransactionScope scope(true);
        node.setPosition(node.position() + QPointF(20, 6));
        // The title is the second sublayer because Scene adds the outline first; the cast depends
        // on that order.
        static_cast<TextLayer&>(*node.sublayers()[1]).setString(QStringLiteral("Changed"));
    }
    // The index must take in the change before its damage is read, and the tiles must hear of that
    // damage before they are updated, or they would keep showing the old node.
    index.update();
    for (const QRectF& rect : index.damage().rects())
        tiles.invalidate(rect);
    index.damage().clear();
    tiles.update(*scene.root, QRegion(QRect(QPoint(), size)).translated(-origin), renderer);
    EXPECT_GE(tiles.drawnTileCount(), 1);
    EXPECT_LE(tiles.drawnTileCount(), 4);
    // The pixels of the old and new extents with the antialiasing margin, nothing more.
    const QRectF both = deviceFromRoot.mapRect(before.united(node.placedExtent()));
    // The 4 allows two pixels on each side. Taking the node's bare 110 by 28 bounds, the move by
    // (20, 6) gives a union of 130 by 34 and a limit of 134 * 38 = 5092 pixels.
    EXPECT_LE(tiles.drawnPixelCount(), qint64((both.width() + 4) * (both.height() + 4)));
    const QImage changed = fromTiles(tiles, size, origin);
    EXPECT_TRUE(sameWithinNoise(changed, fullRepaint(*scene.root, deviceFromRoot, size)));
    // The changed parts are drawn into pictures of their own size: the pixels of tiles drawn whole,
    // but for rounding.
    LayerTiles fresh;
    fresh.setPlacement(tiles.gridFromRoot(), window, 1.0);
    fresh.update(*scene.root, QRegion(QRect(QPoint(), size)).translated(-origin), renderer);
    EXPECT_LE(largestDifference(changed, fromTiles(fresh, size, origin)), 2);
}

TEST_F(LayerTilesTest, KeepTheTilesOfTheViewWhenTrimmed)
{
    look(1.0, QPointF(-150, -80));
    // This view starts 1000 pixels right of the first and 700 below it, so the two share no pixel
    // and the tiles of the first are free to go.
    look(1.0, QPointF(850, 620));
    const std::size_t all = tiles.tileCount();
    const QRegion shown = QRegion(QRect(QPoint(), size)).translated(-origin);
    tiles.trim(shown, 4);
    EXPECT_LT(tiles.tileCount(), all);
    // An update of the same region that draws nothing proves that trimming took no tile the view
    // needs.
    tiles.update(*scene.root, shown, renderer);
    EXPECT_EQ(tiles.drawnTileCount(), 0);
}

}
}
