#pragma once

#include <QString>

namespace kiteline {

// The side of its parent a node keeps in balanced layouts.
enum class HorizontalAffinity { left, right };
enum class VerticalAffinity { above, below };

inline constexpr HorizontalAffinity allHorizontalAffinities[] = { HorizontalAffinity::left, HorizontalAffinity::right };
inline constexpr VerticalAffinity allVerticalAffinities[] = { VerticalAffinity::above, VerticalAffinity::below };

QString name(HorizontalAffinity affinity);
QString name(VerticalAffinity affinity);

}
