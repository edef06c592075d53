#include "Model/Project/KLProject+Loading.h"

#include "Model/Graph/Grid+JSON.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Storage/Database.h"
#include "Model/Storage/DatabaseError.h"
#include "Platform/Coding/ImageDecoding.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Themes/BuiltInThemes.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace kiteline {

namespace {

using Problems = QList<ProjectLoadingProblem>;

const QString notOpenedText = QStringLiteral("Database is not opened");

ProjectLoadingProblem notOpened()
{
    return ProjectLoadingProblem::majorProblem(notOpenedText);
}

// The query of a table, or the problem of preparing it.
std::optional<SqlStatement> selectAll(
    const Database& database, const QString& table, bool limitOne, Problems& problems,
    std::source_location where = std::source_location::current())
{
    try {
        return database.connection()->prepareSelectAll(table, limitOne);
    } catch (const std::exception& error) {
        problems.append(ProjectLoadingProblem::minorProblem(error, where));
        return std::nullopt;
    }
}

// The column as a nullable value; nothing for NULL and for a failed read.
template <typename T>
std::optional<T> readOrNothing(const SqlRow& row, const QString& column)
{
    try {
        return row.optional<T>(column);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LayoutOptions defaultBaseLayoutOptions()
{
    return LayoutOptions(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
        LayoutOptions::BranchType::rounded, false);
}

Grid defaultGrid()
{
    return Grid { GridType::noGrid, QSizeF(24, 24) };
}

// The grid sizes a document can choose, and the size that stands in for any other.
constexpr double smallestGridSize = 8;
constexpr double largestGridSize = 32;
constexpr double fallbackGridSize = 24;

bool isUsableGridSize(QSizeF size)
{
    auto usable = [](double side) { return side >= smallestGridSize && side <= largestGridSize; };
    return usable(size.width()) && usable(size.height());
}

// What a stored version that is no whole number holds, for the refusal to name.
QString storedValueText(const SqlRow& row, const QString& column)
{
    if (auto real = readOrNothing<double>(row, column))
        return QString::number(*real, 'g', 17);
    if (auto text = readOrNothing<QString>(row, column))
        return text->size() > 40 ? text->left(40) + QChar(0x2026) : *text;
    if (auto blob = readOrNothing<QByteArray>(row, column))
        return QStringLiteral("%1 bytes").arg(blob->size());
    return QString();
}
}

QString documentVersionMessage(qint64 storedVersion, qint64 supportedVersion)
{
    return documentVersionMessage(QStringLiteral("v%1.0").arg(storedVersion), supportedVersion);
}

QString documentVersionMessage(const QString& storedVersion, qint64 supportedVersion)
{
    return QStringLiteral("The document format version is %1. This app only supports documents up to version v%2.0. "
                          "Please update Kiteline to the newest version!")
        .arg(storedVersion)
        .arg(supportedVersion);
}

QList<ProjectLoadingProblem> loadMetaInfo(KLProject& project, const Database& database)
{
    if (!database.connection())
        return { notOpened() };
    Problems problems;
    const qint64 supported = project.dataSchemaVersion;
    qint64 stored = -1;
    // A row that does not say which version it is counts as newer than this build; the refusal
    // says what the row holds instead.
    std::optional<QString> unreadable;
    try {
        SqlStatement query = database.connection()->prepareSelectAll(QStringLiteral("metainfo"), true);
        if (query.next()) {
            const SqlRow row = query.row();
            if (const auto version = readOrNothing<qint64>(row, QStringLiteral("version"))) {
                stored = *version;
            } else {
                stored = supported + 1;
                unreadable = storedValueText(row, QStringLiteral("version"));
            }
        }
    } catch (const std::exception& error) {
        problems.append(ProjectLoadingProblem::minorProblem(error));
    }
    if (supported < stored) {
        QString message;
        if (!unreadable)
            message = documentVersionMessage(stored, supported);
        else if (unreadable->isEmpty())
            message = DatabaseError::noVersionSpecified().description();
        else
            message = documentVersionMessage(QStringLiteral("“%1”").arg(*unreadable), supported);
        problems.append(ProjectLoadingProblem::absoluteWorldEndingCatastrophicProblem(message));
    }
    return problems;
}

QList<ProjectLoadingProblem> loadProjectInfo(KLProject& project, const Database& database)
{
    if (!database.connection())
        return { notOpened() };
    try {
        SqlStatement query = database.connection()->prepareSelectAll(QStringLiteral("project"), true);
        if (query.next()) {
            const SqlRow row = query.row();
            project.title = valueOrDefault<QString>(row, QStringLiteral("title"), QString());
            project.author = valueOrDefault<QString>(row, QStringLiteral("author"), QString());
            project.notes = valueOrDefault<QString>(row, QStringLiteral("notes"), QString());
        }
    } catch (const std::exception& error) {
        return { ProjectLoadingProblem::minorProblem(error) };
    }
    return {};
}

QList<ProjectLoadingProblem> loadProjectStyle(KLProject& project, const Database& database)
{
    if (!database.connection()) {
        project.projectStyle = omahaTheme();
        return { notOpened() };
    }
    try {
        SqlStatement query = database.connection()->prepareSelectAll(QStringLiteral("project_style"), true);
        if (query.next())
            project.projectStyle = projectStyleFromJsonString(query.row().text(QStringLiteral("style_json")));
    } catch (const std::exception& error) {
        project.projectStyle = omahaTheme();
        return { ProjectLoadingProblem::minorProblem(error) };
    }
    return {};
}

QList<ProjectLoadingProblem> loadGrid(KLProject& project, const Database& database)
{
    if (!database.connection()) {
        project.grid = defaultGrid();
        return { notOpened() };
    }
    const QString table = QStringLiteral("grid");
    try {
        SqlStatement query = database.connection()->prepareSelectAll(table, true);
        if (query.next())
            project.grid = gridFromJsonString(query.row().text(QStringLiteral("style_json")));
    } catch (const std::exception& error) {
        project.grid = defaultGrid();
        return { ProjectLoadingProblem::minorProblem(QStringLiteral("Could not load from table Table(\"%1\"): %2")
                .arg(table, localizedDescription(error))) };
    }
    // A grid finer than the finest choice would be drawn point by point over the whole canvas.
    if (!isUsableGridSize(project.grid.size)) {
        const QSizeF found = project.grid.size;
        project.grid.size = QSizeF(fallbackGridSize, fallbackGridSize);
        return { ProjectLoadingProblem::minorProblem(
            QStringLiteral("Could not load from table Table(\"%1\"): The grid size %2 x %3 is out of range; %4 x %4 "
                           "is used.")
                .arg(table)
                .arg(found.width())
                .arg(found.height())
                .arg(fallbackGridSize)) };
    }
    return {};
}

QList<ProjectLoadingProblem> loadBaseLayoutOptions(KLProject& project, const Database& database)
{
    if (!database.connection()) {
        project.baseLayoutOptions = defaultBaseLayoutOptions();
        return { notOpened() };
    }
    try {
        SqlStatement query
            = database.connection()->prepareSelectAll(QStringLiteral("project_base_layout_options"), true);
        if (query.next()) {
            const SqlRow row = query.row();
            LayoutOptions& options = project.baseLayoutOptions;
            options.layoutType = LayoutOptions::layoutTypeFromName(row.text(QStringLiteral("layout_type")));
            options.layoutDirection
                = LayoutOptions::layoutDirectionFromName(row.text(QStringLiteral("layout_direction")));
            options.branchType = LayoutOptions::branchTypeFromName(row.text(QStringLiteral("branch_type")));
            options.isManual = row.boolean(QStringLiteral("is_manual"));
        }
    } catch (const std::exception& error) {
        project.baseLayoutOptions = defaultBaseLayoutOptions();
        return { ProjectLoadingProblem::minorProblem(error) };
    }
    return {};
}

QList<ProjectLoadingProblem> loadSelectedNodes(KLProject& project, const Database& database)
{
    if (!database.connection()) {
        project.selectedNodeUIDs.clear();
        return { notOpened() };
    }
    Problems problems;
    auto query = selectAll(database, QStringLiteral("selected_nodes"), false, problems);
    if (!query) {
        project.selectedNodeUIDs.clear();
        return problems;
    }
    try {
        while (query->next()) {
            try {
                project.selectedNodeUIDs.append(query->row().integer(QStringLiteral("nodeID")));
            } catch (const std::exception& error) {
                problems.append(ProjectLoadingProblem::minorProblem(error));
            }
        }
    } catch (const std::exception& error) {
        // Stepping failed (a damaged file): the rows read so far stand.
        problems.append(ProjectLoadingProblem::minorProblem(error));
    }
    return problems;
}

// ---- Node graph

namespace {

using WorkingTable = QMap<NodeID, Node>;

// Sizes and positions that layout and drawing can work with: finite, and far beyond any real map.
constexpr double largestNodeSide = 1e6;
constexpr double largestCoordinate = 1e9;

bool isUsableSide(double side) { return side > 0 && side <= largestNodeSide; }

bool isUsableCoordinate(double coordinate)
{
    return coordinate >= -largestCoordinate && coordinate <= largestCoordinate;
}

// The working records in id order and by id, for the many lookups of the loading passes: on a large
// map a search of the working table (or a step along it) for each would cost more than the passes'
// own work. Made once every node is read; the records stay where they are from then on, as no pass
// adds or removes one.
class WorkingIndex
{
public:
    explicit WorkingIndex(WorkingTable& working)
    {
        m_inOrder.reserve(size_t(working.size()));
        m_places.reserve(working.size());
        for (auto it = working.begin(); it != working.end(); ++it) {
            m_places.insert(it.key(), qsizetype(m_inOrder.size()));
            m_inOrder.push_back(&it.value());
        }
    }

    const std::vector<Node*>& inOrder() const { return m_inOrder; }
    Node* find(NodeID uid) const
    {
        const auto place = m_places.constFind(uid);
        return place == m_places.cend() ? nullptr : m_inOrder[size_t(*place)];
    }
    // The same, trying the record at `next` first; `next` then names the record after the one found.
    Node* find(NodeID uid, size_t& next) const
    {
        if (next < m_inOrder.size() && m_inOrder[next]->uid == uid)
            return m_inOrder[next++];
        const auto place = m_places.constFind(uid);
        if (place == m_places.cend())
            return nullptr;
        next = size_t(*place) + 1;
        return m_inOrder[size_t(*place)];
    }
    bool contains(NodeID uid) const { return m_places.contains(uid); }
    Node& operator[](NodeID uid) const { return *find(uid); }

private:
    std::vector<Node*> m_inOrder;
    QHash<NodeID, qsizetype> m_places;
};

// Reads one per-node table: the row's node is found through "nodeID"; `apply` reads the other columns
// first and only then sets them, so a failing row leaves the record as it was.
template <typename Apply>
void readPerNodeTable(const Database& database, const QString& table, const WorkingIndex& index, Problems& problems,
    Apply&& apply)
{
    auto query = selectAll(database, table, false, problems);
    if (!query)
        return;
    // The tables are written in id order, so the next row's node is almost always the one after the
    // last: it is tried first.
    size_t next = 0;
    try {
        while (query->next()) {
            const SqlRow row = query->row();
            try {
                const NodeID uid = row.integer(QStringLiteral("nodeID"));
                Node* const record = index.find(uid, next);
                if (!record)
                    continue;
                apply(row, *record);
            } catch (const std::exception& error) {
                problems.append(ProjectLoadingProblem::minorProblem(error));
            }
        }
    } catch (const std::exception& error) {
        problems.append(ProjectLoadingProblem::minorProblem(error));
    }
}

// A child order as this program and other writers of the format store it, "[12,5,7]": read without
// the JSON machinery, which takes longer than the rest of the row. Anything else (spaces, signs, large
// or odd numbers) is left to the JSON reader, so the result is the same either way.
std::optional<QList<NodeID>> plainIDList(QByteArrayView text)
{
    const qsizetype end = text.size() - 1;
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    QList<NodeID> ids;
    if (end == 1)
        return ids;
    for (qsizetype at = 1;;) {
        const bool negative = text[at] == '-';
        if (negative)
            ++at;
        const qsizetype first = at;
        quint64 value = 0;
        // Eighteen digits always fit, so no number is cut short here.
        while (at < end && text[at] >= '0' && text[at] <= '9' && at - first < 18)
            value = value * 10 + quint64(text[at++] - '0');
        const qsizetype digits = at - first;
        if (digits == 0 || (digits > 1 && text[first] == '0') || (negative && value == 0))
            return std::nullopt;
        ids.append(negative ? -NodeID(value) : NodeID(value));
        if (at == end)
            return ids;
        if (text[at] != ',')
            return std::nullopt;
        ++at;
    }
}

LayoutOptions::LayoutType readLayoutType(const SqlRow& row)
{
    const auto text = readOrNothing<QString>(row, QStringLiteral("layout_type"));
    return text ? LayoutOptions::layoutTypeFromName(*text) : LayoutOptions::LayoutType::horizontal;
}

LayoutOptions::LayoutDirection readLayoutDirection(const SqlRow& row)
{
    const auto text = readOrNothing<QString>(row, QStringLiteral("layout_direction"));
    return text ? LayoutOptions::layoutDirectionFromName(*text) : LayoutOptions::LayoutDirection::balanced;
}

LayoutOptions::BranchType readBranchType(const SqlRow& row)
{
    const auto text = readOrNothing<QString>(row, QStringLiteral("branch_type"));
    return text ? LayoutOptions::branchTypeFromName(*text) : LayoutOptions::BranchType::rounded;
}

void readNodes(const Database& database, WorkingTable& working, Problems& problems)
{
    auto query = selectAll(database, QStringLiteral("nodes"), false, problems);
    if (!query)
        return;
    const NodeStyle placeholder;
    try {
        while (query->next()) {
            const SqlRow row = query->row();
            try {
                const NodeID uid = row.integer(QStringLiteral("id"));
                const std::optional<NodeID> parentUID = row.optionalInteger(QStringLiteral("parentID"));
                Node node(uid, parentUID, placeholder);
                if (auto created = readOrNothing<double>(row, QStringLiteral("createdTS")))
                    node.createdTimestamp = *created;
                if (auto modified = readOrNothing<double>(row, QStringLiteral("modifiedTS")))
                    node.modifiedTimestamp = *modified;
                working.insert(uid, std::move(node));
            } catch (const std::exception& error) {
                problems.append(ProjectLoadingProblem::minorProblem(error));
            }
        }
    } catch (const std::exception& error) {
        problems.append(ProjectLoadingProblem::minorProblem(error));
    }
}

// Child-list entries that name no node are dropped, one problem for each list that had any.
void dropUnknownChildren(const WorkingIndex& index, Problems& problems)
{
    for (Node* const node : index.inOrder()) {
        QList<NodeID> unknown;
        for (NodeID child : std::as_const(node->childrenUIDs))
            if (!index.contains(child))
                unknown.append(child);
        if (unknown.isEmpty())
            continue;
        node->childrenUIDs.removeIf([&index](NodeID child) { return !index.contains(child); });
        QStringList ids;
        for (NodeID id : std::as_const(unknown))
            ids.append(QString::number(id));
        problems.append(ProjectLoadingProblem::majorProblem(
            QStringLiteral("The children of node %1 name nodes that are not in the document (%2); they were removed.")
                .arg(node->uid)
                .arg(ids.join(QStringLiteral(", ")))));
    }
}

// A parent chain that loops is cut where the walk closes it: that node becomes a root. Each node is
// visited once, so this is linear in the number of nodes.
void breakParentLoops(const WorkingIndex& index, Problems& problems)
{
    enum class Mark : quint8 { unvisited, onPath, done };
    QHash<NodeID, Mark> marks;
    marks.reserve(qsizetype(index.inOrder().size()));
    std::vector<NodeID> path;
    for (const Node* const start : index.inOrder()) {
        if (marks.value(start->uid, Mark::unvisited) != Mark::unvisited)
            continue;
        path.clear();
        NodeID current = start->uid;
        for (;;) {
            marks.insert(current, Mark::onPath);
            path.push_back(current);
            const Node& node = index[current];
            if (!node.parentUID || !index.contains(*node.parentUID))
                break;
            const NodeID parent = *node.parentUID;
            const Mark mark = marks.value(parent, Mark::unvisited);
            if (mark == Mark::done)
                break;
            if (mark == Mark::onPath) {
                problems.append(ProjectLoadingProblem::majorProblem(
                    QStringLiteral("The parent links of node %1 lead back to it; node %1 became a root.").arg(current)));
                index[current].parentUID.reset();
                break;
            }
            current = parent;
        }
        for (NodeID uid : path)
            marks.insert(uid, Mark::done);
    }
}

// Adds every child to its parent's list when the stored order left it out, in the table's order.
void repairChildLists(const WorkingIndex& index)
{
    // Short lists are searched; a set is made only for long ones, so a parent with thousands of
    // children stays linear.
    constexpr qsizetype searchedList = 32;
    QHash<NodeID, QSet<NodeID>> listed;
    for (const Node* const child : index.inOrder()) {
        if (!child->parentUID)
            continue;
        const NodeID parentUID = *child->parentUID;
        Node* const parent = index.find(parentUID);
        if (!parent)
            continue;
        QSet<NodeID>* known = nullptr;
        if (parent->childrenUIDs.size() <= searchedList && !listed.contains(parentUID)) {
            if (parent->childrenUIDs.contains(child->uid))
                continue;
        } else {
            auto found = listed.find(parentUID);
            if (found == listed.end())
                found = listed.insert(parentUID, QSet<NodeID>(parent->childrenUIDs.cbegin(), parent->childrenUIDs.cend()));
            known = &found.value();
            if (known->contains(child->uid))
                continue;
        }
        log(QStringLiteral(__FILE__), QStringLiteral("loadNodeGraphFrom(database:)"), __LINE__,
            QStringLiteral("appending %1 to %2 because it wasn there in the sorted array!")
                .arg(child->uid)
                .arg(parentUID));
        parent->childrenUIDs.append(child->uid);
        if (known)
            known->insert(child->uid);
    }
}

// Drops the child-list entries through which a walk down the lists would come back to a node on its
// own path, so every later walk over the children meets a forest. Other stray entries stay.
void breakChildLoops(const WorkingIndex& index, Problems& problems)
{
    enum class Mark : quint8 { unvisited, onPath, done };
    QHash<NodeID, Mark> marks;
    marks.reserve(qsizetype(index.inOrder().size()));
    struct Frame {
        NodeID uid;
        qsizetype next;
    };
    std::vector<Frame> stack;
    auto walkFrom = [&](NodeID top) {
        stack.push_back({ top, 0 });
        marks.insert(top, Mark::onPath);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            Node& node = index[frame.uid];
            if (frame.next >= node.childrenUIDs.size()) {
                marks.insert(frame.uid, Mark::done);
                stack.pop_back();
                continue;
            }
            const NodeID child = node.childrenUIDs.at(frame.next);
            if (!index.contains(child)) {
                ++frame.next;
                continue;
            }
            const Mark mark = marks.value(child, Mark::unvisited);
            if (mark == Mark::onPath) {
                problems.append(ProjectLoadingProblem::majorProblem(
                    QStringLiteral("The children of node %1 lead back to node %2; the entry %2 was removed.")
                        .arg(frame.uid)
                        .arg(child)));
                node.childrenUIDs.removeAt(frame.next);
                continue;
            }
            ++frame.next;
            if (mark == Mark::unvisited) {
                marks.insert(child, Mark::onPath);
                stack.push_back({ child, 0 });
            }
        }
    };
    for (const Node* const node : index.inOrder())
        if (!node->parentUID && marks.value(node->uid, Mark::unvisited) == Mark::unvisited)
            walkFrom(node->uid);
    for (const Node* const node : index.inOrder())
        if (marks.value(node->uid, Mark::unvisited) == Mark::unvisited)
            walkFrom(node->uid);
}

void reportOrphans(const WorkingIndex& index, Problems& problems)
{
    for (const Node* const node : index.inOrder())
        if (node->parentUID && !index.contains(*node->parentUID))
            problems.append(ProjectLoadingProblem::majorProblem(
                QStringLiteral("Node %1 names the parent %2, which is not in the document.")
                    .arg(node->uid)
                    .arg(*node->parentUID)));
}

}

QList<ProjectLoadingProblem> loadNodeGraphFrom(KLProject& project, const Database& database)
{
    if (!database.connection()) {
        project.graph = Graph();
        return { notOpened() };
    }
    Problems problems;
    WorkingTable working;

    readNodes(database, working, problems);
    const WorkingIndex index(working);

    readPerNodeTable(database, QStringLiteral("node_positions"), index, problems, [](const SqlRow& row, Node& node) {
        const double x = row.real(QStringLiteral("x"));
        const double y = row.real(QStringLiteral("y"));
        if (!isUsableCoordinate(x) || !isUsableCoordinate(y))
            throw MessageError(
                QStringLiteral("The position %1, %2 of node %3 is out of range.").arg(x).arg(y).arg(node.uid));
        node.center = QPointF(x, y);
    });
    // A side out of range takes the fallback of an unreadable one, and the row is reported.
    readPerNodeTable(
        database, QStringLiteral("node_sizes"), index, problems, [&problems](const SqlRow& row, Node& node) {
            constexpr double fallbackWidth = 128.0;
            constexpr double fallbackHeight = 64.0;
            const double width = valueOrDefault<double>(row, QStringLiteral("width"), fallbackWidth);
            const double height = valueOrDefault<double>(row, QStringLiteral("height"), fallbackHeight);
            node.autoSize = valueOrDefault<bool>(row, QStringLiteral("autoSize"), true);
            node.size
                = QSizeF(isUsableSide(width) ? width : fallbackWidth, isUsableSide(height) ? height : fallbackHeight);
            if (node.size != QSizeF(width, height))
                problems.append(ProjectLoadingProblem::minorProblem(
                    MessageError(QStringLiteral("The size %1 x %2 of node %3 is out of range; %4 x %5 is used.")
                                     .arg(width)
                                     .arg(height)
                                     .arg(node.uid)
                                     .arg(node.size.width())
                                     .arg(node.size.height()))));
        });
    readPerNodeTable(database, QStringLiteral("node_titles"), index, problems, [](const SqlRow& row, Node& node) {
        node.title = valueOrDefault<QString>(row, QStringLiteral("title"), QString());
    });
    readPerNodeTable(database, QStringLiteral("node_urls"), index, problems, [](const SqlRow& row, Node& node) {
        node.url = valueOrDefault<QString>(row, QStringLiteral("url"), QString());
    });
    readPerNodeTable(database, QStringLiteral("node_notes"), index, problems, [](const SqlRow& row, Node& node) {
        node.note = valueOrDefault<QString>(row, QStringLiteral("note"), QString());
    });
    readPerNodeTable(database, QStringLiteral("node_shapes"), index, problems, [](const SqlRow& row, Node& node) {
        node.shape = nodeShapeFromName(valueOrDefault<QString>(row, QStringLiteral("shape"), QStringLiteral("roundedRect")));
        node.childrenShouldInheritShape = valueOrDefault<bool>(row, QStringLiteral("children_inherit_shape"), false);
    });
    // Maps share few styles, each a long text: the last distinct texts are compared as stored bytes
    // and decoded once.
    QList<std::pair<QByteArray, NodeStyle>> decodedStyles;
    readPerNodeTable(database, QStringLiteral("node_styles"), index, problems,
        [&decodedStyles](const SqlRow& row, Node& node) {
            const std::optional<QByteArrayView> bytes = row.optionalTextBytes(QStringLiteral("style_json"));
            if (!bytes) {
                (void)row.text(QStringLiteral("style_json")); // the required read's NULL error
                return;
            }
            for (const auto& [text, style] : std::as_const(decodedStyles)) {
                if (QByteArrayView(text) == *bytes) {
                    node.style = style;
                    return;
                }
            }
            NodeStyle style = nodeStyleFromJsonString(QString::fromUtf8(*bytes));
            if (decodedStyles.size() >= 16)
                decodedStyles.removeFirst();
            decodedStyles.append({ bytes->toByteArray(), style });
            node.style = std::move(style);
        });
    // One budget for the pictures decoded while the document opens: a file of small, hugely
    // unpacking pictures must not freeze the open. Those it does not cover (their headers read)
    // stay pending, decoded one at a time later, so none is lost.
    ImageDecodingBudget pictureBudget;
    readPerNodeTable(
        database, QStringLiteral("node_images"), index, problems, [&pictureBudget](const SqlRow& row, Node& node) {
            const std::optional<QByteArray> bytes = row.optionalBlob(QStringLiteral("image"));
            if (!bytes)
                return;
            const int refusalsBefore = pictureBudget.refusals();
            const std::optional<QImage> image = decodeImage(
                *bytes, QSize(int(Node::maximumImageSide), int(Node::maximumImageSide)), {}, &pictureBudget);
            if (!image && pictureBudget.refusals() > refusalsBefore) {
                node.setPendingImage(*bytes);
                return;
            }
            if (!image)
                throw MessageError(QStringLiteral("can not unarchive image"));
            node.setImage(image);
        });
    readPerNodeTable(database, QStringLiteral("node_folds"), index, problems, [](const SqlRow& row, Node& node) {
        node.isFolded = row.boolean(QStringLiteral("is_folded"));
    });
    readPerNodeTable(database, QStringLiteral("node_layout_options"), index, problems,
        [](const SqlRow& row, Node& node) {
            node.layoutOptions = LayoutOptions(readLayoutType(row), readLayoutDirection(row), readBranchType(row),
                valueOrDefault<bool>(row, QStringLiteral("is_manual"), false));
        });
    // Each row fails alone, as in the other per-node tables: one bad row must not leave every later
    // node with its children in table order.
    readPerNodeTable(database, QStringLiteral("node_children_order"), index, problems,
        [](const SqlRow& row, Node& node) {
            if (const std::optional<QByteArrayView> bytes = row.optionalTextBytes(QStringLiteral("sorted_children_json"))) {
                if (std::optional<QList<NodeID>> ids = plainIDList(*bytes)) {
                    node.childrenUIDs = std::move(*ids);
                    return;
                }
            }
            const QString text = row.text(QStringLiteral("sorted_children_json"));
            node.childrenUIDs = decodeInt64Array(decodeJson(text.toUtf8()), {});
        });

    dropUnknownChildren(index, problems);
    breakParentLoops(index, problems);
    repairChildLists(index);
    breakChildLoops(index, problems);
    reportOrphans(index, problems);

    for (Node* const node : index.inOrder()) {
        if (!node->parentUID)
            continue;
        if (const Node* parent = index.find(*node->parentUID))
            node->updateAffinities(*parent);
    }

    project.graph.nodeBin() = std::move(working);

    const ProjectStyle::Values& current = project.projectStyle.current;
    Graph::NodeBin& nodes = project.graph.nodeBin();
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (!(it->style.font.pointSize <= 1.0))
            continue;
        switch (project.graph.nodeType(*it)) {
        case NodeType::root:
            it->style.font = current.rootNodeStyle.font;
            break;
        case NodeType::main:
            it->style.font = current.mainNodeStyle.font;
            break;
        case NodeType::sub:
            it->style.font = current.subNodeStyle.font;
            break;
        }
    }
    return problems;
}

QList<ProjectLoadingProblem> loadProject(KLProject& project, const Database& database)
{
    QList<ProjectLoadingProblem> problems;
    problems += loadMetaInfo(project, database);
    problems += loadProjectInfo(project, database);
    problems += loadProjectStyle(project, database);
    problems += loadGrid(project, database);
    problems += loadBaseLayoutOptions(project, database);
    problems += loadNodeGraphFrom(project, database);
    problems += loadSelectedNodes(project, database);
    return problems;
}

}
