#include "Model/Graph/GraphCollisionResolver.h"

#include "Platform/Runtime/Log.h"

#include <chipmunk/chipmunk.h>
// The body and shape structures, so that they can live in lists of our own.
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <numeric>
#include <queue>
#include <unordered_set>
#include <vector>

namespace kiteline {

namespace {

// For the pass's figures: the processor time of this thread, in nanoseconds.
qint64 threadTime()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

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

// Owns the space and every body and shape of one run. The bodies and shapes lie side by side in
// two lists made once, so the steps and the reads after each step walk memory in order rather than
// one allocation after another.
class Simulation
{
public:
    explicit Simulation(std::size_t count)
        : m_space(cpSpaceNew())
        , m_bodies(count)
        , m_shapes(count)
    {
        cpSpaceSetGravity(m_space, cpvzero);
        m_recorded.reserve(count);
    }

    ~Simulation()
    {
        // Freeing the space first leaves every shape and body free-standing; a shape then only
        // gives back what it holds, a body nothing.
        cpSpaceFree(m_space);
        for (std::size_t i = 0; i < m_made; ++i) {
            cpShapeDestroy(reinterpret_cast<cpShape*>(&m_shapes[i]));
            cpBodyDestroy(&m_bodies[i]);
        }
    }

    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // A body with its box, not yet in the space.
    void makeBox(cpVect position, double width, double height)
    {
        // An infinite moment keeps the box upright, as the node's frame always is.
        cpBody* body = cpBodyInit(&m_bodies[m_made], 1.0, INFINITY);
        cpBodySetPosition(body, position);
        cpBoxShapeInit(&m_shapes[m_made], body, width, height, GraphCollisionResolver::cornerRadius);
        m_recorded.push_back(position);
        ++m_made;
    }

    // Every body made, then every box, into the space in the order made: as adding each body
    // with its box in turn does, since a box meets only the boxes added before it. The space's
    // index of boxes is the library's own work, timed apart.
    void addToSpace(qint64* indexing)
    {
        for (std::size_t i = 0; i < m_made; ++i)
            cpSpaceAddBody(m_space, &m_bodies[i]);
        const qint64 start = indexing ? threadTime() : 0;
        for (std::size_t i = 0; i < m_made; ++i)
            cpSpaceAddShape(m_space, reinterpret_cast<cpShape*>(&m_shapes[i]));
        if (indexing)
            *indexing = threadTime() - start;
        m_added = m_made;
    }

    void step() { cpSpaceStep(m_space, GraphCollisionResolver::timeStep); }

    // The number of bodies whose position differs from the one recorded, which it then records.
    int recordChanges()
    {
        int changes = 0;
        for (std::size_t i = 0; i < m_added; ++i) {
            const cpVect position = m_bodies[i].p;
            if (position.x != m_recorded[i].x || position.y != m_recorded[i].y) {
                ++changes;
                m_recorded[i] = position;
            }
        }
        return changes;
    }

    cpVect position(std::size_t body) const { return m_bodies[body].p; }

private:
    cpSpace* m_space;
    std::vector<cpBody> m_bodies;
    std::vector<cpPolyShape> m_shapes;
    std::vector<cpVect> m_recorded;
    std::size_t m_made = 0;
    std::size_t m_added = 0;
};

}

QList<Node> GraphCollisionResolver::resolve(const QList<Node>& nodes, PassTimes* times) const
{
    const qint64 passStart = times ? threadTime() : 0;
    if (times)
        *times = PassTimes();
    const auto finish = [&] {
        if (times)
            times->total = threadTime() - passStart;
    };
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
    if (!anyFramesIntersect(frames)) {
        finish();
        return nodes;
    }

    if (leftOut > 0)
        KL_LOG("resolve(nodes:)",
            QStringLiteral("left %1 nodes with an empty or non-finite frame where they are").arg(leftOut));

    Simulation simulation(entries.size());
    std::vector<qsizetype> simulated;
    simulated.reserve(entries.size());
    for (const Entry& entry : entries)
        simulated.push_back(entry.index);
    const std::vector<cpVect> positions = startPositions(nodes, simulated);
    const qint64 addingStart = times ? threadTime() : 0;
    for (size_t i = 0; i < simulated.size(); ++i) {
        const Node& node = nodes[simulated[i]];
        simulation.makeBox(positions[i], node.size.width(), node.size.height());
    }
    simulation.addToSpace(times ? &times->indexing : nullptr);
    if (times)
        times->adding = threadTime() - addingStart;

    // With no elasticity and no gravity every velocity stays exactly zero: only the library's
    // position correction moves bodies, so damping or sleeping would not end this sooner. On maps
    // whose frames lie closer than twice the corner radius the pushes travel far and often run
    // through every repetition.
    const auto step = [&] {
        const qint64 start = times ? threadTime() : 0;
        simulation.step();
        if (times) {
            times->steps += threadTime() - start;
            ++times->stepCount;
        }
    };
    step();
    for (int repetition = 1; repetition <= maximumSettlingRepetitions; ++repetition) {
        step();
        const qint64 settlingStart = times ? threadTime() : 0;
        const int changes = simulation.recordChanges();
        if (times)
            times->settling += threadTime() - settlingStart;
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
    if (times)
        times->bodies = int(simulated.size());
    finish();
    return result;
}

}
