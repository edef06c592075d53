#pragma once

#include "Inspector/CustomViews/OVVerticalTabBarDelegate.h"
#include "Views/OVView.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kiteline {

// The column of square tabs at the edge of the inspector sidebar: one cell per item from the top
// down, each a tinted symbol or the first letter of its title, the selected one in the accent
// colour and open on its left edge. Selects on mouse down and tells its delegate. Geometry is in
// the bar's own unflipped coordinates.
class OVVerticalTabBar : public OVView
{
    Q_OBJECT
public:
    struct Item
    {
        // Decides the cell the item is drawn in.
        int index = 0;
        QString title;
        // A symbol drawn tinted in the cell; null for none.
        QImage image;
        QString identifier;
    };

    explicit OVVerticalTabBar(QWidget* parent = nullptr);

    const QList<Item>& items() const { return m_items; }
    int selectedItemIndex() const { return m_selectedItemIndex; }

    // `delegate` must also adopt OVVerticalTabBarDelegate; it is held weakly.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    OVVerticalTabBarDelegate* delegate() const;

    // Selects the item at that position of the list and tells the delegate, also when it is
    // selected already; a position out of range is logged and changes nothing.
    virtual void selectItemAtIndex(int position);
    // Appends an item after the highest index; selects nothing, tells no one.
    virtual void addItem(const QString& identifier, const QString& title, const QImage& image = {});

    // The square cell of the item with `index` in a bar of that size.
    static QRectF cellRect(int index, qreal width, qreal height);
    QRectF cellRect(int index) const { return cellRect(index, width(), height()); }

    // The divider lines in drawing order, before pixel alignment: for each item from the highest
    // index down the line along its cell's bottom and, unless selected, along its left edge; then
    // the rail along the bar's left edge from the bottom up to the lowest cell.
    QList<QRectF> dividerRects() const;

    // The letter shown for an item without an image: the title's first character, upper-cased.
    static QString letter(const QString& title);

    // The title of the first item whose cell holds the point; none outside every cell.
    std::optional<QString> toolTip(const QPointF& point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawContent(QPainter& painter, const Item& item);

    QList<Item> m_items;
    int m_selectedItemIndex = 0;
    QPointer<QObject> m_delegate;
};

}
