#pragma once

#include "Model/Graph/Node.h"

#include <QByteArray>
#include <QList>

namespace kiteline {

// The node list of a pasteboard, read as what it is: bytes any application may have put there.
// The list must be one a copy could have written: each id once, no node its own ancestor through
// parent or child links. Links to nodes outside the list name nothing the paste could keep, so
// they are cleared (such a node's parent link becomes none, such child ids are dropped) and the
// nodes they leave without a parent become roots. Ids are those of the list; the paste renumbers.
// Throws DecodingError: the decoder's for bytes that are no node list, dataCorrupted for a list
// that names an id twice or links nodes in a cycle. An empty list reads as empty.
QList<Node> readPasteboardNodeList(const QByteArray& data);

}
