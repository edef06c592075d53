/*
 * Sets up a window that takes no focus and sends a signal on each close event, before the base
 * class handles it.
 */
#include "Platform/Widgets/NonActivatingPanel.h"

#include <QCloseEvent>

namespace kiteline {

NonActivatingPanel::NonActivatingPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
}

void NonActivatingPanel::closeEvent(QCloseEvent* event)
{
    emit willClose();
    QWidget::closeEvent(event);
}

}
