#pragma once

#include <QPointF>

#include <functional>

class QMenu;
class QWidget;

namespace kiteline {

// Shows a menu at a point of the screen and returns once it closed, as context menus do.
namespace ContextMenu {

// `globalPosition` is where the click happened. Nothing happens without a menu.
void popUp(QMenu* menu, QPointF globalPosition, QWidget* view);

// For tests: receives the menus that would be shown instead of showing them; none shows them again.
using Presenter = std::function<void(QMenu* menu, QPointF globalPosition, QWidget* view)>;
void setPresenter(Presenter presenter);

}

}
