#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace kiteline {

// Pictures of layer subtrees kept between frames, at most one per layer, within a byte budget:
// when a new picture would pass it the least recently used ones go first. A layer keeps a weak
// reference to its picture, so drawing finds it without a lookup.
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
        quint64 lastUse = 0;
        const RasterCache* owner = nullptr;
    };

    explicit RasterCache(qint64 byteBudget = defaultByteBudget);

    // Whether a picture of this cache shows the layer as asked.
    bool matches(const Entry& entry, quint64 version, double scale, QPointF phase, bool desaturated) const;
    // Marks the picture as used now.
    void touch(Entry& entry) { entry.lastUse = ++m_useClock; }
    // The layer's picture when it matches; marks it as used.
    std::shared_ptr<Entry> find(quint64 layerID, quint64 version, double scale, QPointF phase, bool desaturated);
    // Stores the layer's picture in place of any earlier one; a picture larger than the whole
    // budget is not kept and null is returned.
    std::shared_ptr<Entry> insert(quint64 layerID, Entry entry);
    void remove(quint64 layerID);
    void clear();

    qint64 byteBudget() const { return m_byteBudget; }
    void setByteBudget(qint64 bytes);
    qint64 byteCount() const { return m_byteCount; }
    int entryCount() const { return int(m_entries.size()); }
    // Held by renderers drawing on several threads around their lookups and inserts; the cache
    // itself does not take it.
    std::mutex& mutex() { return m_mutex; }

private:
    void evictToBudget();

    qint64 m_byteBudget;
    qint64 m_byteCount = 0;
    quint64 m_useClock = 0;
    std::unordered_map<quint64, std::shared_ptr<Entry>> m_entries;
    std::mutex m_mutex;
};

}
