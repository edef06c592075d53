/*
 * Turns a bordered view into a click target: the press is accepted, and the release sends the
 * action with this view as sender.
 */
#include "Inspector/CustomViews/OVClickableBorderedView.h"

#include "Platform/Widgets/ActionSending.h"

#include <QMouseEvent>

namespace kiteline {

OVClickableBorderedView::OVClickableBorderedView(QWidget* parent)
    : OVBorderedView(parent)
{
}

// Taking the press is what brings the release here.
void OVClickableBorderedView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OVClickableBorderedView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Without an action the release is still consumed.
    if (m_action.isEmpty())
        return;
    sendAction(m_action, m_target, Sender { .kind = Sender::Kind::view, .object = this });
}

}
