#include "Platform/Widgets/ActionSlider.h"

#include <QMetaObject>
#include <QWheelEvent>

namespace kiteline {

ActionSlider::ActionSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setTracking(false);
    // Both signals come before the slider takes its new value, so the action waits one turn.
    connect(this, &QSlider::sliderReleased, this, &ActionSlider::sendActionLater);
    connect(this, &QSlider::actionTriggered, this, [this](int sliderAction) {
        if (sliderAction != SliderMove && sliderAction != SliderNoAction)
            sendActionLater();
    });
}

void ActionSlider::sendActionLater()
{
    QMetaObject::invokeMethod(this, &ActionSlider::action, Qt::QueuedConnection);
}

}

namespace kiteline {

void ActionSlider::wheelEvent(QWheelEvent* event) { event->ignore(); }

}
