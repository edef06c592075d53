/*
 * Returns no animation while text changes are not animated or animations are disabled, otherwise
 * the choice of TextLayer.
 */
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"

#include "EditorWindow/GraphView/GraphView/LayerStyling.h"

namespace kiteline {

std::optional<Animation> NonAnimatingTextLayer::actionForKey(LayerKey key) const
{
    if (!m_animateTextChange || animationsDisabled())
        return std::nullopt;
    return TextLayer::actionForKey(key);
}

}
