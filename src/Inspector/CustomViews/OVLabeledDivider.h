#pragma once

#include "Views/OVView.h"

#include <QColor>
#include <QString>

namespace kiteline {

// The section separator of panes and inspectors: a thin line along the bottom edge and a small
// caption just above it, growing upwards with its lines.
class OVLabeledDivider : public OVView
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    struct Style
    {
        QColor bottomBorderColor;
        QColor textColor;
        qreal bottomBorderHeight = 1.0;
        // Carried along; no drawing step reads it.
        qreal labelAreaHeight = 16.0;
        qreal labelBaseline = 1.0;
        qreal labelMarginLeft = 10.0;
    };

    explicit OVLabeledDivider(QWidget* parent = nullptr);

    // The named colour "dividerColor" (the system grey without one) and the label colour, for the
    // view's current appearance, with the default metrics.
    static Style defaultStyle(const OVView* view);
    const Style& style() const { return m_style; }

    QString title() const { return m_title; }
    // Shown at the next redraw something else asks for.
    void setTitle(const QString& title) { m_title = title; }

    // Before pixel alignment, in the divider's own coordinates.
    QRectF lineRect() const;
    QRectF captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void viewDidChangeEffectiveAppearance() override;

private:
    Style m_style;
    QString m_title = QStringLiteral("Title");
};

}
