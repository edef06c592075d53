#pragma once

#include "Views/OVView.h"

namespace kiteline {

// The sidebar's background as layouts place it; it adds nothing to the base view.
class SidebarBackgroundView : public OVView
{
    Q_OBJECT
public:
    using OVView::OVView;
};

}
