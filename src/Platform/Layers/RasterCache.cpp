/*
 * Keeps one picture per layer id in a hash map and a running byte total beside it. Lookups and
 * inserts stamp entries from a shared use clock, and eviction sorts by those stamps. Entries are
 * shared pointers, so a caller still holding one keeps its pixels after removal, though they no
 * longer count.
 */
#include "Platform/Layers/RasterCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiteline {

namespace {

// Pictures are drawn at whole device pixels; a phase closer than this draws the same pixels.
constexpr double phaseTolerance = 1.0 / 64.0;

}

RasterCache::RasterCache(qint64 byteBudget)
    : m_byteBudget(byteBudget)
{
}

bool RasterCache::matches(const Entry& entry, quint64 version, double scale, QPointF phase, bool desaturated) const
{
    // The owner test rejects an entry that another cache stored, even when all else agrees.
    return entry.owner == this && entry.version == version && entry.scale == scale && entry.desaturated == desaturated
        && std::abs(entry.phase.x() - phase.x()) <= phaseTolerance
        && std::abs(entry.phase.y() - phase.y()) <= phaseTolerance;
}

std::shared_ptr<RasterCache::Entry> RasterCache::find(quint64 layerID, quint64 version, double scale, QPointF phase,
    bool desaturated)
{
    const auto it = m_entries.find(layerID);
    if (it == m_entries.end() || !matches(*it->second, version, scale, phase, desaturated))
        return nullptr;
    touch(*it->second);
    return it->second;
}

std::shared_ptr<RasterCache::Entry> RasterCache::insert(quint64 layerID, Entry entry)
{
    // The earlier picture goes even when the new one is then refused as too large.
    remove(layerID);
    const qint64 bytes = entry.image.sizeInBytes();
    if (bytes > m_byteBudget)
        return nullptr;
    auto stored = std::make_shared<Entry>(std::move(entry));
    stored->owner = this;
    touch(*stored);
    m_entries[layerID] = stored;
    m_byteCount += bytes;
    evictToBudget();
    // Eviction can take the new picture too: with a budget of 100, adding 80 to 30 gives 110, and
    // dropping the 30 still leaves 80 above the target of 75.
    return m_entries.count(layerID) ? stored : nullptr;
}

void RasterCache::remove(quint64 layerID)
{
    const auto it = m_entries.find(layerID);
    if (it == m_entries.end())
        return;
    // Relies on the image keeping the size it had at insertion.
    m_byteCount -= it->second->image.sizeInBytes();
    m_entries.erase(it);
}

void RasterCache::clear()
{
    m_entries.clear();
    m_byteCount = 0;
}

void RasterCache::setByteBudget(qint64 bytes)
{
    m_byteBudget = bytes;
    evictToBudget();
}

void RasterCache::evictToBudget()
{
    if (m_byteCount <= m_byteBudget)
        return;
    // Least recently used first, down to three quarters of the budget so eviction stays rare.
    std::vector<std::pair<quint64, quint64>> uses;
    uses.reserve(m_entries.size());
    // Ids are copied out because remove erases from the map.
    for (const auto& [id, entry] : m_entries)
        uses.push_back({ entry->lastUse, id });
    std::sort(uses.begin(), uses.end());
    const qint64 target = m_byteBudget - m_byteBudget / 4;
    for (const auto& use : uses) {
        if (m_byteCount <= target)
            break;
        remove(use.second);
    }
}

}
