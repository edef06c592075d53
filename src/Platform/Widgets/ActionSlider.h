#pragma once

#include <QSlider>

namespace kiteline {

// A slider that sends `action` once per user gesture: on release after a drag, and after each
// key or page step, also when the value stays the same. Setting the value sends nothing. The wheel
// is left to the scroll view around the slider, so scrolling an inspector never edits.
class ActionSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ActionSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;

signals:
    void action();

private:
    void sendActionLater();
};

}
