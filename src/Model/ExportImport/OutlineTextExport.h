#pragma once

#include "Model/ExportImport/ExportFile.h"
#include "Model/ExportImport/OutlineOrder.h"

namespace kiteline {

// The whole-map steps the plain-text, Markdown and YAML exporters share: every root at depth 0,
// in outline order, appended to the exporter's builder, then handed out as UTF-8.
template <typename Exporter>
void writeWholeOutline(Exporter& exporter)
{
    for (const Node& root : outlineRoots(exporter.graph()))
        exporter.write(root, 0);
}

// Throws MessageError.
template <typename Exporter>
void exportOutlineText(Exporter& exporter, const QString& path)
{
    writeWholeOutline(exporter);
    writeExportText(path, exporter.builder().build());
}

template <typename Exporter>
std::optional<QByteArray> outlineTextData(Exporter& exporter)
{
    writeWholeOutline(exporter);
    return exportTextData(exporter.builder().build());
}

}
