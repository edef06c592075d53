#include "Platform/Layers/RasterCache.h"

#include <cmath>

namespace kiteline {

namespace {

// Pictures are drawn at whole device pixels; a phase closer than this draws the same pixels.
constexpr double phaseTolerance = 1.0 / 64.0;

}

RasterCache::RasterCache(qint64 byteBudget)
    : m_byteBudget(byteBudget)
{
}

const RasterCache::Entry* RasterCache::find(quint64 layerID, quint64 version, double scale, QPointF phase,
    bool desaturated)
{
    const auto it = m_entries.find(layerID);
    if (it == m_entries.end())
        return nullptr;
    const Entry& entry = it->second.entry;
    if (entry.version != version || entry.scale != scale || entry.desaturated != desaturated
        || std::abs(entry.phase.x() - phase.x()) > phaseTolerance
        || std::abs(entry.phase.y() - phase.y()) > phaseTolerance)
        return nullptr;
    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
    return &entry;
}

const RasterCache::Entry* RasterCache::insert(quint64 layerID, Entry entry)
{
    remove(layerID);
    const qint64 bytes = entry.image.sizeInBytes();
    if (bytes > m_byteBudget)
        return nullptr;
    m_uses.push_front(layerID);
    Slot& slot = m_entries[layerID];
    slot.entry = std::move(entry);
    slot.use = m_uses.begin();
    m_byteCount += bytes;
    evictToBudget();
    const auto it = m_entries.find(layerID);
    return it == m_entries.end() ? nullptr : &it->second.entry;
}

void RasterCache::remove(quint64 layerID)
{
    const auto it = m_entries.find(layerID);
    if (it == m_entries.end())
        return;
    m_byteCount -= it->second.entry.image.sizeInBytes();
    m_uses.erase(it->second.use);
    m_entries.erase(it);
}

void RasterCache::clear()
{
    m_entries.clear();
    m_uses.clear();
    m_byteCount = 0;
}

void RasterCache::setByteBudget(qint64 bytes)
{
    m_byteBudget = bytes;
    evictToBudget();
}

void RasterCache::evictToBudget()
{
    while (m_byteCount > m_byteBudget && !m_uses.empty())
        remove(m_uses.back());
}

}
