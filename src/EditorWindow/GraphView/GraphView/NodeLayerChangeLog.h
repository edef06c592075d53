#pragma once

#include "Model/Graph/NodeID.h"

#include <cstddef>
#include <vector>

namespace kiteline {

// The nodes whose layers changed outside the canvas's refresh since the last one, as far as the
// refresh's decisions go (place, bounds, copy, selection, editing and drag marks). A refresh of a
// few changed records visits these besides them; past the capacity it only knows there were many.
class NodeLayerChangeLog
{
public:
    static constexpr std::size_t capacity = 256;

    void note(NodeID uid)
    {
        if (m_paused || m_overflowed)
            return;
        if (m_uids.size() == capacity) {
            m_overflowed = true;
            return;
        }
        m_uids.push_back(uid);
    }

    // The refresh's own changes are what it leaves, not changes behind its back.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    bool overflowed() const { return m_overflowed; }
    const std::vector<NodeID>& uids() const { return m_uids; }
    void clear()
    {
        m_uids.clear();
        m_overflowed = false;
    }

private:
    std::vector<NodeID> m_uids;
    bool m_overflowed = false;
    bool m_paused = false;
};

}
