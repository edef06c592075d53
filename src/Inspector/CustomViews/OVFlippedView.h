#pragma once

#include "Views/OVView.h"

namespace kiteline {

// A container whose coordinates run top-down, origin at the top left.
class OVFlippedView : public OVView
{
    Q_OBJECT
public:
    explicit OVFlippedView(QWidget* parent = nullptr)
        : OVView(parent)
    {
    }

    bool isFlipped() const override { return true; }
};

}
