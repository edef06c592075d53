#pragma once

#include "Model/Graph/Node.h"

#include <QList>

namespace kiteline {

class KLDocument;

// The reset commands. Each groups the nodes by depth and works from the roots down, writing one
// level before it computes the next from the records just written, so children follow their
// freshly reset parents. Every value comes from the node's current record; nodes the project does
// not hold are passed over. None sends a message: listeners learn from the caller's commit.

// The theme's whole style and shape for each node's level (nodeSetStyle).
void resetNodeStyle(KLDocument& document, const QList<Node>& nodes);
// Border, fill and branch colours (and a root's text colour) from the theme, its palette and the
// parent's colours (nodeSetStyle).
void resetNodeColors(KLDocument& document, const QList<Node>& nodes);
// The size fitted to the title, the centre kept (nodeResize).
void resetNodeSize(KLDocument& document, const QList<Node>& nodes);

}
