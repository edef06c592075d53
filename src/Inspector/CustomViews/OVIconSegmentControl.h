#pragma once

#include "Inspector/CustomViews/OVIconSegmentControlDelegate.h"
#include "Views/OVView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kiteline {

// A segmented control drawn in code: each segment shows a built-in icon, a tinted image or its
// title's first letter; single selection by default, or several. Selected segments take the
// accent colour, disabled ones are greyed, and the delegate hears after each click. Geometry is in
// the control's own unflipped coordinates. Enabling or disabling the control (QWidget's enabled
// state) enables or disables every item; a disabled control takes no clicks.
class OVIconSegmentControl : public OVView
{
    Q_OBJECT
public:
    enum class IconTemplate { solidLine, dashedLine, dashedLine2, dashedLine3, dottedLine, underline, rect, roundedRect, oval, cloud };

    struct Item
    {
        // Places the segment, 0 at the left.
        int index = 0;
        QString title;
        // Drawn tinted when there is no template; null for none.
        QImage image;
        std::optional<IconTemplate> templateIcon;
        QString identifier;
        bool isSelected = false;
        bool enabled = true;
    };

    struct SegmentColors
    {
        QColor face;
        QColor rimTop;
        QColor rimBottom;
        QColor divider;
        QColor selectedContent;
        QColor content;
        // The fill of selected segments runs from the accent at the bottom to a brighter accent at the top.
        QColor selectionBottom;
        QColor selectionTop;
    };

    // The icons one template draws, in the control's own coordinates: rectangles to fill, a frame
    // to draw one point wide inside a rectangle, or a rounded rectangle or an oval to stroke.
    struct TemplateGeometry
    {
        QList<QRectF> fills;
        std::optional<QRectF> frame;
        std::optional<QRectF> roundedRect;
        std::optional<QRectF> oval;
    };

    explicit OVIconSegmentControl(QWidget* parent = nullptr);

    // `delegate` must also adopt OVIconSegmentControlDelegate; it is held weakly.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    OVIconSegmentControlDelegate* delegate() const;

    const QList<Item>& items() const { return m_items; }
    // The owner's own edits of the items (their selection among them); redraws, tells no one.
    void setItems(const QList<Item>& items);

    QList<Item> selectedItems() const;
    // The first selected item, or the placeholder "empty" item when none is selected. With
    // multiple selection allowed each read writes a warning to the system log.
    Item selectedItem() const;
    static Item placeholderItem();

    bool allowsMultiSelection() const { return m_allowsMultiSelection; }
    void setAllowsMultiSelection(bool allows) { m_allowsMultiSelection = allows; }

    SegmentColors segmentColors() const;

    // Appends an item after the highest index, enabled, selected only when its index is 0.
    void addItem(const QString& identifier, const QString& title, std::optional<IconTemplate> templateIcon = std::nullopt,
        const QImage& image = {});

    // The segment of an item: (index × w, 0, w, H) with w the width over the number of items.
    QRectF segmentRect(const Item& item) const;
    // The line of the line templates, aligned to device pixels.
    QRectF lineRect(const Item& item) const;
    TemplateGeometry templateGeometry(const Item& item) const;
    // Where an item's image is drawn, aligned.
    QRectF imageRect(const Item& item) const;

    // The title of the first item whose segment, 2 points narrower on each side, holds the point;
    // empty when none does.
    QString toolTip(const QPointF& point) const;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qreal segmentWidth() const;
    QColor templateColor(const Item& item, const SegmentColors& colors) const;
    void drawContent(QPainter& painter, const Item& item, const SegmentColors& colors);

    QPointer<QObject> m_delegate;
    QList<Item> m_items;
    bool m_allowsMultiSelection = false;
};

}
