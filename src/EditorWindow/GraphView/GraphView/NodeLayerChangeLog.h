#pragma once

#include "Model/Graph/NodeID.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace kiteline {

class NodeLayer;

// The nodes whose layers changed outside the canvas's refresh since the last one, as far as the
// refresh's decisions go (place, bounds, copy, selection, editing and drag marks). A refresh of a
// few changed records visits these besides them; past the capacity it only knows there were many.
//
// It also keeps which of its layers carry a mark or show their halo or handles, so pointer
// events find them without walking every layer.
class NodeLayerChangeLog
{
public:
    static constexpr std::size_t capacity = 256;

    enum class Mark : std::uint8_t { selected, hovered, highlighted, focused, haloShown, handlesShown };
    static constexpr std::size_t markCount = 6;
    void mark(Mark kind, NodeLayer* layer, bool on)
    {
        std::unordered_set<NodeLayer*>& set = m_marked[std::size_t(kind)];
        if (on)
            set.insert(layer);
        else if (!set.empty())
            set.erase(layer);
    }
    const std::unordered_set<NodeLayer*>& marked(Mark kind) const { return m_marked[std::size_t(kind)]; }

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
    std::array<std::unordered_set<NodeLayer*>, markCount> m_marked;
    std::vector<NodeID> m_uids;
    bool m_overflowed = false;
    bool m_paused = false;
};

}
