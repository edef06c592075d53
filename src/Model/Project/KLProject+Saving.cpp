#include "Model/Project/KLProject+Saving.h"

#include "Model/Foundation/Log.h"
#include "Model/Graph/Grid+JSON.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Storage/Database.h"
#include "Model/Storage/DatabaseError.h"
#include "Platform/KeyedCoding.h"
#include "Platform/Sql.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>

#include <utility>

namespace kiteline {

namespace {

SqlConnection& openConnection(Database& database)
{
    if (!database.connection())
        throw DatabaseError::databaseNotOpen();
    return *database.connection();
}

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
    const QString& text(const NodeStyle& style)
    {
        for (const auto& [cached, text] : m_entries)
            if (cached == style)
                return text;
        if (m_entries.size() >= 32)
            m_entries.removeFirst();
        m_entries.append({ style, jsonValue(style) });
        return m_entries.constLast().second;
    }

private:
    QList<std::pair<NodeStyle, QString>> m_entries;
};

}

QByteArray storedImageData(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(1); // LZW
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

void writeProjectStyle(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    const QString json = jsonValue(project.projectStyle);
    connection.prepareInsert(QStringLiteral("project_style"), { QStringLiteral("style_json") }).run(row(json));
}

void writeGrid(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    const QString json = jsonValue(project.grid);
    connection.prepareInsert(QStringLiteral("grid"), { QStringLiteral("style_json") }).run(row(json));
}

namespace {

const QStringList layoutColumns { QStringLiteral("layout_type"), QStringLiteral("layout_direction"),
    QStringLiteral("branch_type"), QStringLiteral("is_manual") };

QList<SqlValue> layoutValues(const LayoutOptions& options)
{
    return row(name(options.layoutType), name(options.layoutDirection), name(options.branchType),
        boolValue(options.isManual));
}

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

    // Table by table, each over every node in the store's order.
    auto writeTable = [&](const QString& table, const QStringList& columns, auto&& rowValues) {
        SqlStatement insert = connection.prepareInsert(table, columns);
        for (const Node& node : nodes) {
            std::optional<QList<SqlValue>> values = rowValues(node);
            if (values)
                insert.run(*values);
        }
    };

    writeTable(QStringLiteral("nodes"),
        { QStringLiteral("id"), QStringLiteral("parentID"), QStringLiteral("createdTS"), QStringLiteral("modifiedTS") },
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.parentUID ? SqlValue(*node.parentUID) : SqlValue(), node.createdTimestamp,
                node.modifiedTimestamp);
        });
    writeTable(QStringLiteral("node_positions"), perNodeColumns({ QStringLiteral("x"), QStringLiteral("y") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, node.center.x(), node.center.y());
        });
    writeTable(QStringLiteral("node_sizes"),
        perNodeColumns({ QStringLiteral("autoSize"), QStringLiteral("width"), QStringLiteral("height") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, boolValue(node.autoSize), node.size.width(),
                node.size.height());
        });
    writeTable(QStringLiteral("node_titles"), perNodeColumns({ QStringLiteral("title") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, node.title);
        });
    writeTable(QStringLiteral("node_urls"), perNodeColumns({ QStringLiteral("url") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, node.url);
        });
    writeTable(QStringLiteral("node_notes"), perNodeColumns({ QStringLiteral("note") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, node.note);
        });
    writeTable(QStringLiteral("node_shapes"),
        perNodeColumns({ QStringLiteral("shape"), QStringLiteral("children_inherit_shape") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, name(node.shape), boolValue(node.childrenShouldInheritShape));
        });
    StyleTextCache styles;
    writeTable(QStringLiteral("node_styles"), perNodeColumns({ QStringLiteral("style_json") }),
        [&styles](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, styles.text(node.style));
        });
    writeTable(QStringLiteral("node_images"), perNodeColumns({ QStringLiteral("image") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            if (!node.image())
                return std::nullopt;
            const QByteArray data = storedImageData(*node.image());
            if (data.isEmpty())
                return std::nullopt;
            return row(node.uid, node.uid, data);
        });
    writeTable(QStringLiteral("node_folds"), perNodeColumns({ QStringLiteral("is_folded") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, boolValue(node.isFolded));
        });
    QStringList nodeLayoutColumns { QStringLiteral("id"), QStringLiteral("nodeID") };
    nodeLayoutColumns += layoutColumns;
    writeTable(QStringLiteral("node_layout_options"), nodeLayoutColumns,
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            if (!node.layoutOptions)
                return std::nullopt;
            return row(node.uid, node.uid) + layoutValues(*node.layoutOptions);
        });
    writeTable(QStringLiteral("node_children_order"), perNodeColumns({ QStringLiteral("sorted_children_json") }),
        [](const Node& node) -> std::optional<QList<SqlValue>> {
            return row(node.uid, node.uid, childrenOrderJson(node.childrenUIDs));
        });
}

void writeSelectedNodes(const KLProject& project, Database& database)
{
    SqlConnection& connection = openConnection(database);
    SqlStatement insert = connection.prepareInsert(QStringLiteral("selected_nodes"), { QStringLiteral("nodeID") });
    for (NodeID uid : project.selectedNodeUIDs)
        insert.run(row(uid));
}

void writeToDatabase(const KLProject& project, Database& database)
{
    try {
        if (!database.connection())
            throw DatabaseError::databaseNotOpen();
        SqlConnection& connection = *database.connection();
        connection.beginTransaction();
        try {
            writeMetaInfo(project, database);
            writeProjectInfo(project, database);
            writeProjectStyle(project, database);
            writeGrid(project, database);
            writeBaseLayoutOptions(project, database);
            writeNodeGraph(project, database);
            writeSelectedNodes(project, database);
            connection.commit();
        } catch (...) {
            connection.rollback();
            throw;
        }
    } catch (const std::exception& error) {
        KL_LOG("writeToDatabase(_:)", localizedDescription(error));
        throw;
    }
}

}
