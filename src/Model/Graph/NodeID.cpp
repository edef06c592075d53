#include "Model/Graph/NodeID.h"

#include "Model/Foundation/Log.h"
#include "Model/Foundation/MessageError.h"

#include <limits>

namespace kiteline {

namespace {

NodeID s_nodeUIDCounter = 0;

constexpr NodeID maximumNodeID = std::numeric_limits<NodeID>::max();

void raiseAbove(NodeID id)
{
    if (s_nodeUIDCounter > id)
        return;
    // An id at the top of the range leaves no room above it: saturate, and let nextNodeUID refuse.
    s_nodeUIDCounter = id == maximumNodeID ? maximumNodeID : id + 1;
}

}

NodeID nodeUIDCounter()
{
    return s_nodeUIDCounter;
}

NodeID nextNodeUID()
{
    if (s_nodeUIDCounter == maximumNodeID)
        KL_THROW("init(title:style:center:size:)", QStringLiteral("No node ids left"));
    return ++s_nodeUIDCounter;
}

void raiseNodeUIDCounter(NodeID uid, std::optional<NodeID> parentUID)
{
    raiseAbove(uid);
    if (parentUID)
        raiseAbove(*parentUID);
}

}
