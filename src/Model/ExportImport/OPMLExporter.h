#pragma once

#include "Model/ExportImport/StringBuilder.h"
#include "Model/Graph/Graph.h"

#include <QByteArray>
#include <optional>

namespace kiteline {

// The map as an OPML 1.0 document: one "outline" element per node, nested as the tree is, the
// node's title in its "text" attribute. Characters XML 1.0 forbids are dropped from the titles,
// so the document always reads back whole, and every title reads back exactly.
class OPMLExporter {
public:
    OPMLExporter(const QString& title, const Graph& graph);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    StringBuilder& builder() { return m_builder; }
    const Graph& graph() const { return m_graph; }

    // The node's element with its subtree inside it; the depth changes nothing in the text.
    void write(const Node& node, int depth);
    // Clears the builder and writes the whole document with the given roots.
    void buildDocument(const QList<Node>& roots);
    // Throws MessageError.
    void exportTo(const QString& path);
    std::optional<QByteArray> exportData();

    // How the document title is written into the head.
    static QString escaped(const QString& text);
    // How node titles are written into the "text" attribute: escaped, with line feeds, carriage
    // returns and tabs as character references too, since readers turn them into blanks there.
    static QString escapedAttribute(const QString& text);

private:
    QString m_title;
    StringBuilder m_builder;
    Graph m_graph;
};

}
