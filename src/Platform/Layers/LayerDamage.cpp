/*
 * Keeps a short list of changed rectangles in which none lies inside another, until the list grows
 * past its limit and collapses into one. A rectangle without a finite size switches to the state
 * where everything changed, and further rectangles are then ignored until `clear`.
 */
#include "Platform/Layers/LayerDamage.h"

#include "Platform/Values/Geometry.h"

#include <algorithm>
#include <cmath>

namespace kiteline {

void LayerDamage::add(const QRectF& rect)
{
    if (m_everything || geometry::isNull(rect) || geometry::isEmpty(rect))
        return;
    const QRectF added = geometry::standardized(rect);
    if (!std::isfinite(added.width()) || !std::isfinite(added.height())) {
        m_everything = true;
        return;
    }
    for (const QRectF& kept : m_rects) {
        if (geometry::containsRect(kept, added))
            return;
    }
    m_rects.erase(std::remove_if(m_rects.begin(), m_rects.end(),
                      [&](const QRectF& kept) { return geometry::containsRect(added, kept); }),
        m_rects.end());
    m_rects.push_back(added);
    // The 25th rectangle gets here: all 25 are replaced by the one around them.
    if (m_rects.size() > largestCount) {
        QRectF all = geometry::nullRect();
        for (const QRectF& kept : m_rects)
            all = geometry::united(all, kept);
        m_rects.assign(1, all);
    }
}

std::vector<QRectF> LayerDamage::rectsWithin(const QRectF& everything) const
{
    if (m_everything)
        return { everything };
    return m_rects;
}

void LayerDamage::clear()
{
    m_rects.clear();
    m_everything = false;
}

}
