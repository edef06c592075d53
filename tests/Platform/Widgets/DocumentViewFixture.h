#pragma once

#include "Platform/Widgets/ScrollView.h"

#include <QWidget>

namespace kiteline::testing {

// A plain document for a scroll view: a frame and bounds of its own, and a count of the backing
// notices it hears.
class PlainDocumentView : public QWidget, public ScrollDocumentView
{
public:
    explicit PlainDocumentView(const QRectF& rect = QRectF(0, 0, 2000, 1000))
        : frame(rect)
        , bounds(rect)
    {
    }
    QWidget* documentWidget() override { return this; }
    QRectF documentFrame() const override { return frame; }
    QRectF documentBounds() const override { return bounds; }
    void viewDidChangeBackingProperties() override { ++backingNotices; }

    QRectF frame;
    QRectF bounds;
    int backingNotices = 0;
};

}
