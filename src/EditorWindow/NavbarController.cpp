#include "EditorWindow/NavbarController.h"

namespace kiteline {

NavbarController::NavbarController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NavbarController"));
    // The width the pane is loaded with sets its limits in the window's split.
    resize(200, 400);
}

}
