#pragma once

#include "Model/ExportImport/StringBuilder.h"
#include "Model/Graph/Graph.h"

#include <QByteArray>
#include <optional>

namespace kiteline {

// The map as Markdown headings, one per node, its level the node's depth plus one.
class MarkdownExporter {
public:
    struct Options {
        // Pictures never reach the text; the writer does not look at it.
        bool exportImages = false;
    };

    MarkdownExporter(const Graph& graph, const Options& options);

    const Options& options() const { return m_options; }
    StringBuilder& builder() { return m_builder; }
    const Graph& graph() const { return m_graph; }

    void write(const Node& node, int depth);
    // Throws MessageError.
    void exportTo(const QString& path);
    std::optional<QByteArray> exportData();

private:
    Options m_options;
    StringBuilder m_builder;
    Graph m_graph;
};

}
