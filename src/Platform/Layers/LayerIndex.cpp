/*
 * Files the sublayers of one root in a grid of cells, so that a question about a rectangle reads
 * the layers near it. Added and changed layers are at first only marked dirty and queued;
 * `update`, or `fileNow` during big passes, reads their rectangles, gathers damage and moves them
 * between cells through `refile`, `unfile` and `file`. A layer carries its slot number, which
 * leads to its entry and its rank in two parallel lists; -1 means no slot. Questions test
 * candidates from the cells and the lists kept aside, then sort them by rank, so `update` must run
 * between a change and a question.
 */
#include "Platform/Layers/LayerIndex.h"

#include "Platform/Layers/Layer.h"
#include "Platform/Values/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiteline {

LayerIndex::LayerIndex(Layer& root)
    : m_root(&root)
    , m_filedNowDamage(geometry::nullRect())
{
    // An index the root already held is cut loose first, because its destructor would otherwise
    // reset the layers' slots and clear the root's link to this new index.
    if (LayerIndex* held = root.sublayerIndex())
        held->rootDestroyed();
    root.rare().index = this;
    for (const std::shared_ptr<Layer>& layer : root.sublayers())
        sublayerAdded(*layer);
    m_damage.addEverything();
}

LayerIndex::~LayerIndex()
{
    if (!m_root)
        return;
    // The layers are not owned here and can outlive the index. A slot of -1 makes later calls for
    // them return at once.
    for (const Entry& entry : m_entries) {
        if (entry.layer)
            entry.layer->m_indexSlot = -1;
    }
    m_root->rare().index = nullptr;
}

void LayerIndex::rootDestroyed()
{
    for (const Entry& entry : m_entries) {
        if (entry.layer)
            entry.layer->m_indexSlot = -1;
    }
    m_root = nullptr;
    m_entries.clear();
    m_ranks.clear();
    m_freeSlots.clear();
    m_dirty.clear();
    m_dirtyCount = 0;
    m_filedNowDamage = geometry::nullRect();
    m_large.clear();
    m_frameBeyondExtent.clear();
    m_cells.clear();
}

void LayerIndex::sublayerAdded(Layer& layer)
{
    int slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_entries[std::size_t(slot)] = Entry();
        m_ranks[std::size_t(slot)] = 0;
    } else {
        slot = int(m_entries.size());
        m_entries.emplace_back();
        m_ranks.push_back(0);
    }
    Entry& entry = m_entries[std::size_t(slot)];
    entry.layer = &layer;
    entry.drawn = geometry::nullRect();
    entry.area = geometry::nullRect();
    layer.m_indexSlot = slot;
    entry.dirty = true;
    // A reused slot may still be queued from its former layer, so it can stand in the list twice.
    // The first visit clears the flag and the second is skipped, which keeps `m_dirtyCount` right.
    m_dirty.push_back(slot);
    ++m_dirtyCount;
    m_orderStale = true;
}

void LayerIndex::sublayerChanged(Layer& layer)
{
    const int slot = layer.m_indexSlot;
    if (slot < 0)
        return;
    Entry& entry = m_entries[std::size_t(slot)];
    if (!entry.dirty) {
        entry.dirty = true;
        m_dirty.push_back(slot);
        ++m_dirtyCount;
    }
}

void LayerIndex::fileNow(Layer& sublayer)
{
    const int slot = sublayer.m_indexSlot;
    // While the root lives, only `update` empties the queue, so once it holds more than 256 slots
    // the next update is certain to merge its damage into one rectangle. Before that, filing here
    // would merge damage that could have stayed separate.
    if (slot < 0 || m_dirty.size() <= manyChanges || sublayer.subtreeIsAnimating())
        return;
    Entry& entry = m_entries[std::size_t(slot)];
    if (!entry.dirty || entry.layer != &sublayer)
        return;
    entry.dirty = false;
    --m_dirtyCount;
    const QRectF drawn = sublayer.placedExtent();
    const QRectF area = geometry::united(drawn, sublayer.frame());
    for (const QRectF& rect : { entry.drawn, drawn }) {
        if (!geometry::isNull(rect) && !geometry::isEmpty(rect))
            m_filedNowDamage = geometry::united(m_filedNowDamage, rect);
    }
    if (!geometry::equalRects(area, entry.area) || !geometry::equalRects(drawn, entry.drawn) || !entry.filed)
        refile(slot, drawn, area);
}

void LayerIndex::reserve(std::size_t count)
{
    // Every layer added waits in the list of changed ones until the next update.
    if (const std::size_t changed = m_dirty.size() + count; changed > m_dirty.capacity())
        m_dirty.reserve(std::max(changed, 2 * m_dirty.capacity()));
    // Free slots are taken first.
    const std::size_t added = count > m_freeSlots.size() ? count - m_freeSlots.size() : 0;
    const std::size_t wanted = m_entries.size() + added;
    if (wanted <= m_entries.capacity())
        return;
    const std::size_t room = std::max(wanted, 2 * m_entries.capacity());
    m_entries.reserve(room);
    m_ranks.reserve(room);
}

void LayerIndex::prefetchEntry(const Layer& sublayer) const
{
    const int slot = sublayer.m_indexSlot;
    if (slot < 0 || std::size_t(slot) >= m_entries.size())
        return;
    // An entry spans two cache lines.
    const char* entry = reinterpret_cast<const char*>(&m_entries[std::size_t(slot)]);
    __builtin_prefetch(entry, 1);
    __builtin_prefetch(entry + sizeof(Entry) - 1, 1);
}

void LayerIndex::sublayerRemoved(Layer& layer)
{
    const int slot = layer.m_indexSlot;
    if (slot < 0)
        return;
    Entry& entry = m_entries[std::size_t(slot)];
    // `entry.drawn` is the extent last filed, so this is where the layer may still be showing. A
    // layer not filed yet has a null one, which the damage ignores.
    m_damage.add(entry.drawn);
    unfile(slot);
    entry.layer = nullptr;
    if (entry.dirty)
        --m_dirtyCount;
    entry.dirty = false;
    layer.m_indexSlot = -1;
    m_freeSlots.push_back(slot);
    m_orderStale = true;
}

void LayerIndex::update()
{
    if (!m_root)
        return;
    // Slots stay where they are when the order changes: new ranks are enough, and no cell has to
    // be touched.
    if (m_orderStale) {
        const std::vector<Layer*>& order = m_root->sublayersInDrawingOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The layers lie all over memory: the next ones are asked for while this one is read.
            if (i + 16 < order.size())
                __builtin_prefetch(&order[i + 16]->m_indexSlot);
            if (order[i]->m_indexSlot >= 0)
                m_ranks[std::size_t(order[i]->m_indexSlot)] = int(i);
        }
        m_orderStale = false;
    }
    // Past a few hundred changed layers (a relayout moves every node) their extents would merge
    // into one rectangle anyway: they are gathered into it in one pass, with those filed already.
    const bool many = m_dirty.size() > manyChanges;
    QRectF changed = std::exchange(m_filedNowDamage, geometry::nullRect());
    const auto addDamage = [&](const QRectF& rect) {
        if (!many)
            m_damage.add(rect);
        else if (!geometry::isNull(rect) && !geometry::isEmpty(rect))
            changed = geometry::united(changed, rect);
    };
    // The count ends the loop once the last dirty entry is done. When `fileNow` has handled all of
    // them, no entry is read here.
    for (std::size_t i = 0; i < m_dirty.size() && m_dirtyCount > 0; ++i) {
        const int slot = m_dirty[i];
        Entry& entry = m_entries[std::size_t(slot)];
        if (!entry.layer || !entry.dirty)
            continue;
        entry.dirty = false;
        --m_dirtyCount;
        const QRectF drawn = entry.layer->placedExtent();
        const QRectF area = geometry::united(drawn, entry.layer->frame());
        // What changed inside a layer that stayed put is redrawn all the same.
        addDamage(entry.drawn);
        addDamage(drawn);
        if (!geometry::equalRects(area, entry.area) || !geometry::equalRects(drawn, entry.drawn) || !entry.filed)
            refile(slot, drawn, area);
    }
    m_dirty.clear();
    if (many)
        m_damage.add(changed);
}

void LayerIndex::refile(int slot, const QRectF& drawn, const QRectF& givenArea)
{
    Entry& entry = m_entries[std::size_t(slot)];
    // Where the frame does not count, the extent stands for both, so `layersNear` does not find
    // the layer by its frame.
    const QRectF area = entry.layer->frameCountsForHitTests() ? givenArea : drawn;
    if (entry.filed && !entry.large && !entry.cells.isNull()) {
        // A layer that moved a little mostly covers the same cells: only its rectangles change.
        QRect cells;
        const bool beyond = !geometry::isNull(area) && !geometry::containsRect(drawn, area);
        const Filing filing = filingOf(drawn, area, beyond, cells);
        const bool aside = beyond && filing != Filing::byArea;
        // Both the cells and the membership of the aside list must be unchanged for this shortcut.
        // A layer moving from 10..100 to 20..110 along x stays in column 0, so no cell's list is
        // touched.
        if ((filing == Filing::byExtent || filing == Filing::byArea) && cells == entry.cells
            && aside == (entry.beyondAt >= 0)) {
            entry.frameBeyondExtent = beyond;
            entry.drawn = drawn;
            entry.area = area;
            return;
        }
    }
    unfile(slot);
    entry.drawn = drawn;
    entry.area = area;
    file(slot);
}

bool LayerIndex::cellsOf(const QRectF& rect, QRect& cells)
{
    if (geometry::isNull(rect))
        return false;
    const QRectF r = geometry::standardized(rect);
    // Rounding down, not towards zero, keeps negative coordinates apart: x from -10 to 300 gives
    // columns -1 to 1. An edge exactly on a cell border takes in the next cell too, so 0 to 256
    // gives columns 0 and 1.
    const double x0 = std::floor(r.left() / cellSize);
    const double y0 = std::floor(r.top() / cellSize);
    const double x1 = std::floor(r.right() / cellSize);
    const double y1 = std::floor(r.bottom() / cellSize);
    constexpr double limit = 1 << 30;
    // Written as a negated test so that NaN fails it as well as infinity. With both ends below
    // 2^30 in size, the casts below and the width in cells still fit an int.
    if (!(std::abs(x0) < limit && std::abs(y0) < limit && std::abs(x1) < limit && std::abs(y1) < limit))
        return false;
    cells = QRect(QPoint(int(x0), int(y0)), QPoint(int(x1), int(y1)));
    return true;
}

LayerIndex::Filing LayerIndex::filingOf(const QRectF& drawn, const QRectF& area, bool beyond, QRect& cells)
{
    // A frame reaching beyond the extent is filed with it while the two are not large, so hit
    // tests find the layer in the cells; a larger one (a branch's frame is the whole canvas) is
    // looked at one by one.
    if (beyond && cellsOf(area, cells) && qint64(cells.width()) * cells.height() <= largestCellCount)
        return Filing::byArea;
    if (geometry::isNull(drawn))
        return Filing::nowhere;
    // The limit of 1024 cells is reached, for example, by 32 by 32 of them, 8192 units on a side.
    // `cells` now holds the cells of the extent, replacing those of the area tried above.
    if (!cellsOf(drawn, cells) || qint64(cells.width()) * cells.height() > largestCellCount)
        return Filing::large;
    return Filing::byExtent;
}

void LayerIndex::file(int slot)
{
    Entry& entry = m_entries[std::size_t(slot)];
    entry.filed = true;
    entry.frameBeyondExtent = !geometry::isNull(entry.area) && !geometry::containsRect(entry.drawn, entry.area);
    QRect cells;
    const Filing filing = filingOf(entry.drawn, entry.area, entry.frameBeyondExtent, cells);
    // Hit tests could not find this frame through the cells. A large layer can stand in both aside
    // lists; `find` drops the duplicate.
    if (entry.frameBeyondExtent && filing != Filing::byArea)
        addAside(m_frameBeyondExtent, &Entry::beyondAt, slot);
    if (filing == Filing::nowhere) {
        // Draws nothing: only hit tests find it, by its frame.
        entry.large = false;
        entry.cells = QRect();
        return;
    }
    if (filing == Filing::large) {
        entry.large = true;
        addAside(m_large, &Entry::largeAt, slot);
        return;
    }
    entry.large = false;
    entry.cells = cells;
    // This only grows. `unfile` leaves it alone, since an outline too wide costs some empty
    // lookups, while one too small would hide layers.
    m_usedCells = m_usedCells.isNull() ? cells : m_usedCells.united(cells);
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x)
            m_cells[cellKey(x, y)].push_back(slot);
}

void LayerIndex::unfile(int slot)
{
    Entry& entry = m_entries[std::size_t(slot)];
    if (!entry.filed)
        return;
    entry.filed = false;
    if (entry.beyondAt >= 0)
        removeAside(m_frameBeyondExtent, &Entry::beyondAt, slot);
    entry.frameBeyondExtent = false;
    if (entry.large) {
        removeAside(m_large, &Entry::largeAt, slot);
        entry.large = false;
        return;
    }
    const QRect cells = entry.cells;
    if (cells.isNull())
        return;
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const auto it = m_cells.find(cellKey(x, y));
            if (it == m_cells.end())
                continue;
            std::vector<int>& listed = it->second;
            const auto at = std::find(listed.begin(), listed.end(), slot);
            if (at != listed.end()) {
                *at = listed.back();
                listed.pop_back();
            }
            // Empty cells leave the map, so it does not keep one for each place a layer has passed
            // through.
            if (listed.empty())
                m_cells.erase(it);
        }
    entry.cells = QRect();
}

void LayerIndex::addAside(std::vector<int>& list, int Entry::*at, int slot)
{
    m_entries[std::size_t(slot)].*at = int(list.size());
    list.push_back(slot);
}

void LayerIndex::removeAside(std::vector<int>& list, int Entry::*at, int slot)
{
    int& place = m_entries[std::size_t(slot)].*at;
    // When the slot is itself the last one, it is written over itself and its place is set again,
    // so -1 has to be stored at the very end.
    const int last = list.back();
    list[std::size_t(place)] = last;
    m_entries[std::size_t(last)].*at = place;
    list.pop_back();
    place = -1;
}

void LayerIndex::layersIn(const QRectF& rect, std::vector<Layer*>& found) const { find(rect, false, found); }

void LayerIndex::layersNear(const QRectF& rect, std::vector<Layer*>& found) const { find(rect, true, found); }

void LayerIndex::find(const QRectF& rect, bool byArea, std::vector<Layer*>& found) const
{
    found.clear();
    if (!m_root || geometry::isNull(rect))
        return;
    std::vector<std::pair<int, Layer*>> hits;
    const auto consider = [&](int slot) {
        const Entry& entry = m_entries[std::size_t(slot)];
        if (entry.layer && geometry::intersectsRect(byArea ? entry.area : entry.drawn, rect))
            hits.emplace_back(m_ranks[std::size_t(slot)], entry.layer);
    };
    for (const int slot : m_large)
        consider(slot);
    // Questions by extent skip this list: whatever these layers draw is already found in the cells
    // or among the large ones.
    if (byArea) {
        for (const int slot : m_frameBeyondExtent)
            consider(slot);
    }
    QRect cells;
    const bool bounded = cellsOf(rect, cells);
    if (bounded && !m_usedCells.isNull())
        cells = cells.intersected(m_usedCells);
    const qint64 cellCount = bounded && !m_usedCells.isNull() ? qint64(cells.width()) * cells.height() : 0;
    if (!bounded || cellCount > qint64(m_entries.size())) {
        // Asking about more cells than there are layers: every layer is looked at instead.
        hits.clear();
        for (std::size_t slot = 0; slot < m_entries.size(); ++slot) {
            if (m_entries[slot].filed)
                consider(int(slot));
        }
    } else if (cellCount > 0) {
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const auto it = m_cells.find(cellKey(x, y));
                if (it == m_cells.end())
                    continue;
                for (const int slot : it->second)
                    consider(slot);
            }
    }
    // A layer spanning several cells can be hit once in each. Pairs sort by rank first, which puts
    // the repeats side by side for `unique` and leaves the layers in drawing order.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    found.reserve(hits.size());
    for (const auto& hit : hits)
        found.push_back(hit.second);
}

}
