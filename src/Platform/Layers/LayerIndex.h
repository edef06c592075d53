#pragma once

#include "Platform/Layers/LayerDamage.h"

#include <QRect>
#include <QRectF>

#include <unordered_map>
#include <vector>

namespace kiteline {

class Layer;

// Where the sublayers of one root draw: each sublayer is filed in the cells of a grid over the
// root's coordinates that its extent covers, so painting a rectangle or testing a point looks at
// the layers there, not at every layer of the map. Hit tests also count frames: a layer whose
// frame reaches beyond what it draws is filed by both together, and looked at one by one only
// when they are large (a branch's frame is the whole canvas).
//
// The root tells the index of every change below it as it happens (a sublayer added, removed or
// changed, anything deeper counted as a change of the sublayer holding it); `update` then files
// the changed sublayers anew and adds their old and new extents to the damage. Until it runs the
// index is not current and its answers may be stale. Layers far larger than the grid's cells are
// kept aside and looked at by every question.
//
// Main thread only, except the questions: several threads may ask at once while nothing changes.
class LayerIndex
{
public:
    static constexpr double cellSize = 256.0;
    // A layer covering more cells than this is kept aside.
    static constexpr qint64 largestCellCount = 1024;
    // More changed layers than this add one rectangle around all of them to the damage.
    static constexpr std::size_t manyChanges = 256;

    explicit LayerIndex(Layer& root);
    ~LayerIndex();
    LayerIndex(const LayerIndex&) = delete;
    LayerIndex& operator=(const LayerIndex&) = delete;

    // Null once the root is gone.
    Layer* root() const { return m_root; }

    // Files every sublayer changed since the last update anew, adding its old and new extents to
    // the damage; also brings the drawing order up to date.
    void update();
    bool isCurrent() const { return m_root && m_dirty.empty() && !m_orderStale; }
    // Files a changed sublayer at once, while what it is made of is still in the cache, once the
    // next update is sure to gather the damage of its many changes into one rectangle: a pass
    // that places thousands of layers files each as it goes instead of reading them all again.
    // Nothing for a layer that is not changed, not the root's own or animating; one changed
    // again afterwards is filed again by the update.
    void fileNow(Layer& sublayer);
    // Room for `count` more sublayers, asked for by a pass about to add that many: the entries
    // then end at their size instead of up to twice it. Never less than doubling, so passes adding
    // a few at a time still grow them rarely.
    void reserve(std::size_t count);
    // Asks memory for a sublayer's entry ahead of a pass that files it.
    void prefetchEntry(const Layer& sublayer) const;
    LayerDamage& damage() { return m_damage; }

    // The sublayers whose drawn extent (placed in the root) meets `rect`, in drawing order:
    // exactly those a full walk of the sublayers would find there. Hidden layers are included.
    void layersIn(const QRectF& rect, std::vector<Layer*>& found) const;
    // The sublayers whose drawn extent or frame meets `rect`, in drawing order: the candidates of
    // a hit test there. Frames count only for layers that count them for hit tests.
    void layersNear(const QRectF& rect, std::vector<Layer*>& found) const;

    std::size_t layerCount() const { return m_entries.size() - m_freeSlots.size(); }
    // Layers kept aside, for tests.
    std::size_t largeLayerCount() const { return m_large.size(); }

private:
    friend class Layer;

    struct Entry {
        Layer* layer = nullptr;
        // The extent as last filed, and the extent united with the frame, by which it is filed.
        QRectF drawn;
        QRectF area;
        QRect cells;
        bool filed = false;
        bool large = false;
        // The frame reaches beyond the extent: such layers are filed by both together, or, when
        // that is large (a branch's frame is the whole canvas), by their extent and looked at one
        // by one by hit tests.
        bool frameBeyondExtent = false;
        bool dirty = false;
        // Where the slot stands in the lists of large and frame-beyond-extent layers, so leaving
        // them costs the same however many there are (a relayout refiles every branch).
        int largeAt = -1;
        int beyondAt = -1;
    };

    // Told by the root's layers.
    void sublayerAdded(Layer& layer);
    void sublayerChanged(Layer& layer);
    void sublayerRemoved(Layer& layer);
    void rootChanged() { m_damage.addEverything(); }
    void orderChanged() { m_orderStale = true; }
    void rootDestroyed();

    // How a layer is filed: in the cells of its drawn extent or of its extent and frame together,
    // in none (it draws nothing and its frame is large or none), or aside as a large layer.
    enum class Filing : quint8 { byExtent, byArea, nowhere, large };
    static Filing filingOf(const QRectF& drawn, const QRectF& area, bool beyond, QRect& cells);
    void file(int slot);
    void unfile(int slot);
    // Files the slot by new rectangles, in the same cells without leaving them when it can.
    void refile(int slot, const QRectF& drawn, const QRectF& area);
    // Lists whose order does not matter (answers are sorted by rank): a slot leaves by taking the
    // last one's place.
    void addAside(std::vector<int>& list, int Entry::*at, int slot);
    void removeAside(std::vector<int>& list, int Entry::*at, int slot);
    void find(const QRectF& rect, bool byArea, std::vector<Layer*>& found) const;
    static qint64 cellKey(int x, int y) { return (qint64(x) << 32) ^ qint64(quint32(y)); }
    // The cells a rectangle covers, or nothing for a null or unbounded one.
    static bool cellsOf(const QRectF& rect, QRect& cells);

    Layer* m_root;
    std::vector<Entry> m_entries;
    // Each slot's place in the drawing order, apart from the entries: the pass that numbers them
    // anew after a reorder writes here, in a few hundred kilobytes, not all over the entries.
    std::vector<int> m_ranks;
    std::vector<int> m_freeSlots;
    std::vector<int> m_dirty;
    // The entries of `m_dirty` still marked dirty; the update reads none of them when it is zero.
    std::size_t m_dirtyCount = 0;
    // The old and new extents of the layers filed by `fileNow` since the last update.
    QRectF m_filedNowDamage;
    std::vector<int> m_large;
    std::vector<int> m_frameBeyondExtent;
    std::unordered_map<qint64, std::vector<int>> m_cells;
    // The cells any filed layer has covered: a question beyond them has nothing to find there.
    QRect m_usedCells;
    bool m_orderStale = true;
    LayerDamage m_damage;
};

}
