#pragma once

#include "Model/ExportImport/StringBuilder.h"
#include "Model/Graph/Graph.h"

#include <QByteArray>
#include <optional>

namespace kiteline {

// The map as an indented outline of plain text, one line per node.
class PlainTextExporter {
public:
    struct Options {
        enum class IndentMode : quint8 { twoSpace = 0, tab = 1, oneSpace = 2, fourSpace = 3 };
        // None for a raw value that names no mode.
        static std::optional<IndentMode> indentModeFromRawValue(qint64 rawValue);
        // What one depth level writes.
        static QString indentUnit(IndentMode mode);

        IndentMode indentMode = IndentMode::twoSpace;
        bool appendColon = false;
        bool hyphenate = false;
    };

    PlainTextExporter(const Graph& graph, const Options& options);

    StringBuilder& builder() { return m_builder; }
    const Graph& graph() const { return m_graph; }
    const Options& options() const { return m_options; }

    // The node's line and then its subtree.
    void write(const Node& node, int depth);
    // The whole map, appended to the builder and written as UTF-8; throws MessageError.
    void exportTo(const QString& path);
    std::optional<QByteArray> exportData();

private:
    StringBuilder m_builder;
    Graph m_graph;
    Options m_options;
};

}
