#pragma once

#include "KLDocument/ImageExportOptions.h"
#include "Model/Project/KLProject.h"

#include <QByteArray>
#include <QImage>

namespace kiteline {

// Draws a project's whole map offscreen. The canvas that draws it lives with the widgets; the
// application sets the renderer the document uses (KLDocument::setMapRenderer).
class MapRenderer
{
public:
    virtual ~MapRenderer() = default;

    // A picture of the whole map, one pixel per point; a null image when there is nothing to draw
    // or the picture would be too large to hold.
    virtual QImage renderImage(const KLProject& project, const ImageExportOptions& options) = 0;
    // A one-page PDF of the whole map; never empty.
    virtual QByteArray renderPDF(const KLProject& project, const ImageExportOptions& options) = 0;
};

}
