/*
 * Lays items out as square cells, paints them with their divider lines and turns presses into
 * selections. Painting, tool tips and presses share cellRect(), so a tab is hit where it is drawn.
 * That geometry counts y upwards: event points enter it through fromWidget(), and painted
 * rectangles leave it through toWidget(). A selection, from code or from a press, sets the index,
 * asks for a repaint and then tells the delegate.
 */
#include "Inspector/CustomViews/OVVerticalTabBar.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Values/ColorAssets.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewDrawing.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace kiteline {

namespace {

const QString dividerColorName = QStringLiteral("tabBarDividerColor");
constexpr qreal imageInset = 6.0;
constexpr qreal letterFontSize = 12.0;

// Takes the list by value, so sorting for drawing leaves the bar's own order, on which positions
// depend, untouched.
QList<OVVerticalTabBar::Item> byIndexDescending(QList<OVVerticalTabBar::Item> items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.index > b.index; });
    return items;
}

}

OVVerticalTabBar::OVVerticalTabBar(QWidget* parent)
    : OVView(parent)
{
}

OVVerticalTabBarDelegate* OVVerticalTabBar::delegate() const
{
    // The cast crosses from QObject to the interface, which is no QObject itself; it gives null
    // when the object is gone or does not adopt the interface, so callers check the result.
    return dynamic_cast<OVVerticalTabBarDelegate*>(m_delegate.data());
}

void OVVerticalTabBar::selectItemAtIndex(int position)
{
    if (position < 0 || position >= m_items.size()) {
        KL_LOG("selectItemAtIndex(_:)",
            QStringLiteral("can not select item with index ") + QString::number(position)
                + QStringLiteral(" because it is out of bounds!"));
        return;
    }
    // A list position is stored here, while drawing compares the value with Item::index. The two
    // agree because addItem() numbers items 0, 1, 2 in the order it appends them; inserting or
    // removing items would break that.
    m_selectedItemIndex = position;
    update();
    if (auto* listener = delegate())
        listener->verticalTabBarDidSelectItem(m_items.at(position).identifier);
}

void OVVerticalTabBar::addItem(const QString& identifier, const QString& title, const QImage& image)
{
    // One above the highest index in use: 0 for an empty bar, 2 after items 0 and 1.
    int index = 0;
    for (const Item& item : std::as_const(m_items))
        index = std::max(index, item.index + 1);
    m_items.append(Item { index, title, image, identifier });
    update();
}

QRectF OVVerticalTabBar::cellRect(int index, qreal width, qreal height)
{
    // Since y counts upwards, the first cell hangs from the top: in a bar 30 wide and 200 high,
    // index 0 starts at y 170 and index 1 at 140.
    return QRectF(0.0, height - (index + 1) * width, width, width);
}

QList<QRectF> OVVerticalTabBar::dividerRects() const
{
    const qreal barWidth = width();
    QList<QRectF> rects;
    // Tracks the bottom of the lowest cell, where the rail ends: 140 with two items in a bar 30 by
    // 200. Without items it stays at the full height and the rail runs along the whole edge.
    qreal lowMark = height();
    for (const Item& item : byIndexDescending(m_items)) {
        const QRectF cell = cellRect(item.index);
        lowMark = std::min(lowMark, cell.y());
        rects.append(QRectF(0.0, cell.y(), barWidth, 1.0));
        if (item.index != m_selectedItemIndex)
            rects.append(QRectF(0.0, cell.y(), 1.0, barWidth));
    }
    rects.append(QRectF(0.0, 0.0, 1.0, lowMark));
    return rects;
}

QString OVVerticalTabBar::letter(const QString& title) { return firstLetter(title); }

std::optional<QString> OVVerticalTabBar::toolTip(const QPointF& point) const
{
    for (const Item& item : m_items)
        if (geometry::containsPoint(cellRect(item.index), point))
            return item.title;
    return std::nullopt;
}

bool OVVerticalTabBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // No tip outside the cells.
        if (const auto tip = toolTip(fromWidget(help->pos())); tip && !tip->isEmpty())
            QToolTip::showText(help->globalPos(), *tip, this);
        else
            QToolTip::hideText();
        // Tool tip events end here whether or not a tip was shown; other events, painting and
        // presses among them, must go on to the base class to be dispatched.
        return true;
    }
    return OVView::event(event);
}

void OVVerticalTabBar::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Item& item : byIndexDescending(m_items))
        drawContent(painter, item);
    // Without the named colour the lines stay undrawn and the rest of the bar draws as usual.
    if (const auto dividerColor = namedColor(dividerColorName, isDarkMode()))
        for (const QRectF& rect : dividerRects())
            painter.fillRect(toWidget(centerScanRect(rect)), *dividerColor);
}

void OVVerticalTabBar::drawContent(QPainter& painter, const Item& item)
{
    const qreal barWidth = width();
    const QRectF cell = cellRect(item.index);
    const QColor color = m_selectedItemIndex == item.index ? SystemColors::controlAccentColor(this)
                                                           : SystemColors::darkGrayColor();
    if (!item.image.isNull()) {
        const QImage tint = tinted(item.image, color);
        const QRectF target = toWidget(centerScanRect(geometry::insetBy(cell, imageInset, imageInset)));
        // If tinting yields no image, the untinted symbol is drawn, so the tab does not look
        // empty.
        painter.drawImage(target, tint.isNull() ? item.image : tint);
    } else if (const QString text = letter(item.title); !text.isEmpty()) {
        const QFont font = systemFontOfSize(letterFontSize);
        const qreal height = textHeight(text, font, barWidth);
        // The text's lower edge lies 5 points below the cell's middle: for a 30-point cell
        // starting at y 170 that is 170 + 15 - 5 = 180.
        const QRectF rect = centerScanRect(QRectF(0.0, cell.y() + 0.5 * barWidth - 5.0, barWidth, height));
        drawText(painter, text, font, color, Qt::AlignHCenter, toWidget(rect));
    }
}

void OVVerticalTabBar::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = fromWidget(event->position());
    // A copy: the delegate may add items while it hears of the choice.
    const QList<Item> items = m_items;
    for (const Item& item : items) {
        if (!geometry::containsPoint(cellRect(item.index), point))
            continue;
        // Set before the delegate is told, so a delegate that reads selectedItemIndex() meanwhile
        // gets the new choice.
        m_selectedItemIndex = item.index;
        update();
        if (auto* listener = delegate())
            listener->verticalTabBarDidSelectItem(item.identifier);
    }
    event->accept();
}

}
