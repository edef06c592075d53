#pragma once

namespace kiteline {

// How a whole map is drawn as a picture or a PDF page.
struct ImageExportOptions
{
    // No background fill: only what is drawn over the background shows.
    bool transparentBackground = false;
    // False draws the map without the document's grid.
    bool renderGrid = false;
};

}
