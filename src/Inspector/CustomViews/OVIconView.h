#pragma once

#include "Views/OVView.h"

#include <QImage>

namespace kiteline {

// Draws one image at its own size from the view's lower-left corner; nothing without one.
class OVIconView : public OVView
{
    Q_OBJECT
    Q_PROPERTY(QImage icon READ icon WRITE setIcon)
public:
    explicit OVIconView(QWidget* parent = nullptr);

    QImage icon() const { return m_icon; }
    void setIcon(const QImage& icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_icon;
};

}
