#include "Model/Graph/NodeID.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

#include <algorithm>
#include <limits>

namespace kiteline {

namespace {

NodeID s_nodeUIDCounter = 0;
// The lowest id the process has seen or handed out; the placeholder -1 counts as seen.
NodeID s_lowestNodeUID = -1;

constexpr NodeID maximumNodeID = std::numeric_limits<NodeID>::max();
constexpr NodeID minimumNodeID = std::numeric_limits<NodeID>::min();

void raiseAbove(NodeID id)
{
    s_lowestNodeUID = std::min(s_lowestNodeUID, id);
    if (s_nodeUIDCounter > id)
        return;
    // An id at the top of the range leaves no room above it: saturate, and let nextNodeUID go below.
    s_nodeUIDCounter = id == maximumNodeID ? maximumNodeID : id + 1;
}

}

NodeID nodeUIDCounter()
{
    return s_nodeUIDCounter;
}

NodeID nextNodeUID()
{
    if (s_nodeUIDCounter < maximumNodeID)
        return ++s_nodeUIDCounter;
    // A document holding the top id leaves nothing above it; ids below every id seen are as unused,
    // so new nodes can still be made.
    if (s_lowestNodeUID > minimumNodeID)
        return --s_lowestNodeUID;
    KL_THROW("init(title:style:center:size:)", QStringLiteral("No node ids left"));
}

void raiseNodeUIDCounter(NodeID uid, std::optional<NodeID> parentUID)
{
    raiseAbove(uid);
    if (parentUID)
        raiseAbove(*parentUID);
}

}
