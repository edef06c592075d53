#include "Model/ExportImport/MarkdownExporter.h"

#include "Model/ExportImport/ExportFile.h"
#include "Model/ExportImport/OutlineOrder.h"

namespace kiteline {

MarkdownExporter::MarkdownExporter(const Graph& graph, const Options& options)
    : m_options(options)
    , m_graph(graph)
{
}

void MarkdownExporter::write(const Node& node, int depth)
{
    walkOutline(m_graph, node, depth, 1, [&](const Node& each, int eachDepth, int) {
        QString heading(eachDepth + 1, u'#');
        heading.append(u' ');
        heading.append(each.title);
        heading.append(u"\n\n");
        m_builder.append(heading);
    });
}

void MarkdownExporter::writeMap()
{
    for (const Node& root : outlineRoots(m_graph))
        write(root, 0);
}

void MarkdownExporter::exportTo(const QString& path)
{
    writeMap();
    writeExportText(path, m_builder.build());
}

std::optional<QByteArray> MarkdownExporter::exportData()
{
    writeMap();
    return exportTextData(m_builder.build());
}

}
