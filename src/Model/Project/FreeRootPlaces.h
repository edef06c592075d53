#pragma once

#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QtGlobal>

namespace kiteline {

// Where new roots go: `center`, moved down by 1.5 times the height while some node has exactly that
// centre. The heights taken on that vertical are told once, and each place found is where the next
// search starts: places taken stay taken while no node on the vertical moves or goes, so many roots
// created one after the other cost the same for each, whatever the number of nodes.
class FreeRootPlaces
{
public:
    FreeRootPlaces(QPointF center, QSizeF size);

    // A node stands at `center`.
    void take(QPointF center);
    // The first free place of the search, at most one step for each taken place: a zero or vanishing
    // step cannot loop for ever.
    QPointF next();

private:
    double m_x;
    double m_step;
    // Heights, -0.0 counted as 0.0, as it compares.
    QSet<double> m_taken;
    QPointF m_place;
    qsizetype m_tries = 0;
};

}
