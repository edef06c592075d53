#include "Model/Project/KLProject.h"

#include "Themes/BuiltInThemes.h"

namespace kiteline {

KLProject::KLProject()
    : projectStyle(omahaTheme())
{
    grid.type = GridType::noGrid;
    grid.size = QSizeF(24.0, 24.0);
    // The graph is empty, so this only stores the theme again.
    apply(projectStyle, true, true, true);
}

void KLProject::selectNodes(const QList<Node>& nodes)
{
    QList<NodeID> uids;
    uids.reserve(nodes.size());
    for (const Node& node : nodes)
        uids.append(node.uid);
    selectedNodeUIDs = uids;
}

}
