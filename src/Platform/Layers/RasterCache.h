#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <list>
#include <unordered_map>

namespace kiteline {

// Pictures of layer subtrees kept between frames, at most one per layer, within a byte budget:
// when a new picture would pass it the least recently used ones go first.
class RasterCache
{
public:
    static constexpr qint64 defaultByteBudget = qint64(128) * 1024 * 1024;

    struct Entry {
        QImage image;
        quint64 version = 0;    // the layer's appearance version it shows
        double scale = 1.0;     // device pixels per point
        QPointF phase;          // sub-pixel offset of the extent's origin inside the first pixel
        bool desaturated = false;
        QRectF extent;          // the layer area the picture covers, in layer coordinates
    };

    explicit RasterCache(qint64 byteBudget = defaultByteBudget);

    // The layer's picture when it matches all of these; marks it as used.
    const Entry* find(quint64 layerID, quint64 version, double scale, QPointF phase, bool desaturated);
    // Stores the layer's picture in place of any earlier one; a picture larger than the whole
    // budget is not kept and null is returned.
    const Entry* insert(quint64 layerID, Entry entry);
    void remove(quint64 layerID);
    void clear();

    qint64 byteBudget() const { return m_byteBudget; }
    void setByteBudget(qint64 bytes);
    qint64 byteCount() const { return m_byteCount; }
    int entryCount() const { return int(m_entries.size()); }

private:
    struct Slot {
        Entry entry;
        std::list<quint64>::iterator use;
    };

    void evictToBudget();

    qint64 m_byteBudget;
    qint64 m_byteCount = 0;
    std::unordered_map<quint64, Slot> m_entries;
    std::list<quint64> m_uses; // most recently used first
};

}
