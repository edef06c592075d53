#pragma once

#include "Platform/Widgets/InputEvent.h"

#include <QAbstractScrollArea>
#include <QPointF>
#include <QPointer>
#include <QRectF>

class QVariantAnimation;

namespace kiteline {

// What a scroll view asks of the view it scrolls. The view keeps its own frame (the area to scroll
// over, in the scroll view's document coordinates) and bounds (its own coordinates for that area);
// its widget only ever fills the scroll view's viewport, a window onto the document.
class ScrollDocumentView
{
public:
    virtual ~ScrollDocumentView() = default;

    virtual QWidget* documentWidget() = 0;
    virtual QRectF documentFrame() const = 0;
    virtual QRectF documentBounds() const = 0;
    // The visible part of the document moved or was magnified.
    virtual void documentVisibleRectDidChange() { }
    // The pixel density of what is shown changed (magnification, screen).
    virtual void viewDidChangeBackingProperties() { }
};

// A scrolling, magnifying window onto a document view, with a clip view of its own: the clip view's
// bounds are the part of the document frame shown, their size the viewport's divided by the
// magnification. Magnification stays within its minimum and maximum (0.25 to 4 unless set). The
// clip view never shows beyond the document frame; a document smaller than the viewport sits at
// its top-left corner.
class ScrollView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr double defaultMinMagnification = 0.25;
    static constexpr double defaultMaxMagnification = 4.0;

    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    // The view the scroll view shows; its widget becomes a child of the viewport.
    void setDocumentView(ScrollDocumentView* view);
    ScrollDocumentView* documentView() const;
    // The nearest scroll view whose document view is `widget` or holds it.
    static ScrollView* enclosingScrollView(const QWidget* widget);

    double magnification() const { return m_magnification; }
    void setMagnification(double magnification);
    // Keeps the document point under `point` (clip view coordinates) where it is.
    void setMagnification(double magnification, QPointF point);
    double minMagnification() const { return m_minMagnification; }
    void setMinMagnification(double value);
    double maxMagnification() const { return m_maxMagnification; }
    void setMaxMagnification(double value);
    // Magnifies over `duration` seconds about the middle of the visible area.
    void animateMagnification(double magnification, double duration = 0.25);
    // Where a magnification under way ends; the magnification itself otherwise. Steps asked for in
    // quick succession build on it, not on a value halfway through the animation.
    double targetMagnification() const;

    // ---- The clip view.
    QRectF clipBounds() const;
    QPointF boundsOrigin() const { return m_boundsOrigin; }
    void setBoundsOrigin(QPointF origin);
    void animateBoundsOrigin(QPointF origin, double duration);
    bool isAnimating() const;
    // The shown part of the document in the document view's own coordinates.
    QRectF documentVisibleRect() const;
    // Scrolls so that the document point lies at the top-left corner of the visible area, as near
    // as the document frame allows.
    void scrollPoint(QPointF documentPoint);
    // Brings the scroll bars in line with the clip view.
    void reflectScrolledClipView();
    // The document view's frame or bounds changed.
    void documentFrameDidChange();

    // Scrolls by how far `viewportPoint` lies outside the viewport; true when something moved.
    bool autoscroll(QPointF viewportPoint);
    // Plain scrolling by a wheel event; Shift turns a vertical wheel sideways.
    void scrollWheel(const InputEvent& event);

    // Between viewport pixels, clip view coordinates and document view coordinates.
    QPointF clipPointFromViewport(QPointF viewportPoint) const;
    QPointF documentPointFromClip(QPointF clipPoint) const;
    QPointF clipPointFromDocument(QPointF documentPoint) const;
    QPointF documentPointFromViewport(QPointF viewportPoint) const;
    QPointF viewportPointFromDocument(QPointF documentPoint) const;

signals:
    // The clip view's bounds changed: a scroll or a magnification.
    void boundsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF constrained(QPointF origin, double magnification) const;
    void applyBounds(QPointF origin, double magnification, bool reflect);
    void layoutDocumentWidget();
    void stopAnimations();

    ScrollDocumentView* m_documentView = nullptr;
    QPointer<QWidget> m_documentWidget;
    double m_magnification = 1.0;
    double m_minMagnification = defaultMinMagnification;
    double m_maxMagnification = defaultMaxMagnification;
    QPointF m_boundsOrigin;
    bool m_reflecting = false;
    QVariantAnimation* m_magnificationAnimation = nullptr;
    QVariantAnimation* m_originAnimation = nullptr;
    InputEventAdapter m_wheelAdapter;
};

}
