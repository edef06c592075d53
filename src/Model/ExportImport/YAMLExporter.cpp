/*
 * Writes each node as a tab-indented line, with a colon after titles that have children. The
 * shared outline templates call write for each root and then read m_builder, which keeps its text
 * between exports.
 */
#include "Model/ExportImport/YAMLExporter.h"

#include "Model/ExportImport/OutlineOrder.h"
#include "Model/ExportImport/OutlineTextExport.h"

namespace kiteline {

YAMLExporter::YAMLExporter(const Graph& graph)
    : m_graph(graph)
{
}

void YAMLExporter::write(const Node& node, int depth)
{
    walkOutline(m_graph, node, depth, 1, [&](const Node& each, int eachDepth, int) {
        QString line(eachDepth, u'\t');
        // Only nodes with a parent are list items; a root's line starts with its title.
        if (each.parentUID)
            line.append(u"- ");
        line.append(each.title);
        if (!each.childrenUIDs.isEmpty())
            line.append(u':');
        m_builder.appendLine(line);
    });
}

void YAMLExporter::exportTo(const QString& path)
{
    exportOutlineText(*this, path);
}

std::optional<QByteArray> YAMLExporter::exportData()
{
    return outlineTextData(*this);
}

}
