#pragma once

#include "Model/Project/KLProject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kitelinefuzz {

[[noreturn]] inline void failCheck(const char* what, qint64 uid)
{
    fprintf(stderr, "%s (node %lld)\n", what, static_cast<long long>(uid));
    abort();
}

// A project read from any tables holds values layout and drawing can use: finite centres and sizes,
// child lists naming present nodes, parent chains that end, a grid of a size a document can choose.
inline void checkProject(const kiteline::KLProject& project)
{
    const QSizeF grid = project.grid.size;
    if (!(grid.width() >= 8 && grid.width() <= 32 && grid.height() >= 8 && grid.height() <= 32))
        failCheck("grid size out of range", 0);
    const auto& nodes = project.graph.nodeBin();
    for (const kiteline::Node& node : nodes) {
        if (!std::isfinite(node.center.x()) || !std::isfinite(node.center.y()))
            failCheck("centre not finite", node.uid);
        if (!std::isfinite(node.size.width()) || !std::isfinite(node.size.height()) || node.size.width() < 0
            || node.size.height() < 0)
            failCheck("size not usable", node.uid);
        for (kiteline::NodeID child : node.childrenUIDs)
            if (!nodes.contains(child))
                failCheck("child list names a node that is not there", node.uid);
        // A parent chain never loops: it ends within as many steps as there are nodes.
        qsizetype steps = 0;
        std::optional<kiteline::NodeID> parent = node.parentUID;
        while (parent && nodes.contains(*parent)) {
            if (++steps > nodes.size())
                failCheck("parent chain loops", node.uid);
            parent = nodes.value(*parent).parentUID;
        }
    }
}

}
