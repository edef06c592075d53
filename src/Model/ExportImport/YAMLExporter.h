#pragma once

#include "Model/ExportImport/StringBuilder.h"
#include "Model/Graph/Graph.h"

#include <QByteArray>
#include <optional>

namespace kiteline {

// The map as a YAML-like outline of tab-indented items. Titles are neither quoted nor escaped,
// so the text is for people and outliners, not for YAML parsers.
class YAMLExporter {
public:
    explicit YAMLExporter(const Graph& graph);

    StringBuilder& builder() { return m_builder; }
    const Graph& graph() const { return m_graph; }

    void write(const Node& node, int depth);
    // Throws MessageError.
    void exportTo(const QString& path);
    std::optional<QByteArray> exportData();

private:
    StringBuilder m_builder;
    Graph m_graph;
};

}
