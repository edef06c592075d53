/*
 * Picks the layouter class from the layout type and its subtype from the direction, then passes on
 * that type's spacing and the manual flag. Vertical is the one type tested for, so any other value
 * gets the horizontal layouter.
 */
#include "Model/Layout/GraphLayouterFactory.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/LayoutSpacing.h"
#include "Model/Layout/VerticalGraphLayouter.h"

namespace kiteline {

std::unique_ptr<GraphLayouter> makeLayouter(const LayoutOptions& options, const Graph& graph, bool forceLayout)
{
    using Direction = LayoutOptions::LayoutDirection;
    // Forcing wins over the options: manual options with forceLayout true give false here.
    const bool isManual = options.isManual && !forceLayout;
    const LayoutSpacing spacing = LayoutSpacing::forLayoutType(options.layoutType);
    if (options.layoutType == LayoutOptions::LayoutType::vertical) {
        using Subtype = VerticalGraphLayouter::LayoutSubtype;
        const Subtype subtype = options.layoutDirection == Direction::ascending ? Subtype::topDown
            : options.layoutDirection == Direction::descending                  ? Subtype::bottomUp
                                                                                : Subtype::balanced;
        return std::make_unique<VerticalGraphLayouter>(
            graph, spacing.horizontalDistanceBetweenNodes, subtype, isManual, spacing.verticalDistanceBetweenNodes);
    }
    using Subtype = HorizontalGraphLayouter::LayoutSubtype;
    // Ascending means left to right here but top down in the vertical branch; a direction that is
    // neither ascending nor descending falls through to balanced.
    const Subtype subtype = options.layoutDirection == Direction::ascending ? Subtype::leftToRight
        : options.layoutDirection == Direction::descending                  ? Subtype::rightToLeft
                                                                            : Subtype::balanced;
    return std::make_unique<HorizontalGraphLayouter>(
        graph, spacing.horizontalDistanceBetweenNodes, subtype, isManual, spacing.verticalDistanceBetweenNodes);
}

}
