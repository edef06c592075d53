/*
 * Writes one heading per node of a tree; exportTo and exportData pass this exporter to shared
 * helpers, and write only appends to the builder.
 */
#include "Model/ExportImport/MarkdownExporter.h"

#include "Model/ExportImport/OutlineOrder.h"
#include "Model/ExportImport/OutlineTextExport.h"

namespace kiteline {

MarkdownExporter::MarkdownExporter(const Graph& graph, const Options& options)
    : m_options(options)
    , m_graph(graph)
{
}

void MarkdownExporter::write(const Node& node, int depth)
{
    walkOutline(m_graph, node, depth, 1, [&](const Node& each, int eachDepth, int) {
        // A node titled Plan at depth 2 gives "### Plan" and a blank line after it.
        QString heading(eachDepth + 1, u'#');
        heading.append(u' ');
        heading.append(each.title);
        heading.append(u"\n\n");
        m_builder.append(heading);
    });
}

void MarkdownExporter::exportTo(const QString& path)
{
    exportOutlineText(*this, path);
}

std::optional<QByteArray> MarkdownExporter::exportData()
{
    return outlineTextData(*this);
}

}
