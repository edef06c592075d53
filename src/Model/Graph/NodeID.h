#pragma once

#include <QtGlobal>
#include <optional>

namespace kiteline {

using NodeID = qint64;

// The process-wide node-id counter: 0 at start, shared by every open document, never stored,
// never reset, touched on the main thread only. It only ever grows.
NodeID nodeUIDCounter();

// A new id: the counter plus one, which the counter then holds. Ids are never handed out twice:
// once the counter has reached the top of the 64-bit range (a document held that id), new ids
// come from below the lowest id seen or handed out (-2, -3, ...); only when that end is used up
// as well does this throw MessageError.
NodeID nextNodeUID();

// Keeps the counter above a known id and its parent id: the counter becomes uid + 1 when it is
// not above uid, then parentUID + 1 when it is not above that. Saturates at the top of the range,
// so it never wraps round; the lowest id seen is kept as well.
void raiseNodeUIDCounter(NodeID uid, std::optional<NodeID> parentUID = std::nullopt);

}
