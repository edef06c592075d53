#pragma once

#include <QRectF>
#include <QWidget>

namespace kiteline {

// The base of every view of ours that draws by itself. Its own coordinates are unflipped (origin
// at the bottom left, y growing upwards) unless a subclass says it is flipped; geometry is worked
// out in those coordinates and converted once, when painting or reading a mouse position.
class OVView : public QWidget
{
    Q_OBJECT
public:
    explicit OVView(QWidget* parent = nullptr);

    virtual bool isFlipped() const { return false; }

    // Whether the view's window shows the dark appearance; false without a window.
    bool isDarkMode() const;

    // The view's bounds in its own coordinates: (0, 0, width, height).
    QRectF bounds() const { return QRectF(0, 0, width(), height()); }

    // The rectangle with every edge moved to the nearest device pixel of this view's screen.
    QRectF centerScanRect(const QRectF& rect) const;

    // Between the view's own coordinates and the widget's top-down ones (the same for a flipped view).
    QRectF toWidget(const QRectF& rect) const;
    QPointF toWidget(const QPointF& point) const;
    QPointF fromWidget(const QPointF& point) const;

protected:
    bool event(QEvent* event) override;
    // The view's palette or window changed, so colours that follow the appearance may differ.
    virtual void viewDidChangeEffectiveAppearance() { }
};

// The rectangle with every edge moved to the nearest multiple of 1 / scale.
QRectF centerScanRect(const QRectF& rect, qreal scale);

}
