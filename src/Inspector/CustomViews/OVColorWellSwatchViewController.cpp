/*
 * Builds the grid of colour shades shown for a colour well and carries a pick back to that well.
 * The first call of view() makes the widget and then the grid, so the owner has to be set before
 * it; a later setOwner() leaves the grid as it is. Colours and frames come from two separate
 * row-major lists and are paired by index. A pick travels from the cell through
 * swatchCellWasPicked() to the well and then to the well's delegate.
 */
#include "Inspector/CustomViews/OVColorWellSwatchViewController.h"

#include "Graphics/Color+Brightness.h"
#include "Inspector/CustomViews/OVColorWell.h"
#include "Inspector/CustomViews/OVSwatchCell.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/Popover.h"
#include "Views/OVView.h"

#include <QWidget>

#include <algorithm>

namespace kiteline {

namespace {

const QSize viewSize(170, 130);

// Multipliers for a seed's brightness, from the top row down; shade() caps the product at 1. A
// brightness of 0.6 gives 0.75, 0.6, 0.45, 0.3 and 0.15, while a seed of 0.8 or more reaches full
// brightness in the top row.
constexpr double rowFactors[OVColorWellSwatchViewController::rowCount] = { 1.25, 1.0, 0.75, 0.5, 0.25 };
constexpr double greyRampFactors[OVColorWellSwatchViewController::rowCount] = { 1.0, 0.75, 0.5, 0.25, 0.0 };

Color shade(const DeviceHSBA& hsb, double factor)
{
    return colorWithDeviceHue(hsb.hue, hsb.saturation, std::min(1.0, hsb.brightness * factor), hsb.alpha);
}

}

OVColorWellSwatchViewController::OVColorWellSwatchViewController(QObject* parent)
    : QObject(parent)
{
}

OVColorWellSwatchViewController::~OVColorWellSwatchViewController()
{
    // A view handed to a popover belongs to it.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget* OVColorWellSwatchViewController::view()
{
    if (!m_view) {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("OVColorWellSwatchViewController"));
        m_view->resize(viewSize);
        // Runs after the resize, because the grid is laid out from the view's current size.
        viewDidLoad();
    }
    return m_view;
}

OVColorWell* OVColorWellSwatchViewController::owner() const { return m_owner; }

void OVColorWellSwatchViewController::setOwner(OVColorWell* owner) { m_owner = owner; }

void OVColorWellSwatchViewController::viewDidLoad() { buildSwatchGrid(); }

QList<Color> OVColorWellSwatchViewController::swatchColors(const QList<Color>& seed)
{
    const DeviceHSBA white = *deviceHSBComponents(Color::white());
    QList<Color> colors;
    for (int row = 0; row < rowCount; ++row)
        for (qsizetype column = 0; column < seed.size(); ++column) {
            // The last column is the seed's own white: a grey ramp. A colour without a device form
            // shows as that ramp too.
            const std::optional<DeviceHSBA> hsb = deviceHSBComponents(seed.at(column));
            if (column == seed.size() - 1 || !hsb)
                colors.append(shade(white, greyRampFactors[row]));
            else
                colors.append(shade(*hsb, rowFactors[row]));
        }
    return colors;
}

QList<QRectF> OVColorWellSwatchViewController::swatchFrames(const QSizeF& size, int columns)
{
    // Returns before the division by the column count, so an empty seed gives no frames.
    if (columns <= 0)
        return {};
    const QRectF area = geometry::insetBy(QRectF(QPointF(0, 0), size), margin, margin);
    const qreal cellWidth = area.width() / columns;
    const qreal cellHeight = area.height() / rowCount;
    QList<QRectF> frames;
    // Row 0 gets the highest y because y runs upwards here. For a 170 by 130 view with 6 columns a
    // cell is 25 by 22, so the first frame, once inset, is (12, 100, 21, 18).
    for (int row = 0; row < rowCount; ++row)
        for (int column = 0; column < columns; ++column)
            frames.append(geometry::insetBy(QRectF(area.left() + column * cellWidth,
                                                area.top() + area.height() - (row + 1) * cellHeight, cellWidth, cellHeight),
                cellInset, cellInset));
    return frames;
}

void OVColorWellSwatchViewController::buildSwatchGrid()
{
    for (OVSwatchCell* cell : std::as_const(m_swatchCells))
        delete cell;
    m_swatchCells.clear();
    if (!m_owner || !m_view)
        return;

    const QList<Color>& seed = m_owner->swatchPaletteSeed();
    const QList<Color> colors = swatchColors(seed);
    const QList<QRectF> frames = swatchFrames(m_view->size(), int(seed.size()));
    const qreal height = m_view->height();
    for (qsizetype i = 0; i < colors.size() && i < frames.size(); ++i) {
        const QRectF frame = frames.at(i);
        // The cells' frames run upwards; widgets are placed top-down, on whole pixels.
        const QRectF placed = centerScanRect(
            QRectF(frame.x(), height - frame.y() - frame.height(), frame.width(), frame.height()), 1.0);
        auto* cell = new OVSwatchCell(m_view);
        cell->setGeometry(placed.toRect());
        cell->setOwner(this);
        m_swatchCells.append(cell);
        cell->setSwatchColor(colors.at(i));
        cell->show();
    }
}

void OVColorWellSwatchViewController::swatchCellWasPicked(OVSwatchCell* cell)
{
    OVColorWell* well = m_owner;
    if (!well || !cell)
        return;
    // Copied first, since the cell sits in the view that the popover shows; after the popover is
    // dropped only the locals are used, not the cell or this controller.
    const Color color = cell->swatchColor();
    // Dropped, so the next click builds a grid from the seed of that moment.
    well->setSwatchPopOver(nullptr);
    well->setSelectedColor(color);
    well->setSelectedColorIsFinalColor(true);
    if (auto* listener = well->delegate())
        listener->colorWell(well, color, true);
}

}
