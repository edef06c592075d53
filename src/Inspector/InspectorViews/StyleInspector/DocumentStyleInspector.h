#pragma once

#include "Inspector/InspectorController.h"

namespace kiteline {

// The style tab's inspector while no node is selected: the document's theme, background, grid and
// base layout.
class DocumentStyleInspector : public InspectorController
{
    Q_OBJECT
public:
    explicit DocumentStyleInspector(QWidget* parent = nullptr);
};

}
