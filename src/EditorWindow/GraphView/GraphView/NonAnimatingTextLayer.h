#pragma once

#include "Platform/Layers/TextLayer.h"

namespace kiteline {

// The title label of a node layer: a text layer that animates only while `animateTextChange` is on
// and the "disableAnimations" setting is off. Nothing turns it on, so titles never animate.
class NonAnimatingTextLayer : public TextLayer
{
public:
    bool animateTextChange() const { return m_animateTextChange; }
    void setAnimateTextChange(bool animate) { m_animateTextChange = animate; }

    std::optional<Animation> actionForKey(LayerKey key) const override;

private:
    bool m_animateTextChange = false;
};

}
