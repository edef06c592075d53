/*
 * Lays out, paints and handles clicks for a row of equal segments, with the item list as the state
 * behind all three. An item's index, not its place in the list, decides where its segment lies,
 * and painting, tooltips and clicks share segmentRect(). Geometry is worked out with y running
 * upwards; toWidget() converts it just before drawing, and fromWidget() converts mouse and tooltip
 * positions on the way in. A click changes the selection flags, schedules a repaint and tells the
 * delegate, whereas setItems() and addItem() repaint without telling it.
 */
#include "Inspector/CustomViews/OVIconSegmentControl.h"

#include "Graphics/Color+Brightness.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/SystemColors.h"
#include "Platform/Widgets/SystemLog.h"
#include "Views/ViewDrawing.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace kiteline {

namespace {

constexpr qreal cornerRadius = 4.0;
constexpr qreal letterFontSize = 12.0;

// Dashes of `length` every `period` points from the line's start, each drawn whole even where
// it reaches past the line's end.
QList<QRectF> dashes(const QRectF& line, qreal length, qreal period)
{
    QList<QRectF> rects;
    // A 12-point line with dashes of 4 every 5 gets them at 0, 5 and 10, the last ending at 14.
    // The period has to be positive, or the loop would not end.
    for (int k = 0; line.x() + period * k < line.x() + line.width(); ++k)
        rects.append(QRectF(line.x() + period * k, line.y(), length, 1.0));
    return rects;
}

}

OVIconSegmentControl::OVIconSegmentControl(QWidget* parent)
    : OVView(parent)
{
}

OVIconSegmentControlDelegate* OVIconSegmentControl::delegate() const
{
    // A cross-cast from QObject to the interface: it yields null when the object is gone or does
    // not adopt the interface, so callers check the result.
    return dynamic_cast<OVIconSegmentControlDelegate*>(m_delegate.data());
}

void OVIconSegmentControl::setItems(const QList<Item>& items)
{
    m_items = items;
    update();
}

QList<OVIconSegmentControl::Item> OVIconSegmentControl::selectedItems() const
{
    QList<Item> selected;
    for (const Item& item : m_items)
        if (item.isSelected)
            selected.append(item);
    return selected;
}

OVIconSegmentControl::Item OVIconSegmentControl::selectedItem() const
{
    if (m_allowsMultiSelection)
        systemLog(QStringLiteral(
            "warning: this segment allows multi selection. selectedItem will return only the first selected item!"));
    const QList<Item> selected = selectedItems();
    return selected.isEmpty() ? placeholderItem() : selected.first();
}

OVIconSegmentControl::Item OVIconSegmentControl::placeholderItem()
{
    // Index 0 is also that of a real first segment, so the identifier "empty" is what tells the
    // placeholder apart.
    return Item { 0, QStringLiteral("Empty"), QImage(), std::nullopt, QStringLiteral("empty"), false, false };
}

OVIconSegmentControl::SegmentColors OVIconSegmentControl::segmentColors() const
{
    const QColor accent = SystemColors::controlAccentColor(this);
    const QColor brighterAccent = withBrightness(accent, 1.2);
    // Both initialisers are positional and must keep the order of the fields in SegmentColors. The
    // dark rim has one colour at top and bottom, so its gradient comes out flat; the light one
    // darkens from 0.82 at the top to 0.70 at the bottom.
    if (isDarkMode())
        return SegmentColors { deviceHSBColor(0.62, 0.04, 0.42), deviceHSBColor(0, 0, 0.29), deviceHSBColor(0, 0, 0.29),
            deviceHSBColor(0, 0, 0.29, 0.4), SystemColors::whiteColor(), SystemColors::whiteColor(), accent,
            brighterAccent };
    return SegmentColors { deviceHSBColor(0, 0, 1.0), deviceHSBColor(0, 0, 0.82), deviceHSBColor(0, 0, 0.70),
        SystemColors::gridColor(), SystemColors::whiteColor(), SystemColors::blackColor(), accent, brighterAccent };
}

void OVIconSegmentControl::addItem(
    const QString& identifier, const QString& title, std::optional<IconTemplate> templateIcon, const QImage& image)
{
    // One past the highest index in use, not the item count: indices 0 and 2 give 3, and an empty
    // list gives 0.
    int index = 0;
    for (const Item& item : std::as_const(m_items))
        index = std::max(index, item.index + 1);
    m_items.append(Item { index, title, image, templateIcon, identifier, index == 0, true });
    update();
}

qreal OVIconSegmentControl::segmentWidth() const { return m_items.isEmpty() ? 0.0 : width() / qreal(m_items.size()); }

QRectF OVIconSegmentControl::segmentRect(const Item& item) const
{
    // With a width of 200 and 4 items w is 50, so index 2 spans 100 to 150. Indices from 0 to one
    // less than the item count, each used once, fill the control without gaps or overlap.
    const qreal w = segmentWidth();
    return QRectF(item.index * w, 0.0, w, height());
}

QRectF OVIconSegmentControl::lineRect(const Item& item) const
{
    const QRectF segment = segmentRect(item);
    // In a segment 50 wide the line is 21.5 long and starts 14.25 from the segment's left edge, or
    // 15.25 in the first segment, before alignment.
    const qreal length = 0.43 * segment.width();
    qreal x0 = segment.center().x() - length / 2;
    // The leftmost line sits a point further right.
    if (item.index == 0)
        x0 += 1.0;
    return centerScanRect(QRectF(x0, segment.center().y(), length, 1.0));
}

OVIconSegmentControl::TemplateGeometry OVIconSegmentControl::templateGeometry(const Item& item) const
{
    TemplateGeometry geometry;
    if (!item.templateIcon)
        return geometry;
    const QRectF segment = segmentRect(item);
    const auto aligned = [this](const QList<QRectF>& rects) {
        QList<QRectF> result;
        for (const QRectF& rect : rects)
            result.append(centerScanRect(rect));
        return result;
    };
    const auto strokedRect = [&] {
        const QRectF inset = geometry::integral(geometry::insetBy(segment, 8.0, 4.5));
        // The half-point shift puts the centre line of the one-point pen in the middle of a pixel,
        // so at a pixel ratio of 1 the stroke does not blur over two.
        return QRectF(inset.x() + 0.5, inset.y() + 0.5, inset.width(), inset.height() - 1.0);
    };
    switch (*item.templateIcon) {
    case IconTemplate::solidLine: geometry.fills = { lineRect(item) }; break;
    case IconTemplate::dashedLine: geometry.fills = aligned(dashes(lineRect(item), 4, 5)); break;
    case IconTemplate::dashedLine2: geometry.fills = aligned(dashes(lineRect(item), 3, 4)); break;
    case IconTemplate::dashedLine3: geometry.fills = aligned(dashes(lineRect(item), 2, 3)); break;
    case IconTemplate::dottedLine: geometry.fills = aligned(dashes(lineRect(item), 1, 2)); break;
    case IconTemplate::underline: {
        const QRectF inset = geometry::insetBy(segment, 8.0, 4.0);
        geometry.fills = { centerScanRect(QRectF(inset.x(), inset.y(), inset.width(), 2.0)) };
        break;
    }
    case IconTemplate::rect: geometry.frame = centerScanRect(geometry::insetBy(segment, 8.0, 4.0)); break;
    case IconTemplate::roundedRect: geometry.roundedRect = strokedRect(); break;
    case IconTemplate::oval: geometry.oval = strokedRect(); break;
    case IconTemplate::cloud: break;
    }
    return geometry;
}

QRectF OVIconSegmentControl::imageRect(const Item& item) const
{
    const QRectF segment = segmentRect(item);
    const QSizeF imageSize = item.image.deviceIndependentSize();
    QSizeF size = segment.size();
    // The image size is in points, so 40 pixels at a pixel ratio of 2 count as 20. An image larger
    // than the segment in either direction goes into a centred square on the shorter side: 24 by
    // 24 in a segment of 50 by 24.
    if (imageSize.width() > segment.width() || imageSize.height() > segment.height()) {
        const qreal side = std::min(segment.width(), segment.height());
        size = QSizeF(side, side);
    }
    return centerScanRect(geometry::frameCentered(segment.center(), size));
}

QString OVIconSegmentControl::toolTip(const QPointF& point) const
{
    // The inset leaves a 4-point strip without a tip around each inner border: segments of 50
    // answer between 2 and 48, then between 52 and 98.
    for (const Item& item : m_items)
        if (geometry::containsPoint(geometry::insetBy(segmentRect(item), 2.0, 0.0), point))
            return item.title;
    return {};
}

void OVIconSegmentControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        const bool enabled = isEnabled();
        // Overwrites each item's own flag, so a value set on one item before does not survive a
        // change of the control's state.
        for (Item& item : m_items)
            item.enabled = enabled;
        update();
    }
    OVView::changeEvent(event);
}

bool OVIconSegmentControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const QString tip = toolTip(fromWidget(help->pos())); !tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, this);
        else
            QToolTip::hideText();
        // Reported as handled, so QWidget's own tooltip handling does not run as well.
        return true;
    }
    return OVView::event(event);
}

QColor OVIconSegmentControl::templateColor(const Item& item, const SegmentColors& colors) const
{
    if (!item.enabled)
        return item.isSelected ? QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f)
                               : withBrightness(SystemColors::disabledControlTextColor(this), 1.2);
    return item.isSelected ? colors.selectedContent : colors.content;
}

void OVIconSegmentControl::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    const SegmentColors colors = segmentColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QPainterPath rim;
    rim.addRoundedRect(toWidget(bounds()), cornerRadius, cornerRadius);
    painter.fillPath(rim, upwardGradient(toWidget(bounds()), colors.rimBottom, colors.rimTop));
    QPainterPath face;
    // One point smaller than the rim on each side, so the rim stays visible as a thin border.
    face.addRoundedRect(toWidget(geometry::integral(geometry::insetBy(bounds(), 1.0, 1.0))), cornerRadius, cornerRadius);
    painter.fillPath(face, colors.face);

    painter.save();
    // Keeps selection fills and dividers inside the rounded face and off the rim; the restore()
    // below lifts the clip before content is drawn. Dividers come after the fills so that a
    // selected segment does not cover them.
    painter.setClipPath(face);
    for (const Item& item : std::as_const(m_items))
        if (item.isSelected) {
            const QRectF segment = toWidget(centerScanRect(segmentRect(item)));
            painter.fillRect(segment, upwardGradient(segment, colors.selectionBottom, colors.selectionTop));
        }
    const qreal w = segmentWidth();
    for (const Item& item : std::as_const(m_items))
        if (item.index != 0)
            painter.fillRect(toWidget(centerScanRect(QRectF(item.index * w, 0.0, 1.0, height()))), colors.divider);
    painter.restore();

    for (const Item& item : std::as_const(m_items))
        drawContent(painter, item, colors);
}

void OVIconSegmentControl::drawContent(QPainter& painter, const Item& item, const SegmentColors& colors)
{
    // A template wins over an image, and an image over the letter; the first two branches return
    // so that just one kind is drawn.
    if (item.templateIcon) {
        const QColor color = templateColor(item, colors);
        const TemplateGeometry geometry = templateGeometry(item);
        for (const QRectF& rect : geometry.fills)
            painter.fillRect(toWidget(rect), color);
        if (geometry.frame)
            for (const QRectF& rect : frameRects(*geometry.frame, 1.0))
                painter.fillRect(toWidget(rect), color);
        painter.save();
        painter.setPen(QPen(color, 1.0));
        painter.setBrush(Qt::NoBrush);
        if (geometry.roundedRect)
            painter.drawRoundedRect(toWidget(*geometry.roundedRect), 2.0, 2.0);
        if (geometry.oval)
            painter.drawEllipse(toWidget(*geometry.oval));
        painter.restore();
        return;
    }
    if (!item.image.isNull()) {
        QColor tint = item.isSelected ? colors.selectedContent : colors.content;
        if (!item.enabled)
            tint = isDarkMode() ? SystemColors::darkGrayColor() : SystemColors::lightGrayColor();
        const QImage copy = tinted(item.image, tint);
        painter.drawImage(toWidget(imageRect(item)), copy.isNull() ? item.image : copy);
        return;
    }
    const QString letter = firstLetter(item.title);
    if (letter.isEmpty())
        return;
    QColor color = item.isSelected ? colors.selectedContent : colors.content;
    if (!item.enabled)
        color = SystemColors::disabledControlTextColor(this);
    const QRectF segment = segmentRect(item);
    const QFont font = systemFontOfSize(letterFontSize);
    const QRectF rect(segment.x(), height() / 2 - 7, segment.width(), textHeight(letter, font, segment.width()));
    drawText(painter, letter, font, color, Qt::AlignHCenter, toWidget(centerScanRect(rect)));
}

void OVIconSegmentControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    update();
    const QPointF point = fromWidget(event->position());
    bool changed = false;
    for (Item& item : m_items) {
        if (!item.enabled)
            continue;
        const bool hit = geometry::containsPoint(segmentRect(item), point);
        // With multiple selection just the hit segment toggles, and a press that meets no enabled
        // segment tells no one. In single mode every enabled item is rewritten, so pressing the
        // selected segment again still notifies the delegate; disabled items are skipped and keep
        // their flag.
        if (m_allowsMultiSelection) {
            if (hit) {
                item.isSelected = !item.isSelected;
                changed = true;
            }
        } else {
            item.isSelected = hit;
            changed = true;
        }
    }
    // Notified after the loop, so a delegate that calls setItems() does not replace the list while
    // it is being walked.
    if (changed)
        if (auto* listener = delegate())
            listener->segmentControlDidChangeSelection(this);
}

}
