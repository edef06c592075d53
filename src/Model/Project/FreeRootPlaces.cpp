#include "Model/Project/FreeRootPlaces.h"

namespace kiteline {

FreeRootPlaces::FreeRootPlaces(QPointF center, QSizeF size)
    : m_x(center.x())
    , m_step(1.5 * size.height())
    , m_place(center)
{
}

void FreeRootPlaces::take(QPointF center)
{
    if (center.x() == m_x)
        m_taken.insert(center.y() + 0.0);
}

QPointF FreeRootPlaces::next()
{
    // The places passed before were taken then, so they still are: the search goes on from there as
    // it would from the start.
    for (; m_tries <= m_taken.size() && m_taken.contains(m_place.y() + 0.0); ++m_tries)
        m_place.setY(m_place.y() + m_step);
    return m_place;
}

}
