#pragma once

namespace kiteline {

class OVIconSegmentControl;

// Hears of clicks that changed or confirmed a segment control's selection; reads the control's
// selected items. A delegate is a QObject that also adopts this interface; the control holds it weakly.
class OVIconSegmentControlDelegate
{
public:
    virtual ~OVIconSegmentControlDelegate() = default;
    virtual void segmentControlDidChangeSelection(OVIconSegmentControl* control) = 0;
};

}
