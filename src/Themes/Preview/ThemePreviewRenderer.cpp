/*
 * Turns a theme into a picture of a small sample map. The sample builder makes a graph and an
 * adjusted style, the renderer lays them out in an offscreen GraphView and takes a snapshot, and
 * the cached variant keeps the result. The cache is one hash for the whole process, keyed by name
 * and size and used without a lock. A hit also needs an equal theme, so an edited theme is not
 * shown with its old picture.
 */
#include "Themes/Preview/ThemePreviewRenderer.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Layers/Animator.h"

#include <QHash>
#include <QPainter>

#include <cmath>
#include <memory>
#include <tuple>

namespace kiteline {

namespace {

constexpr double rootFontSize = 16.0;
constexpr double childFontSize = 14.0;
constexpr double childOffsetX = 150.0;
constexpr double childRowOffset = 75.0;
// Beyond this many kept pictures the cache starts afresh; the built-in themes at a few sizes fit.
constexpr int cacheLimit = 240;

// The key holds only what is cheap to hash; the full theme sits in the entry and is compared after
// the lookup. Sizes compare exactly, so widths of 280 and 280.5 are kept apart.
struct CacheKey {
    QString name;
    double width;
    double height;
    friend bool operator==(const CacheKey& a, const CacheKey& b)
    {
        return a.name == b.name && a.width == b.width && a.height == b.height;
    }
};

// QHash finds this by argument-dependent lookup. It has to cover the same fields as operator==, so
// that equal keys get equal hashes.
size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.width, key.height);
}

struct CacheEntry {
    ProjectStyle theme;
    QImage image;
};

QHash<CacheKey, CacheEntry>& previewCache()
{
    static QHash<CacheKey, CacheEntry> cache;
    return cache;
}

}

ThemePreviewSample makeThemePreviewSample(const ProjectStyle& theme, QSizeF targetSize)
{
    const double w = targetSize.width();
    const double h = targetSize.height();

    ProjectStyle style = theme;
    style.current.rootNodeStyle.font = theme.current.rootNodeStyle.font.withSize(rootFontSize);
    style.current.mainNodeStyle.font = theme.current.mainNodeStyle.font.withSize(childFontSize);
    style.current.subNodeStyle.font = theme.current.subNodeStyle.font.withSize(childFontSize);
    const ProjectStyle::Values& values = style.current;

    Graph graph;
    QString rootTitle = theme.name;
    // Puts each word on its own line, so "Patagonia Light" becomes a title of two lines.
    rootTitle.replace(QLatin1Char(' '), QLatin1Char('\n'));
    Node root(rootTitle, values.rootNodeStyle, QPointF(w, h - 10.0), QSizeF(128, 48));
    graph.insertNode(root);
    root.shape = values.rootNodeShape;
    graph.insertNode(autosize(root));
    // Read back so that the children are placed around the centre the graph holds after
    // autosizing, not the one asked for above.
    root = graph.node(root.uid).value();
    const QPointF center = root.center;

    for (int k = 1; k <= 6; ++k) {
        // For a 280 x 190 target with the root at (280, 180), child 1 goes to (430, 105), child 4
        // to (130, 180) and child 6 to (130, 255).
        const double x = center.x() + (k % 2 == 1 ? childOffsetX : -childOffsetX);
        const double y = center.y() + (k <= 2 ? -childRowOffset : k <= 4 ? 0.0 : childRowOffset);
        Node child = graph.createNode(graph.node(root.uid).value(), QStringLiteral("Child #%1").arg(k),
            values.mainNodeStyle, QPointF(x, y), QSizeF(98, 38));
        child.shape = values.mainNodeShape;
        // The check also protects the modulo below from a zero divisor. A palette of four entries
        // wraps, so children 5 and 6 reuse entries 0 and 1.
        if (!values.palette.isEmpty()) {
            const PaletteEntry& entry = values.palette.at((k - 1) % values.palette.size());
            child.style.borderColor = entry.strokeColor;
            child.style.branchColor = entry.strokeColor;
            if (values.dynamicMainNodeColors)
                child.style.fillColor = entry.fillColor;
        }
        graph.insertNode(autosize(child));
    }
    return ThemePreviewSample { graph, style, QSizeF(2.0 * w, 2.0 * h) };
}

QImage renderThemePreview(const ProjectStyle& theme, QSizeF targetSize)
{
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(targetSize.width() >= 1.0) || !(targetSize.height() >= 1.0))
        return QImage();
    const ThemePreviewSample sample = makeThemePreviewSample(theme, targetSize);
    // The picture shows where the nodes end up, never a step of a glide.
    const ScopedAnimatorEnabled still(false);
    GraphView view(QRectF(QPointF(0, 0), sample.canvasSize));
    view.setGraph(sample.graph);
    view.setProjectStyle(sample.style);
    view.updateBranchLayerGeometry();
    view.updateNodeLayerFrames(true);
    // Inside a caller's open layer transaction nothing is laid out before the picture is taken, and
    // node titles would be missing.
    view.layer()->layoutIfNeeded();
    QImage image = view.snapshotImage();
    // Without the ratio, a 560 x 380 pixel image would count as 560 x 380 points instead of 280 x
    // 190.
    if (!image.isNull())
        image.setDevicePixelRatio(2.0);
    return image;
}

void drawThemePreview(const ProjectStyle& theme, QPainter& painter, const QRectF& rect)
{
    const QImage image = renderThemePreview(theme, rect.size());
    if (image.isNull())
        return;
    // Saving and restoring gives the caller's painter its own render hints back.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image, QRectF(image.rect()));
    painter.restore();
}

QImage cachedThemePreview(const ProjectStyle& theme, QSizeF targetSize)
{
    QHash<CacheKey, CacheEntry>& cache = previewCache();
    const CacheKey key { theme.name, targetSize.width(), targetSize.height() };
    const auto found = cache.constFind(key);
    // A theme changed under the same name falls through to a new rendering, and the insert below
    // replaces the old entry.
    if (found != cache.constEnd() && found->theme == theme)
        return found->image;
    QImage image = renderThemePreview(theme, targetSize);
    // Tested before the insert, so the cache never holds more than 240 entries.
    if (cache.size() >= cacheLimit)
        cache.clear();
    cache.insert(key, CacheEntry { theme, image });
    return image;
}

// QImage shares its data by reference count, so pictures already handed out stay valid.
void clearThemePreviewCache() { previewCache().clear(); }

}
