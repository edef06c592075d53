/*
 * Turns the map into indented plain text, one line per node. Both exports go through the shared
 * outline templates, which call write for each root at depth 0 and then take the finished text
 * from m_builder. Nothing here empties that builder, so a second export on the same exporter
 * appends the map again after the first.
 */
#include "Model/ExportImport/PlainTextExporter.h"

#include "Model/ExportImport/OutlineOrder.h"
#include "Model/ExportImport/OutlineTextExport.h"

namespace kiteline {

std::optional<PlainTextExporter::Options::IndentMode> PlainTextExporter::Options::indentModeFromRawValue(qint64 rawValue)
{
    // The enum cast checks nothing, so this range must follow the values of IndentMode, now 0 to
    // 3.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return IndentMode(rawValue);
}

QString PlainTextExporter::Options::indentUnit(IndentMode mode)
{
    switch (mode) {
    case IndentMode::twoSpace:
        return QStringLiteral("  ");
    case IndentMode::tab:
        return QStringLiteral("\t");
    case IndentMode::oneSpace:
        return QStringLiteral(" ");
    case IndentMode::fourSpace:
        return QStringLiteral("    ");
    }
    return QStringLiteral("  ");
}

PlainTextExporter::PlainTextExporter(const Graph& graph, const Options& options)
    : m_graph(graph)
    , m_options(options)
{
}

void PlainTextExporter::write(const Node& node, int depth)
{
    const QString unit = Options::indentUnit(m_options.indentMode);
    walkOutline(m_graph, node, depth, 1, [&](const Node& each, int eachDepth, int) {
        QString line;
        line.reserve(unit.size() * eachDepth + each.title.size() + 4);
        for (int i = 0; i < eachDepth; ++i)
            line.append(unit);
        // A root has no parentUID and stays without a hyphen. With two-space indents and both
        // options on, a parent node at depth 1 becomes "  - Title:".
        if (m_options.hyphenate && each.parentUID)
            line.append(u"- ");
        line.append(each.title);
        if (m_options.appendColon && !each.childrenUIDs.isEmpty())
            line.append(u':');
        m_builder.appendLine(line);
    });
}

void PlainTextExporter::exportTo(const QString& path)
{
    exportOutlineText(*this, path);
}

std::optional<QByteArray> PlainTextExporter::exportData()
{
    return outlineTextData(*this);
}

}
