#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

namespace kiteline {

DocumentStyleInspector::DocumentStyleInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("DocumentStyleInspector"));
}

}
