#pragma once

#include "Views/OVView.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kiteline {

// A box or a separator line: `shape` "rect" frames the bounds inside with `strokeWidth`, "line"
// draws a horizontal band of that thickness through the middle; the name's case does not matter,
// and any other name draws nothing.
class OVBorderedView : public OVView
{
    Q_OBJECT
    Q_PROPERTY(QString shape READ shape WRITE setShape)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int strokeWidth READ strokeWidth WRITE setStrokeWidth)
public:
    explicit OVBorderedView(QWidget* parent = nullptr);

    QString shape() const { return m_shape; }
    void setShape(const QString& shape);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    int strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(int strokeWidth);

    // The rectangles filled with `color`, in the view's own coordinates after pixel alignment.
    QList<QRectF> strokeRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_shape = QStringLiteral("rect");
    QColor m_color = Qt::black;
    int m_strokeWidth = 1;
};

}
