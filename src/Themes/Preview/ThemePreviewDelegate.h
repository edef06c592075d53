#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

namespace kiteline {

// Hears of every theme the user steps to in the theme carousel or picks in its gallery. A
// delegate is a QObject that also adopts this interface; the carousel holds it weakly.
class ThemePreviewDelegate
{
public:
    virtual ~ThemePreviewDelegate() = default;
    virtual void themePreviewDidSelect(const ProjectStyle& style) = 0;
};

}
