#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Themes/Preview/ThemePreviewDelegate.h"
#include "Views/OVView.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QTimer;

namespace kiteline {

class Popover;
class ThemeGalleryViewController;

// The theme carousel: one theme at a time as its rendered sample map, stepped by a click on the
// left or right edge, a scroll or the arrow keys, each step handed to the delegate at once. Dots
// near the bottom show how many themes there are and which one is shown; a click elsewhere, or a
// right click, opens or closes the gallery of all themes.
//
// Every theme is drawn once, side by side, into one strip: a layer holding one view-wide slot per
// theme, each showing the theme's kept picture (shared with every other carousel of that size).
// The view shows one slot and moves the strip sideways, sliding for an ordinary step and jumping
// after a step that wrapped around. Layer geometry is top-down (the layers' coordinates grow
// downwards).
//
// While the list is empty nothing steps, nothing is selected and no delegate hears anything.
class ThemePreviewView : public OVView
{
    Q_OBJECT
public:
    static constexpr double edgeZoneWidth = 32.0;
    // Two accepted scroll events lie more than this many seconds apart.
    static constexpr double scrollInterval = 0.3;
    static constexpr double indicatorHeight = 8.0;
    static constexpr double dotSide = 5.0;

    // The index of the first theme whose name equals `name` ignoring case.
    static std::optional<int> indexOfStyle(const QString& name, const QList<ProjectStyle>& styles);

    explicit ThemePreviewView(QWidget* parent = nullptr);
    ~ThemePreviewView() override;

    // Held weakly; `delegate` must also adopt ThemePreviewDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    ThemePreviewDelegate* delegate() const;

    const QList<ProjectStyle>& availableStyles() const { return m_availableStyles; }
    // Shows the first theme and draws the strip anew; the dots follow at the next updateIndicator.
    void setAvailableStyles(const QList<ProjectStyle>& styles);
    int selectedStyleIndex() const { return m_selectedStyleIndex; }
    // Only stores the index: the owner follows it with updatePreviewLayerFrame and updateIndicator.
    void setSelectedStyleIndex(int index) { m_selectedStyleIndex = index; }
    // The theme shown; none while the list is empty.
    std::optional<ProjectStyle> selectedStyle() const;
    // True when the last step wrapped around.
    bool overflow() const { return m_overflow; }

    void setupPreviewLayer();
    // Places the strip so the selected slot covers the view; without animation after a wrap.
    void updatePreviewLayerFrame();
    void setupIndicatorLayer();
    void updateIndicator();
    void renderPreviewStrip();
    // The first theme whose name matches ignoring case, else the first theme.
    void selectStyle(const QString& name, bool notifyDelegate, bool animated);
    // Both wrap around: after the last theme the first, before the first the last.
    void selectNextStyle();
    void selectPreviousStyle();
    void toggleGallery();

    // The step actions of the arrow keys: step and tell the delegate.
    void moveLeft();
    void moveRight();

    // The layers, for those that look at them.
    const std::shared_ptr<Layer>& layer() const { return m_layer; }
    const std::shared_ptr<Layer>& previewLayer() const { return m_previewLayer; }
    const std::shared_ptr<Layer>& indicatorLayer() const { return m_indicatorLayer; }
    // The dots in order; each is a ShapeLayer.
    QList<ShapeLayer*> dotLayers() const;
    // The strip's slots in theme order.
    QList<Layer*> slotLayers() const;

    // Made at the first toggle and kept.
    ThemeGalleryViewController* galleryController() const;
    Popover* galleryPopover() const;

    // Seconds of a monotonic clock for the scroll throttle; null puts back the steady clock.
    void setClock(std::function<double()> clock);
    double lastScrollTime() const { return m_lastScrollTime; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void viewDidChangeEffectiveAppearance() override;

private:
    enum class Step { previous, next };
    void stepAndTell(Step step);
    void tellDelegate();
    // Draws the strip for the new size once the size settles (no button held).
    void scheduleStripRendering();
    double now() const;

    QPointer<QObject> m_delegate;
    bool m_overflow = false;
    QPointer<ThemeGalleryViewController> m_galleryController;
    QPointer<Popover> m_galleryPopover;
    std::shared_ptr<Layer> m_layer;
    std::shared_ptr<Layer> m_previewLayer;
    std::shared_ptr<Layer> m_indicatorLayer;
    // No scroll accepted yet.
    double m_lastScrollTime = -std::numeric_limits<double>::infinity();
    QList<ProjectStyle> m_availableStyles;
    int m_selectedStyleIndex = 0;

    std::function<double()> m_clock;
    bool m_inMomentumRun = false;
    QSizeF m_renderedSize;
    QTimer* m_stripTimer = nullptr;
    LayerRenderer m_renderer;
};

}
