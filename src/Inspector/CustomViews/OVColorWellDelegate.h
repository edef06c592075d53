#pragma once

#include "Platform/Values/Color.h"

namespace kiteline {

class OVColorWell;

// Hears every colour change made through a colour well: a pick in its swatch grid (final) or a
// change from the colour panel (final when no mouse button is held). A delegate is a QObject that
// also adopts this interface; the well holds it weakly.
class OVColorWellDelegate
{
public:
    virtual ~OVColorWellDelegate() = default;
    virtual void colorWell(OVColorWell* well, const Color& color, bool isFinal) = 0;
};

}
