#pragma once

#include "Model/ExportImport/AttributedStringBuilder.h"
#include "Model/Graph/Graph.h"
#include "Platform/Values/TextFont.h"
#include "Platform/Values/TextList.h"
#include "Platform/Values/TextListNesting.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace kiteline {

// The map as a bulleted, indented list of styled paragraphs, one per node, each in its title's
// font and (optionally) colour; handed out as RTF, an RTF file or a Word document.
//
// A paragraph is a tab, its depth's bullet, a tab, the title and a line break. Line breaks
// inside a title become line separators, so each node stays one list item in every reader.
class RichTextExporter {
public:
    struct Options {
        bool keepColors = true;
    };

    explicit RichTextExporter(const Graph& graph);

    AttributedStringBuilder& builder() { return m_builder; }
    const Graph& graph() const { return m_graph; }
    // One list per depth, made when the first node of that depth is written and shared by every
    // paragraph of that depth, across trees, for the exporter's life.
    const QList<std::shared_ptr<const TextList>>& textLists() const { return m_textLists; }
    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // The node's paragraph and then its subtree; the children numbered from 1.
    void write(const Node& node, int depth, int itemNumber);
    // A Word document when the path's extension contains "docx", else an RTF file when it
    // contains "rtf"; any other extension writes nothing. Throws MessageError.
    void exportTo(const QString& path);
    // The whole map as RTF; none when no RTF could be made.
    std::optional<QByteArray> exportData();

    // The face of paragraphs without attributes of their own.
    static TextFont defaultFont();

private:
    const TextListNesting& nestingForDepth(int depth);
    AttributedText writeMap();

    AttributedStringBuilder m_builder;
    Graph m_graph;
    QList<std::shared_ptr<const TextList>> m_textLists;
    QList<TextListNesting> m_nestings; // the lists of depths 0 to d, by d
    Options m_options;
};

}
