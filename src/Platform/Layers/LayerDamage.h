#pragma once

#include <QRectF>

#include <vector>

namespace kiteline {

// The areas of a layer tree whose pixels changed since they were last shown, in the root's
// coordinates: the old and new extents of every changed layer, gathered over a turn of the run
// loop. Rectangles inside others are dropped and many small ones become their bounding rectangle,
// so a host repaints a handful of rectangles, never thousands.
class LayerDamage
{
public:
    // More than this many rectangles are merged into one.
    static constexpr std::size_t largestCount = 24;

    void add(const QRectF& rect);
    // Everything shown changed (the root itself, its size or a look it gives every layer).
    void addEverything() { m_everything = true; }

    bool isEmpty() const { return !m_everything && m_rects.empty(); }
    bool coversEverything() const { return m_everything; }
    const std::vector<QRectF>& rects() const { return m_rects; }
    // The rectangles, or `everything` alone when everything changed.
    std::vector<QRectF> rectsWithin(const QRectF& everything) const;
    void clear();

private:
    std::vector<QRectF> m_rects;
    bool m_everything = false;
};

}
