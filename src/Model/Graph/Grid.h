#pragma once

#include <QSizeF>
#include <QString>
#include <QtGlobal>

namespace kiteline {

enum class GridType : quint8 { noGrid, dots, quad, hexagons, diamonds, circles, hearts };

inline constexpr GridType allGridTypes[] = { GridType::noGrid, GridType::dots, GridType::quad, GridType::hexagons,
    GridType::diamonds, GridType::circles, GridType::hearts };

// The case name, as the settings store it.
QString name(GridType type);
// GridType.init(string:): exact case names only; otherwise throws MessageError
// "... init(string:) - Can not create GridType from <text>".
GridType gridTypeFromString(const QString& string);

// A document's background grid: the pattern and the distance in points between grid points.
struct Grid {
    GridType type = GridType::noGrid;
    QSizeF size { 24, 24 };

    // Compared whole (type and both sides exactly), as the canvas and the grid controls do.
    friend bool operator==(const Grid& a, const Grid& b)
    {
        return a.type == b.type && a.size.width() == b.size.width() && a.size.height() == b.size.height();
    }
    friend bool operator!=(const Grid& a, const Grid& b) { return !(a == b); }
};

}
