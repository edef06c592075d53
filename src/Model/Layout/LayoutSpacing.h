#pragma once

#include "Model/Layout/LayoutOptions.h"

namespace kiteline {

// The gaps the layout commands give each kind of layouter; the only spacing they ever use.
struct LayoutSpacing
{
    double horizontalDistanceBetweenNodes;
    double verticalDistanceBetweenNodes;

    static constexpr LayoutSpacing forLayoutType(LayoutOptions::LayoutType type);
};

inline constexpr LayoutSpacing horizontalLayoutSpacing { 60.0, 10.0 };
inline constexpr LayoutSpacing verticalLayoutSpacing { 10.0, 100.0 };

constexpr LayoutSpacing LayoutSpacing::forLayoutType(LayoutOptions::LayoutType type)
{
    return type == LayoutOptions::LayoutType::vertical ? verticalLayoutSpacing : horizontalLayoutSpacing;
}

}
