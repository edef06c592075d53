#pragma once

#include "Inspector/CustomViews/OVColorWellDelegate.h"
#include "Platform/Commands/Sender.h"
#include "Platform/Values/Color.h"
#include "Views/OVView.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <memory>

namespace kiteline {

class Popover;

// The colours followed by white: the seeds the inspectors give their wells.
QList<Color> appendingWhiteColor(const QList<Color>& colors);

// The compact colour control of the style inspectors: the selected colour as a rounded swatch with
// a 24-point panel button at its right end. A click on the colour area opens a popover of shades
// derived from the seed colours; a click on the button couples the well with the colour panel,
// which then edits the well's colour until the panel closes or the well loses the focus (a switch
// to another window does not count). Geometry is in the well's own unflipped coordinates. A
// disabled well (QWidget's enabled state) takes no clicks and no focus and draws in grey.
class OVColorWell : public OVView
{
    Q_OBJECT
public:
    struct DrawingColors
    {
        QColor panelButton;
        QColor backgroundTop;
        QColor backgroundBottom;
        // Also the coupled button in the dark appearance.
        QColor divider;
    };

    explicit OVColorWell(QWidget* parent = nullptr);
    ~OVColorWell() override;

    // `delegate` must also adopt OVColorWellDelegate; it is held weakly.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    OVColorWellDelegate* delegate() const;

    // The swatch popover, made on the first click on the colour area and dropped after a pick.
    Popover* swatchPopOver() const { return m_swatchPopOver; }
    // Drops the current popover (closing it) and keeps `popover` instead.
    void setSwatchPopOver(Popover* popover);

    const QList<Color>& swatchPaletteSeed() const { return m_swatchPaletteSeed; }
    // Closes and drops an open popover, so the next one shows the new seed.
    void setSwatchPaletteSeed(const QList<Color>& seed);

    // Whether the well is coupled with the colour panel.
    bool isActive() const { return m_isActive; }

    bool selectedColorIsFinalColor() const { return m_selectedColorIsFinalColor; }
    void setSelectedColorIsFinalColor(bool isFinal) { m_selectedColorIsFinalColor = isFinal; }

    const Color& selectedColor() const { return m_selectedColor; }
    // Redraws; while coupled the colour panel follows unless it shows that colour already.
    void setSelectedColor(const Color& color);

    DrawingColors drawingColors() const;

    // The panel button, aligned.
    QRectF panelButtonRect() const;
    // Presses here toggle the popover: the left 8 points of the button belong to it.
    QRectF colorAreaHitRect() const;

    void toggleSwatchPopover();
    // The colour panel's "changeColor:"; any other sender changes nothing.
    void changeColor(const Sender& sender);
    void colorPanelDidClose();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void viewDidChangeEffectiveAppearance() override { update(); }

private:
    class ChangeColorResponder;

    void drawWell(QPainter& painter);
    void showSwatchPopover();

    QPointer<QObject> m_delegate;
    QPointer<Popover> m_swatchPopOver;
    QList<Color> m_swatchPaletteSeed;
    bool m_isActive = false;
    bool m_selectedColorIsFinalColor = false;
    Color m_selectedColor;
    std::unique_ptr<ChangeColorResponder> m_responder;
};

}
