#pragma once

#include "Platform/Widgets/Toolbar.h"

namespace kiteline {

// A toolbar button whose enabled state, and for a push-on/push-off button its state, come from
// whoever answers its action in the window's chain.
class ValidateableToolbarItem : public ToolbarItem
{
    Q_OBJECT
public:
    using ToolbarItem::ToolbarItem;

    void validate() override;
};

}
