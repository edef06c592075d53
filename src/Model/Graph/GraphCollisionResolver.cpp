#include "Model/Graph/GraphCollisionResolver.h"

#include "Platform/Runtime/Log.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <queue>
#include <unordered_set>
#include <vector>

namespace kiteline {

namespace {

struct Frame
{
    double minX;
    double minY;
    double maxX;
    double maxY;
};

Frame frameOf(const Node& node)
{
    const double x = node.center.x() - node.size.width() * 0.5;
    const double y = node.center.y() - node.size.height() * 0.5;
    return { x, y, x + node.size.width(), y + node.size.height() };
}

// Debian's Chipmunk aborts on a NaN or infinite position and on a body it cannot simulate, so such
// nodes never reach it.
bool canSimulate(const Node& node)
{
    return std::isfinite(node.center.x()) && std::isfinite(node.center.y()) && std::isfinite(node.size.width())
        && std::isfinite(node.size.height()) && node.size.width() > 0.0 && node.size.height() > 0.0;
}

// Whether any two of the frames share an area (frames that only touch do not). Sweeps along x;
// frames that are open at the sweep line and do not intersect one another are disjoint along y, so
// only the nearest one below a new frame's bottom edge needs testing.
bool anyFramesIntersect(const std::vector<Frame>& frames)
{
    std::vector<int> byMinX(frames.size());
    std::iota(byMinX.begin(), byMinX.end(), 0);
    std::sort(byMinX.begin(), byMinX.end(), [&](int a, int b) { return frames[a].minX < frames[b].minX; });

    std::map<double, double> open; // minY -> maxY of the frames the sweep line crosses
    using Closing = std::pair<double, double>; // maxX, minY
    std::priority_queue<Closing, std::vector<Closing>, std::greater<Closing>> closing;
    for (const int index : byMinX) {
        const Frame& frame = frames[size_t(index)];
        while (!closing.empty() && closing.top().first <= frame.minX) {
            open.erase(closing.top().second);
            closing.pop();
        }
        auto below = open.lower_bound(frame.maxY);
        if (below != open.begin()) {
            --below;
            if (below->second > frame.minY)
                return true;
        }
        open.emplace(frame.minY, frame.maxY);
        closing.emplace(frame.maxX, frame.minY);
    }
    return false;
}

struct PointHash
{
    size_t operator()(const std::pair<double, double>& point) const noexcept
    {
        return std::hash<double>()(point.first) * 31 + std::hash<double>()(point.second);
    }
};

// Two bodies at exactly the same place have no direction to be pushed in and never separate.
// Later ids move right by half a point until their place is free.
std::vector<cpVect> startPositions(const QList<Node>& nodes, const std::vector<qsizetype>& entries)
{
    std::vector<cpVect> positions;
    positions.reserve(entries.size());
    std::unordered_set<std::pair<double, double>, PointHash> taken;
    taken.reserve(entries.size() * 2);
    for (const qsizetype entry : entries) {
        // Adding 0.0 turns -0.0 into 0.0, so equal points hash alike.
        double x = nodes[entry].center.x() + 0.0;
        const double y = nodes[entry].center.y() + 0.0;
        while (!taken.insert({ x, y }).second) {
            const double next = x + 0.5;
            if (next == x)
                break;
            x = next;
        }
        positions.push_back(cpv(x, y));
    }
    return positions;
}

// Owns the space and every body and shape of one run.
class Simulation
{
public:
    Simulation()
        : m_space(cpSpaceNew())
    {
        cpSpaceSetGravity(m_space, cpvzero);
    }

    ~Simulation()
    {
        // Freeing the space first leaves every shape and body free-standing, so each is freed in
        // constant time; removing them one by one costs a scan of the space's lists each.
        cpSpaceFree(m_space);
        for (cpShape* shape : m_shapes)
            cpShapeFree(shape);
        for (cpBody* body : m_bodies)
            cpBodyFree(body);
    }

    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    void addBox(cpVect position, double width, double height)
    {
        // An infinite moment keeps the box upright, as the node's frame always is.
        cpBody* body = cpSpaceAddBody(m_space, cpBodyNew(1.0, INFINITY));
        m_bodies.push_back(body);
        cpBodySetPosition(body, position);
        m_shapes.push_back(
            cpSpaceAddShape(m_space, cpBoxShapeNew(body, width, height, GraphCollisionResolver::cornerRadius)));
        m_recorded.push_back(position);
    }

    void step() { cpSpaceStep(m_space, GraphCollisionResolver::timeStep); }

    // The number of bodies whose position differs from the one recorded, which it then records.
    int recordChanges()
    {
        int changes = 0;
        for (size_t i = 0; i < m_bodies.size(); ++i) {
            const cpVect position = cpBodyGetPosition(m_bodies[i]);
            if (position.x != m_recorded[i].x || position.y != m_recorded[i].y) {
                ++changes;
                m_recorded[i] = position;
            }
        }
        return changes;
    }

    cpVect position(size_t body) const { return cpBodyGetPosition(m_bodies[body]); }

private:
    cpSpace* m_space;
    std::vector<cpBody*> m_bodies;
    std::vector<cpShape*> m_shapes;
    std::vector<cpVect> m_recorded;
};

}

QList<Node> GraphCollisionResolver::resolve(const QList<Node>& nodes) const
{
    if (nodes.isEmpty())
        return nodes;

    // Bodies are added in ascending id order, so the outcome does not depend on the order of the
    // caller's node table. A repeated id is simulated once, with its first entry. The fields needed
    // are read once into a compact list, which is sorted only when it is not in id order already.
    struct Entry
    {
        qsizetype index;
        NodeID uid;
        Frame frame;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(nodes.size()));
    qsizetype leftOut = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (canSimulate(nodes[i]))
            entries.push_back({ i, nodes[i].uid, frameOf(nodes[i]) });
        else
            ++leftOut;
    }
    const auto byUID = [](const Entry& a, const Entry& b) { return a.uid < b.uid; };
    if (!std::is_sorted(entries.begin(), entries.end(), byUID))
        std::stable_sort(entries.begin(), entries.end(), byUID);
    entries.erase(
        std::unique(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.uid == b.uid; }),
        entries.end());

    std::vector<Frame> frames;
    frames.reserve(entries.size());
    for (const Entry& entry : entries)
        frames.push_back(entry.frame);
    if (!anyFramesIntersect(frames))
        return nodes;

    if (leftOut > 0)
        KL_LOG("resolve(nodes:)",
            QStringLiteral("left %1 nodes with an empty or non-finite frame where they are").arg(leftOut));

    Simulation simulation;
    std::vector<qsizetype> simulated;
    simulated.reserve(entries.size());
    for (const Entry& entry : entries)
        simulated.push_back(entry.index);
    const std::vector<cpVect> positions = startPositions(nodes, simulated);
    for (size_t i = 0; i < simulated.size(); ++i) {
        const Node& node = nodes[simulated[i]];
        simulation.addBox(positions[i], node.size.width(), node.size.height());
    }

    // With no elasticity and no gravity every velocity stays exactly zero: only the library's
    // position correction moves bodies, so damping or sleeping would not end this sooner. On maps
    // whose frames lie closer than twice the corner radius the pushes travel far and often run
    // through every repetition.
    simulation.step();
    for (int repetition = 1; repetition <= maximumSettlingRepetitions; ++repetition) {
        simulation.step();
        const int changes = simulation.recordChanges();
        if (changes == 0)
            break;
        if (repetition == maximumSettlingRepetitions) {
            KL_LOG("resolve(nodes:)", QStringLiteral("Safeguard hit in loop! something's wrong!"));
            KL_LOG("resolve(nodes:)", QStringLiteral("changecount is: %1").arg(changes));
        }
    }

    QList<Node> result = nodes;
    for (size_t i = 0; i < simulated.size(); ++i) {
        const cpVect position = simulation.position(i);
        result[simulated[i]].center = QPointF(position.x, position.y);
    }
    return result;
}

}
