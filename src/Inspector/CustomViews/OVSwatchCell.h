#pragma once

#include "Platform/Values/Color.h"

#include <QPointer>
#include <QWidget>

namespace kiteline {

class OVColorWellSwatchViewController;

// One shade of the swatch grid: its colour framed in a darker shade; a press picks it.
class OVSwatchCell : public QWidget
{
    Q_OBJECT
public:
    explicit OVSwatchCell(QWidget* parent = nullptr);

    const Color& swatchColor() const { return m_swatchColor; }
    void setSwatchColor(const Color& color);

    // Held weakly.
    OVColorWellSwatchViewController* owner() const { return m_owner; }
    void setOwner(OVColorWellSwatchViewController* owner) { m_owner = owner; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Color m_swatchColor = Color::white();
    QPointer<OVColorWellSwatchViewController> m_owner;
};

}
