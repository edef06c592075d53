/*
 * Runs a menu through a blocking exec(), unless a presenter is installed, which then receives the
 * menu, position and view instead.
 */
#include "Platform/Widgets/ContextMenu.h"

#include <QMenu>

namespace kiteline::ContextMenu {

namespace {

Presenter& presenter()
{
    static Presenter instance;
    return instance;
}

}

void popUp(QMenu* menu, QPointF globalPosition, QWidget* view)
{
    if (!menu)
        return;
    if (presenter()) {
        presenter()(menu, globalPosition, view);
        return;
    }
    menu->exec(globalPosition.toPoint());
}

void setPresenter(Presenter newPresenter) { presenter() = std::move(newPresenter); }

}
