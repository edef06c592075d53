#pragma once

#include "Model/Layout/TreeGraphLayouter.h"

namespace kiteline {

enum class VerticalLayoutSubtype { topDown, bottomUp, balanced };

// Trees that grow downwards or upwards: children below or above their parent, siblings side by
// side.
class VerticalGraphLayouter : public TreeGraphLayouter<VerticalLayoutSubtype, false>
{
public:
    using TreeGraphLayouter::TreeGraphLayouter;
};

}
