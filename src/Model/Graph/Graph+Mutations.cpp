#include "Model/Graph/Graph.h"

#include "Platform/Runtime/Prefetch.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <vector>

namespace kiteline {

namespace {

bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool sameBits(QPointF a, QPointF b)
{
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y());
}

bool sameBits(QSizeF a, QSizeF b)
{
    return sameBits(a.width(), b.width()) && sameBits(a.height(), b.height());
}

// Equal in every field, numbers bit for bit and pictures by their shared data: storing one record
// over the other would change nothing.
bool isSameRecord(const Node& a, const Node& b)
{
    if (a.uid != b.uid || a.parentUID != b.parentUID || a.childrenUIDs != b.childrenUIDs)
        return false;
    if (!sameBits(a.center, b.center) || !sameBits(a.size, b.size))
        return false;
    if (!sameBits(a.createdTimestamp, b.createdTimestamp) || !sameBits(a.modifiedTimestamp, b.modifiedTimestamp))
        return false;
    if (a.autoSize != b.autoSize || a.isFolded != b.isFolded || a.horizontalAffinity != b.horizontalAffinity
        || a.verticalAffinity != b.verticalAffinity || a.shape != b.shape
        || a.childrenShouldInheritShape != b.childrenShouldInheritShape)
        return false;
    if (a.title != b.title || a.url != b.url || a.note != b.note || a.layoutOptions != b.layoutOptions)
        return false;
    if (!a.hasSamePicture(b, false))
        return false;
    return a.style == b.style;
}

}

const Node& Graph::store(const Node& node)
{
    // A record written back unchanged (a layout pass returns every node of a tree) is not stored
    // again, so the bucket it lives in stays shared with the undo snapshots.
    if (const Node* stored = nodePointer(node.uid); stored && isSameRecord(*stored, node))
        return *stored;
    return *m_nodeBin.insert(node.uid, node);
}

void Graph::insertNodes(const QList<Node>& nodes)
{
    const double now = currentTimestamp();
    for (const Node& node : nodes) {
        if (node.createdTimestamp < 0.0) {
            Node stamped = node;
            stamped.createdTimestamp = now;
            store(stamped);
        } else {
            store(node);
        }
    }
}

void Graph::insertNode(const Node& node)
{
    store(node);
}

Node Graph::createNode(const Node& parent, const QString& title, const NodeStyle& style, QPointF center, QSizeF size)
{
    Node child(title, style, center, size);
    child.parentUID = parent.uid;
    insertNode(child);
    Node updatedParent = parent;
    updatedParent.childrenUIDs.append(child.uid);
    insertNode(updatedParent);
    return child;
}

std::optional<Node> Graph::appendNewChild(
    NodeID parentUID, const QString& title, const NodeStyle& style, QPointF center, QSizeF size)
{
    if (!nodePointer(parentUID))
        return std::nullopt;
    Node child(title, style, center, size);
    child.parentUID = parentUID;
    insertNode(child);
    m_nodeBin.find(parentUID)->childrenUIDs.append(child.uid);
    return child;
}

Node Graph::insertParentNode(const Node& above, const Node& under, const QString& title, const NodeStyle& style,
    QPointF center, QSizeF size)
{
    Node inserted(title, style, center, size);
    inserted.shape = above.shape;
    insertNode(inserted);

    Node parent = under;
    parent.childrenUIDs.removeAll(above.uid);
    parent.childrenUIDs.append(inserted.uid);

    inserted.childrenUIDs = { above.uid };
    inserted.parentUID = under.uid;

    Node child = above;
    child.parentUID = inserted.uid;

    updateNodes({ inserted, parent, child });
    return inserted;
}

QList<Node> Graph::updateNodes(const QList<Node>& nodes)
{
    QList<Node> stored;
    stored.reserve(nodes.size());
    for (const Node& node : nodes)
        stored.append(store(node));
    return stored;
}

void Graph::moveNodes(QList<NodeMove> moves, std::optional<double> createdTimestamp)
{
    // A layout by levels of a tree whose ids follow its levels hands the moves over in order, but
    // for a few ascending runs (a node added under an older one, a level whose ids start anew).
    // The walk below steps along each run and searches where the next begins, so only moves in
    // many runs are sorted first. The list is the caller's, shared: it is only read until a sort
    // needs it.
    constexpr int mostRuns = 32;
    int runs = 1;
    for (qsizetype i = 1; i < moves.size() && runs <= mostRuns; ++i)
        runs += moves.at(i).uid < moves.at(i - 1).uid;
    if (runs > mostRuns)
        std::sort(moves.begin(), moves.end(), [](const NodeMove& a, const NodeMove& b) { return a.uid < b.uid; });
    // A layout moves whole subtrees, whose ids mostly follow one another: the next record is
    // reached by stepping on from the last when it is near, and searched for otherwise (stepping over
    // a far gap would copy buckets that nothing is written to).
    constexpr NodeID nearby = 64;
    const auto end = m_nodeBin.end();
    auto stored = end;
    const auto uidAt = [&moves](qsizetype i) { return moves.at(i).uid; };
    qsizetype owned = 0;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        if (i == owned)
            owned = m_nodeBin.ownBucketsAhead(i, moves.size(), uidAt);
        const NodeMove& move = moves.at(i);
        if (stored != end && stored.key() < move.uid && quint64(move.uid) - quint64(stored.key()) <= quint64(nearby)) {
            while (stored != end && stored.key() < move.uid)
                ++stored;
        } else {
            stored = m_nodeBin.find(move.uid);
        }
        if (stored == end || stored.key() != move.uid)
            continue;
        stored->center = move.center;
        if (createdTimestamp && stored->createdTimestamp < 0.0)
            stored->createdTimestamp = *createdTimestamp;
    }
}

namespace {

struct Member {
    NodeID uid;
    std::optional<NodeID> parentUID;
    bool parentGoes; // the parent it names goes too
};

}

// The stored records of the given nodes and of their descendants, each once, read level by level,
// each level's records in id order and bucket by bucket, so that a large subtree is read as fast
// as the store allows: a walk record by record waits on memory for every one of them. Without
// `visited`, repeats are found only within a level: in a tree whose children name the parent
// that lists them nothing else comes twice, so the walk gives up (false) at the first record that
// names another parent, and is run again with the set.
static bool collectMembers(const Graph& graph, const QList<Node>& nodes, QSet<NodeID>* visited,
    std::vector<Member>& members)
{
    members.clear();
    struct Listed {
        NodeID uid;
        NodeID lister;
    };
    std::vector<Listed> level;
    std::vector<NodeID> tops;
    const auto listChildren = [&](const QList<NodeID>& children, NodeID lister) {
        for (const NodeID uid : children) {
            if (!visited) {
                level.push_back({ uid, lister });
            } else if (!visited->contains(uid)) {
                visited->insert(uid);
                level.push_back({ uid, lister });
            }
        }
    };
    for (const Node& node : nodes) {
        const Node* stored = graph.nodePointer(node.uid);
        if (!stored)
            continue;
        const bool repeated = visited ? visited->contains(node.uid)
                                      : std::find(tops.cbegin(), tops.cend(), node.uid) != tops.cend();
        if (!repeated) {
            if (visited)
                visited->insert(node.uid);
            tops.push_back(node.uid);
            members.push_back({ stored->uid, stored->parentUID, false });
        }
        // The children the record passed in lists, as subtree takes them.
        listChildren(node.childrenUIDs, node.uid);
    }
    std::sort(tops.begin(), tops.end());
    std::vector<NodeID> uids;
    std::vector<NodeID> listers;
    std::vector<const Node*> records;
    while (!level.empty()) {
        const auto byUID = [](const Listed& a, const Listed& b) { return a.uid < b.uid; };
        if (!std::is_sorted(level.cbegin(), level.cend(), byUID))
            std::stable_sort(level.begin(), level.end(), byUID);
        uids.clear();
        listers.clear();
        for (const Listed& listed : level) {
            if (!uids.empty() && uids.back() == listed.uid)
                continue;
            uids.push_back(listed.uid);
            listers.push_back(listed.lister);
        }
        level.clear();
        graph.nodeBin().recordsOfSorted(uids.data(), qsizetype(uids.size()), records);
        // Each record is asked for a few places ahead, and its list of children when the record
        // has come.
        constexpr std::size_t ahead = 8;
        constexpr std::size_t childrenAhead = 4;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i + ahead < records.size() && records[i + ahead])
                prefetchObject(records[i + ahead]);
            if (i + childrenAhead < records.size() && records[i + childrenAhead]
                && !records[i + childrenAhead]->childrenUIDs.isEmpty())
                __builtin_prefetch(records[i + childrenAhead]->childrenUIDs.constData());
            const Node* record = records[i];
            if (!record)
                continue;
            const bool parentGoes = record->parentUID == listers[i];
            if (!visited) {
                if (std::binary_search(tops.cbegin(), tops.cend(), record->uid))
                    continue;
                if (!parentGoes)
                    return false;
            }
            members.push_back({ record->uid, record->parentUID, parentGoes });
            listChildren(record->childrenUIDs, record->uid);
        }
    }
    return true;
}

void Graph::removeNodes(const QList<Node>& nodes)
{
    // Every subtree is taken before anything goes, and each node is removed once however many of
    // the given nodes lie below others.
    std::vector<Member> members;
    if (!collectMembers(*this, nodes, nullptr, members)) {
        QSet<NodeID> visited;
        collectMembers(*this, nodes, &visited, members);
    }
    if (members.empty())
        return;
    std::vector<NodeID> doomed;
    doomed.reserve(members.size());
    for (const Member& member : members)
        doomed.push_back(member.uid);
    if (!std::is_sorted(doomed.cbegin(), doomed.cend()))
        std::sort(doomed.begin(), doomed.end());
    // Surviving parents are unlisted in one pass each, so deleting many siblings stays linear.
    // A parent that goes as well needs no unlisting.
    QHash<NodeID, QSet<NodeID>> unlistFromParent;
    for (const Member& member : members) {
        if (!member.parentUID || member.parentGoes)
            continue;
        const NodeID parent = *member.parentUID;
        if (!std::binary_search(doomed.cbegin(), doomed.cend(), parent) && m_nodeBin.contains(parent))
            unlistFromParent[parent].insert(member.uid);
    }
    for (auto it = unlistFromParent.cbegin(); it != unlistFromParent.cend(); ++it) {
        Node& parent = m_nodeBin[it.key()];
        const QSet<NodeID>& gone = it.value();
        parent.childrenUIDs.removeIf([&gone](NodeID uid) { return gone.contains(uid); });
    }
    m_nodeBin.removeStoredSorted(doomed.data(), qsizetype(doomed.size()));
}

void Graph::removeNodeKeepingChildren(const Node& node)
{
    const QList<Node> children = nodes(node.childrenUIDs);
    for (Node child : children) {
        child.parentUID = node.parentUID;
        insertNode(child);
    }
    if (node.parentUID && m_nodeBin.contains(*node.parentUID)) {
        Node& parent = m_nodeBin[*node.parentUID];
        QList<NodeID>& siblings = parent.childrenUIDs;
        const qsizetype place = siblings.indexOf(node.uid);
        QList<NodeID> handedUp;
        handedUp.reserve(children.size());
        for (const Node& child : children)
            handedUp.append(child.uid);
        if (place >= 0) {
            // The children take the node's place, in their own order, before it goes.
            QList<NodeID> merged;
            merged.reserve(siblings.size() + handedUp.size());
            merged.append(siblings.mid(0, place));
            merged.append(handedUp);
            merged.append(siblings.mid(place));
            siblings = merged;
        } else {
            // A parent that does not list the node has no place to give; the children still join it
            // rather than name a parent that does not list them.
            siblings.append(handedUp);
        }
        siblings.removeAll(node.uid);
    }
    m_nodeBin.remove(node.uid);
}

}
