#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

namespace kiteline {

NodeStyleInspector::NodeStyleInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("NodeStyleInspector"));
}

}
