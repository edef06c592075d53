#pragma once

#include "Platform/Values/Color.h"

namespace kiteline {

// One colour pair of a theme's palette, handed out to nodes by their rank among siblings.
struct PaletteEntry {
    Color fillColor;
    Color strokeColor;

    friend bool operator==(const PaletteEntry& a, const PaletteEntry& b)
    {
        return a.fillColor == b.fillColor && a.strokeColor == b.strokeColor;
    }
    friend bool operator!=(const PaletteEntry& a, const PaletteEntry& b) { return !(a == b); }
};

}
