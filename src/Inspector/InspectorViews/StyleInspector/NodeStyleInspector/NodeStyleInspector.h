#pragma once

#include "Inspector/InspectorController.h"

namespace kiteline {

// The style tab's inspector while nodes are selected: their font, shape, border, branch, colours and
// layout options.
class NodeStyleInspector : public InspectorController
{
    Q_OBJECT
public:
    explicit NodeStyleInspector(QWidget* parent = nullptr);
};

}
