#pragma once

#include "Model/ExportImport/Importer/Int64Stack.h"
#include "Model/Graph/Graph.h"
#include "Platform/Coding/XmlParser.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kiteline {

// Reads an OPML outline into a graph of its own: every "outline" element (the name compared
// without regard to letter case) becomes a node, nested outlines its children, the attribute
// "text" its title and every other attribute one "Name: Value" line of its note. Ids are local
// to the import, 0, 1, 2, ... in document order; the node-id counter is raised above them.
//
// The importer is the delegate of a safe XML parse (no external entities, bounded expansion): a
// document that breaks off keeps the nodes read before the break, and the importer keeps why it
// broke off, so the callers can say that the outline is incomplete. It touches no project or
// document and notifies nobody. The head's title is logged, not collected, so `documentTitle`
// stays empty.
class OPMLImporter : public XmlParserDelegate {
public:
    OPMLImporter() = default;

    qint64 nodeID() const { return m_nodeID; }
    const Int64Stack& parentStack() const { return m_parentStack; }
    const Graph& graph() const { return m_graph; }
    const QString& documentTitle() const { return m_documentTitle; }

    // Reads the file. Throws MessageError "... can not open url: <path>" when it cannot be read.
    // A parse that stops early keeps the nodes read until then and sets `incompleteReadWarning()`.
    void parseFile(const QString& path);
    // Reads OPML held in memory, as pasted data arrives; false when the parse stopped early
    // (the nodes read until then stay).
    bool parse(const QByteArray& data);

    // After a parse that stopped on an error: "The outline could not be read completely (REASON,
    // line N). The nodes read before that point were imported.", REASON being the parser's message
    // (without its closing full stop) and N the line it stopped on. Empty after a whole parse.
    const QString& incompleteReadWarning() const { return m_incompleteReadWarning; }

    // The imported forest: every node of the graph, at every depth, in node-table order
    // (ascending ids, so siblings keep their document order).
    QList<Node> importedNodes() const;

    void didStartElement(XmlParser& parser, const QString& elementName, const QString& namespaceUri,
        const QString& qualifiedName, const Attributes& attributes) override;
    void didEndElement(XmlParser& parser, const QString& elementName, const QString& namespaceUri,
        const QString& qualifiedName) override;

private:
    qint64 m_nodeID = 0;
    Int64Stack m_parentStack;
    Graph m_graph;
    QString m_documentTitle;
    QString m_incompleteReadWarning;

    bool run(XmlParser& parser);
};

}
