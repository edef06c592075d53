/*
 * Writes a project into the tables of an open database, from version and project texts down to the
 * selection. writeToDatabase opens one transaction and calls the table writers in turn; a failure
 * in one of them undoes the rows of those before it. Each writer fetches the connection anew
 * through openConnection and prepares its own INSERT. The node tables go through one shared loop
 * in writeNodeGraph, where a small lambda per table binds the row or skips the node. Columns and
 * bound values are matched by position alone, so the two lists must change together.
 */
#include "Model/Project/KLProject+Saving.h"

#include "Platform/Runtime/Log.h"
#include "Model/Graph/Grid+JSON.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Storage/Database.h"
#include "Model/Storage/DatabaseError.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Storage/Sql.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>

#include <utility>

namespace kiteline {

namespace {

// Called first in each table writer, so a closed database throws before a statement is prepared.
// The reference belongs to the database and is not to outlive it.
SqlConnection& openConnection(Database& database)
{
    if (!database.connection())
        throw DatabaseError::databaseNotOpen();
    return *database.connection();
}

// Flags are stored as the integers 1 and 0.
qint64 boolValue(bool value)
{
    return value ? 1 : 0;
}

// The bound values of one row, in column order. Built by appending: GCC 12 misreads copies out of a
// braced list of these variants as uninitialised at -O3.
template <typename... Values>
QList<SqlValue> row(Values&&... values)
{
    QList<SqlValue> list;
    list.reserve(qsizetype(sizeof...(values)));
    (list.append(SqlValue(std::forward<Values>(values))), ...);
    return list;
}

// Most nodes of a map share a handful of styles; their JSON text (keyed archives of every colour
// and the font) is made once per distinct style.
class StyleTextCache {
public:
    // The UTF-8 bytes of the style's JSON text.
    const QByteArray& text(const NodeStyle& style)
    {
        // A linear search that compares whole styles; the cap on entries keeps it short.
        for (const auto& [cached, text] : m_entries)
            if (cached == style)
                return text;
        // The oldest entry goes, whether or not it was used lately, so there are never more than
        // 32. Removing or appending can move the entries, so a returned reference holds only until
        // the next call.
        if (m_entries.size() >= 32)
            m_entries.removeFirst();
        m_entries.append({ style, jsonValue(style).toUtf8() });
        return m_entries.constLast().second;
    }

private:
    // Oldest entry first.
    QList<std::pair<NodeStyle, QByteArray>> m_entries;
};

// Binds one row's values to the placeholders in column order.
template <typename... Values>
void bindRow(SqlStatement& insert, Values&&... values)
{
    // Placeholders count from 1. The comma fold runs left to right, so the third value given lands
    // on placeholder 3.
    int index = 0;
    (insert.bind(++index, SqlValue(std::forward<Values>(values))), ...);
}

}

// TIFF is tried first and PNG second; a null image gives empty bytes without trying either.
QByteArray storedImageData(const QImage& image)
{
    if (image.isNull())
        return {};
    // The inner block ends the writer and its buffer before the bytes are looked at or the array
    // is given to a second buffer.
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(1); // LZW
        // A failed write may leave part of a picture behind. Clearing it makes emptiness the one
        // sign of failure, which the check below relies on.
        if (!writer.write(image))
            data.clear();
    }
    if (!data.isEmpty())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        data.clear();
    return data;
}

// Ids are plain decimal numbers, so nothing needs quoting or escaping, and the order of the list
// is the order of the children.
QString childrenOrderJson(const QList<NodeID>& childrenUIDs)
{
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < childrenUIDs.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(childrenUIDs.at(i));
    }
    text += QLatin1Char(']');
    return text;
}

// Besides the schema version, the row holds the time of this save in whole seconds since the Unix
// epoch.
void writeMetaInfo(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    connection.prepareInsert(QStringLiteral("metainfo"), { QStringLiteral("version"), QStringLiteral("last_update") })
        .run(row(project.dataSchemaVersion, now));
}

void writeProjectInfo(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    connection
        .prepareInsert(QStringLiteral("project"), { QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("notes") })
        .run(row(project.title, project.author, project.notes));
}

// The whole style goes into a single row as one JSON text.
void writeProjectStyle(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    const QString json = jsonValue(project.projectStyle);
    connection.prepareInsert(QStringLiteral("project_style"), { QStringLiteral("style_json") }).run(row(json));
}

// The column is called style_json here too, though it holds the grid.
void writeGrid(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    const QString json = jsonValue(project.grid);
    connection.prepareInsert(QStringLiteral("grid"), { QStringLiteral("style_json") }).run(row(json));
}

namespace {

// Shared by the project's base options and the per-node options. layoutValues and the
// node_layout_options lambda both bind in this order, so a column added or moved here must be
// changed in both.
const QStringList layoutColumns { QStringLiteral("layout_type"), QStringLiteral("layout_direction"),
    QStringLiteral("branch_type"), QStringLiteral("is_manual") };

QList<SqlValue> layoutValues(const LayoutOptions& options)
{
    return row(name(options.layoutType), name(options.layoutDirection), name(options.branchType),
        boolValue(options.isManual));
}

// Per-node tables start with id and nodeID, and both receive the node's uid. A table's own first
// column is therefore placeholder 3.
QStringList perNodeColumns(std::initializer_list<QString> columns)
{
    QStringList result { QStringLiteral("id"), QStringLiteral("nodeID") };
    for (const QString& column : columns)
        result.append(column);
    return result;
}

}

void writeBaseLayoutOptions(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    connection.prepareInsert(QStringLiteral("project_base_layout_options"), layoutColumns)
        .run(layoutValues(project.baseLayoutOptions));
}

void writeNodeGraph(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    const Graph::NodeBin& nodes = project.graph.nodeBin();

    // Table by table, each over every node in the store's order. `bindNode` binds a node's row and
    // says whether the node has one.
    auto writeTable = [&](const QString& table, const QStringList& columns, auto&& bindNode) {
        // One statement is prepared per table and run again for each node with new values. The
        // lambdas that can skip a node return false before binding anything.
        SqlStatement insert = connection.prepareInsert(table, columns);
        for (const Node& node : nodes)
            if (bindNode(insert, node))
                insert.run();
    };

    writeTable(QStringLiteral("nodes"),
        { QStringLiteral("id"), QStringLiteral("parentID"), QStringLiteral("createdTS"), QStringLiteral("modifiedTS") },
        [](SqlStatement& insert, const Node& node) {
            // A node without a parent gets NULL in parentID, not 0 or its own id.
            bindRow(insert, node.uid, node.parentUID ? SqlValue(*node.parentUID) : SqlValue(), node.createdTimestamp,
                node.modifiedTimestamp);
            return true;
        });
    writeTable(QStringLiteral("node_positions"), perNodeColumns({ QStringLiteral("x"), QStringLiteral("y") }),
        [](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid, node.center.x(), node.center.y());
            return true;
        });
    writeTable(QStringLiteral("node_sizes"),
        perNodeColumns({ QStringLiteral("autoSize"), QStringLiteral("width"), QStringLiteral("height") }),
        [](SqlStatement& insert, const Node& node) {
            // The size is written even for a node that sizes itself, next to the flag that says
            // so.
            bindRow(insert, node.uid, node.uid, boolValue(node.autoSize), node.size.width(), node.size.height());
            return true;
        });
    writeTable(QStringLiteral("node_titles"), perNodeColumns({ QStringLiteral("title") }),
        [](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid, node.title);
            return true;
        });
    writeTable(QStringLiteral("node_urls"), perNodeColumns({ QStringLiteral("url") }),
        [](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid, node.url);
            return true;
        });
    writeTable(QStringLiteral("node_notes"), perNodeColumns({ QStringLiteral("note") }),
        [](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid, node.note);
            return true;
        });
    writeTable(QStringLiteral("node_shapes"),
        perNodeColumns({ QStringLiteral("shape"), QStringLiteral("children_inherit_shape") }),
        [](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid, name(node.shape), boolValue(node.childrenShouldInheritShape));
            return true;
        });
    // Lives for this one table and is captured by reference, so nodes further down profit from the
    // texts made for earlier ones.
    StyleTextCache styles;
    writeTable(QStringLiteral("node_styles"), perNodeColumns({ QStringLiteral("style_json") }),
        [&styles](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid);
            // The uid fills placeholders 1 and 2 above. The cached bytes are bound directly as
            // text, so no string has to be built again for each node.
            insert.bindText(3, styles.text(node.style));
            return true;
        });
    writeTable(QStringLiteral("node_images"), perNodeColumns({ QStringLiteral("image") }),
        [](SqlStatement& insert, const Node& node) {
            // A picture still pending is decoded here, so a save keeps every readable one.
            const std::optional<QImage> picture = node.image();
            if (!picture)
                return false;
            const QByteArray data = storedImageData(*picture);
            // Empty means that neither format could be written. The node then has no row in this
            // table, and the save goes on.
            if (data.isEmpty())
                return false;
            bindRow(insert, node.uid, node.uid, data);
            return true;
        });
    writeTable(QStringLiteral("node_folds"), perNodeColumns({ QStringLiteral("is_folded") }),
        [](SqlStatement& insert, const Node& node) {
            bindRow(insert, node.uid, node.uid, boolValue(node.isFolded));
            return true;
        });
    // Put together by hand because perNodeColumns takes a braced list, while layoutColumns is
    // already a QStringList.
    QStringList nodeLayoutColumns { QStringLiteral("id"), QStringLiteral("nodeID") };
    nodeLayoutColumns += layoutColumns;
    writeTable(QStringLiteral("node_layout_options"), nodeLayoutColumns, [](SqlStatement& insert, const Node& node) {
        // A node without options of its own gets no row, which keeps it distinct from a node whose
        // options merely equal the project's.
        if (!node.layoutOptions)
            return false;
        const LayoutOptions& options = *node.layoutOptions;
        bindRow(insert, node.uid, node.uid, name(options.layoutType), name(options.layoutDirection),
            name(options.branchType), boolValue(options.isManual));
        return true;
    });
    writeTable(QStringLiteral("node_children_order"), perNodeColumns({ QStringLiteral("sorted_children_json") }),
        [](SqlStatement& insert, const Node& node) {
            // A node without children still gets a row, holding an empty array.
            bindRow(insert, node.uid, node.uid, childrenOrderJson(node.childrenUIDs));
            return true;
        });
}

void writeSelectedNodes(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    // Prepared once and run per selected id; an empty selection leaves the table empty.
    SqlStatement insert = connection.prepareInsert(QStringLiteral("selected_nodes"), { QStringLiteral("nodeID") });
    for (NodeID uid : project.selectedNodeUIDs)
        insert.run(row(uid));
}

namespace {

constexpr qint64 writeFailureLogLine = 24;

}

// The inner try undoes the transaction and the outer one logs, so a failure is already rolled back
// when it is logged. If writeGrid throws, for instance, the three writers before it are undone and
// the later ones never run.
void writeToDatabase(const KLProject& project, Database& database)
{
    try {
        // Checked within the outer try, so a closed database is logged like other failures, and no
        // transaction is begun for it.
        if (!database.connection())
            throw DatabaseError::databaseNotOpen();
        SqlConnection& connection = *database.connection();
        // Stands before the inner try: if beginning fails there is nothing to roll back.
        connection.beginTransaction();
        try {
            writeMetaInfo(project, database);
            writeProjectInfo(project, database);
            writeProjectStyle(project, database);
            writeGrid(project, database);
            writeBaseLayoutOptions(project, database);
            writeNodeGraph(project, database);
            writeSelectedNodes(project, database);
            // Inside the inner try, so a commit that throws is rolled back as well.
            connection.commit();
        } catch (...) {
            connection.rollback();
            throw;
        }
    } catch (const std::exception& error) {
        // Reported as line 24 whatever the file's layout: tools that read the log look for it there.
        log(QStringLiteral(__FILE__), QStringLiteral("writeToDatabase(_:)"), writeFailureLogLine,
            localizedDescription(error));
        // Rethrows the same exception object, so the caller still sees its concrete type.
        throw;
    }
}

}
