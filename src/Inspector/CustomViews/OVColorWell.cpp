/*
 * A colour control with two parts: the colour area opens a popover of swatches, and the button at
 * the right couples the well to the shared colour panel. While coupled, m_isActive is true and
 * setSelectedColor passes new colours on to the panel. Changes made in the panel come back through
 * the responder to changeColor, which updates the well and then tells the delegate. The coupling
 * ends when the panel closes or the focus moves elsewhere within the window.
 */
#include "Inspector/CustomViews/OVColorWell.h"

#include "Graphics/Color+Brightness.h"
#include "Inspector/CustomViews/OVColorWellSwatchViewController.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/ColorPanel.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/SymbolImage.h"
#include "Views/ViewDrawing.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kiteline {

namespace {

constexpr qreal cornerRadius = 4.0;
constexpr qreal panelButtonWidth = 24.0;
constexpr qreal panelIconSide = 16.0;

}

// The well's place in its window's responder chain: the colour panel's changes reach the well
// that has the focus.
class OVColorWell::ChangeColorResponder : public Responder
{
public:
    explicit ChangeColorResponder(OVColorWell* well)
    {
        // The raw pointer to the well is valid as long as this responder is, because the well owns
        // it.
        addAction(QStringLiteral("changeColor:"), [well](const Sender& sender) { well->changeColor(sender); });
    }
};

QList<Color> appendingWhiteColor(const QList<Color>& colors)
{
    QList<Color> seed = colors;
    seed.append(Color::white());
    return seed;
}

OVColorWell::OVColorWell(QWidget* parent)
    : OVView(parent)
    , m_swatchPaletteSeed { Color::red(), Color::calibratedRGB(0.0, 1.0, 0.0), Color::calibratedRGB(0.0, 0.0, 1.0),
        Color::white() }
    , m_selectedColor(colorWithDeviceHue(0.61, 0.69, 0.80))
    , m_responder(std::make_unique<ChangeColorResponder>(this))
{
    // A click must give the well focus, since focusInEvent is where it starts to listen for the
    // panel's closing.
    setFocusPolicy(Qt::ClickFocus);
    ResponderRegistry::addResponder(this, m_responder.get());
}

// Defined here, where ChangeColorResponder is a complete type, as the unique_ptr needs for
// deleting it.
OVColorWell::~OVColorWell() = default;

// Null when the stored object does not implement the delegate interface, so callers test the
// result.
OVColorWellDelegate* OVColorWell::delegate() const { return dynamic_cast<OVColorWellDelegate*>(m_delegate.data()); }

void OVColorWell::setSwatchPopOver(Popover* popover)
{
    // Setting the popover already held does nothing; a different one, or null, closes and discards
    // the old one first.
    if (m_swatchPopOver && m_swatchPopOver != popover) {
        m_swatchPopOver->close();
        // A pick in the popover drops it from inside its own event handling.
        m_swatchPopOver->deleteLater();
    }
    m_swatchPopOver = popover;
}

// An existing popover was built for the old seed, so it is dropped and the next toggle builds a
// new one.
void OVColorWell::setSwatchPaletteSeed(const QList<Color>& seed)
{
    m_swatchPaletteSeed = seed;
    setSwatchPopOver(nullptr);
}

void OVColorWell::setSelectedColor(const Color& color)
{
    m_selectedColor = color;
    update();
    if (m_isActive && ColorPanel::exists()) {
        ColorPanel& panel = ColorPanel::shared();
        // Skips the panel when it already shows this colour. A change that came from the panel
        // therefore is not sent back to it.
        if (deviceColor(panel.color()) != color)
            panel.setColor(color.toQColor());
    }
}

OVColorWell::DrawingColors OVColorWell::drawingColors() const
{
    if (isDarkMode())
        return DrawingColors { deviceHSBColor(0.61, 0.06, 0.19), deviceHSBColor(0, 0, 0.29), deviceHSBColor(0, 0, 0.29),
            deviceHSBColor(0, 0, 0.29) };
    return DrawingColors { deviceHSBColor(0, 0, 1.0), deviceHSBColor(0, 0, 0.82), deviceHSBColor(0, 0, 0.70), deviceHSBColor(0, 0, 0.90) };
}

QRectF OVColorWell::panelButtonRect() const
{
    return centerScanRect(QRectF(width() - panelButtonWidth, 1.0, panelButtonWidth, height() - 2.0));
}

QRectF OVColorWell::colorAreaHitRect() const { return QRectF(0.0, 0.0, width() - panelIconSide, height()); }

void OVColorWell::toggleSwatchPopover()
{
    // The popover is created on first use and kept when closed, so later presses only show or hide
    // it.
    if (m_swatchPopOver) {
        if (m_swatchPopOver->isShown())
            m_swatchPopOver->close();
        else
            showSwatchPopover();
        return;
    }
    auto* popover = new Popover(this);
    auto* controller = new OVColorWellSwatchViewController(popover);
    controller->setOwner(this);
    popover->setContentView(controller->view());
    popover->setAnimates(false);
    popover->setBehavior(Popover::Behavior::semitransient);
    m_swatchPopOver = popover;
    showSwatchPopover();
}

void OVColorWell::showSwatchPopover()
{
    m_swatchPopOver->showRelativeTo(toWidget(colorAreaHitRect()).toAlignedRect(), this, Popover::Edge::minX);
}

void OVColorWell::changeColor(const Sender& sender)
{
    auto* panel = qobject_cast<ColorPanel*>(sender.object.data());
    // The action can be sent by other objects; without a colour panel as sender there is no colour
    // to read.
    if (!panel)
        return;
    const Color color = deviceColor(panel->color());
    // The colour and the final flag are stored before the delegate is called, so a listener that
    // reads the well sees the new values. A held mouse button marks the colour as not final, as
    // during a drag in the panel.
    setSelectedColor(color);
    m_selectedColorIsFinalColor = ColorPanel::pressedMouseButtons() == Qt::NoButton;
    if (auto* listener = delegate())
        listener->colorWell(this, color, m_selectedColorIsFinalColor);
}

void OVColorWell::colorPanelDidClose()
{
    // The selected colour stays; only the coupling and its highlight go.
    m_isActive = false;
    update();
}

void OVColorWell::changeEvent(QEvent* event)
{
    // paintEvent greys a disabled well, so a change of the enabled state needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    OVView::changeEvent(event);
}

void OVColorWell::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF point = fromWidget(event->position());
    if (geometry::containsPoint(colorAreaHitRect(), point)) {
        toggleSwatchPopover();
    } else if (geometry::containsPoint(panelButtonRect(), point)) {
        ColorPanel& panel = ColorPanel::shared();
        if (m_isActive) {
            // Its closing ends the coupling.
            panel.close();
        } else {
            // The panel receives the well's colour before it comes to the front, so it opens
            // showing the current selection.
            m_isActive = true;
            update();
            panel.setColor(m_selectedColor.toQColor());
            panel.orderFront();
        }
    }
}

void OVColorWell::focusInEvent(QFocusEvent* event)
{
    // The focus can return from the panel's window without a disconnect in between; the unique
    // connection keeps colorPanelDidClose from being attached twice.
    connect(&ColorPanel::shared(), &ColorPanel::willClose, this, &OVColorWell::colorPanelDidClose,
        Qt::UniqueConnection);
    OVView::focusInEvent(event);
}

void OVColorWell::focusOutEvent(QFocusEvent* event)
{
    // Going to the colour panel's window or into the swatch popover keeps the focus in this
    // window: the well stays coupled.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        // A well without focus must not react to the panel's closing, which may by then concern
        // another well. The panel is only touched if it exists.
        if (ColorPanel::exists())
            disconnect(&ColorPanel::shared(), nullptr, this, nullptr);
        m_isActive = false;
        update();
    }
    OVView::focusOutEvent(event);
}

void OVColorWell::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    // The well is drawn into an image first so that the finished picture can be desaturated as a
    // whole. The image has the screen's pixel density, which keeps it sharp on scaled displays.
    const qreal scale = devicePixelRatioF();
    QImage canvas((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    QPainter canvasPainter(&canvas);
    drawWell(canvasPainter);
    canvasPainter.end();
    // A disabled well shows in grey.
    if (!isEnabled())
        canvas = desaturated(canvas);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), canvas);
}

void OVColorWell::drawWell(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const DrawingColors colors = drawingColors();
    const qreal w = width();
    const qreal h = height();

    QPainterPath background;
    background.addRoundedRect(toWidget(bounds()), cornerRadius, cornerRadius);
    // Fills the full bounds; the content drawn next is inset by one point, so this gradient
    // remains visible as the border.
    painter.fillPath(background, upwardGradient(toWidget(bounds()), colors.backgroundBottom, colors.backgroundTop));

    // The saved state confines the rounded clip to the colour area and the button fill; the
    // divider and icon are drawn after it is lifted.
    painter.save();
    QPainterPath inner;
    inner.addRoundedRect(toWidget(geometry::integral(geometry::insetBy(bounds(), 1.0, 1.0))), cornerRadius, cornerRadius);
    painter.setClipPath(inner);
    painter.fillRect(toWidget(QRectF(0.0, 0.0, w - panelButtonWidth, h)), m_selectedColor.toQColor());
    const QRectF button = toWidget(QRectF(w - panelButtonWidth, 0.0, panelButtonWidth, h));
    // The button shows the coupling: its plain fill while inactive, the divider colour when active
    // in dark mode, and a blue gradient when active in light mode.
    if (!m_isActive)
        painter.fillRect(button, colors.panelButton);
    else if (isDarkMode())
        painter.fillRect(button, colors.divider);
    else
        painter.fillRect(button, upwardGradient(button, deviceHSBColor(0.59, 0.90, 0.99), deviceHSBColor(0.58, 0.56, 0.97)));
    painter.restore();

    const QRectF p = panelButtonRect();
    // A line one point wide on the button's left edge separates it from the colour area.
    painter.fillRect(toWidget(centerScanRect(QRectF(p.x(), p.y(), 1.0, p.height()))), colors.divider);
    const QImage icon = symbolImage(QStringLiteral("NSColorPanel"), QSizeF(panelIconSide, panelIconSide));
    const QRectF iconRect(p.center().x() - panelIconSide / 2, p.center().y() - panelIconSide / 2, panelIconSide,
        panelIconSide);
    painter.drawImage(toWidget(iconRect), icon);
}

}
