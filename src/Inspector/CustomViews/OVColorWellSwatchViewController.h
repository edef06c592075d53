#pragma once

#include "Platform/Values/Color.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class QWidget;

namespace kiteline {

class OVColorWell;
class OVSwatchCell;

// The content of a colour well's swatch popover: five rows of shades of each seed colour, the
// last column a grey ramp from white to black. Builds its grid once, when its view loads; a pick
// closes the well's popover and reports the colour to the well.
class OVColorWellSwatchViewController : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowCount = 5;
    static constexpr qreal margin = 10.0;
    static constexpr qreal cellInset = 2.0;

    explicit OVColorWellSwatchViewController(QObject* parent = nullptr);
    ~OVColorWellSwatchViewController() override;

    // The view, loaded on first use (its layout is named like the class).
    QWidget* view();
    bool isViewLoaded() const { return m_view; }

    const QList<OVSwatchCell*>& swatchCells() const { return m_swatchCells; }
    // Held weakly.
    OVColorWell* owner() const;
    void setOwner(OVColorWell* owner);

    void buildSwatchGrid();
    void swatchCellWasPicked(OVSwatchCell* cell);

    // The grid's colours in row-major order, 5 rows of one column per seed colour.
    static QList<Color> swatchColors(const QList<Color>& seed);
    // The cells' frames in the view's unflipped coordinates, in the same order; row 0 at the top.
    static QList<QRectF> swatchFrames(const QSizeF& viewSize, int columns);

protected:
    virtual void viewDidLoad();

private:
    QPointer<QWidget> m_view;
    QList<OVSwatchCell*> m_swatchCells;
    QPointer<OVColorWell> m_owner;
};

}
