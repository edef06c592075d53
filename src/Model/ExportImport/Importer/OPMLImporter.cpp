/*
 * Builds a node graph from OPML as the XML parser reports elements. Both entry points go through
 * run, which makes this object the parser's delegate; each outline start inserts a node under the
 * one on top of the parent stack and pushes its id, and each outline end pops it. Nodes go into
 * the graph at once, so a read that breaks off keeps those already seen.
 */
#include "Model/ExportImport/Importer/OPMLImporter.h"

#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/ExportImport/StringBuilder.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Values/Capitalized.h"

namespace kiteline {

void OPMLImporter::parseFile(const QString& path)
{
    std::optional<XmlParser> parser = XmlParser::fromFile(path);
    if (!parser)
        KL_THROW("parseFile(_:)", QStringLiteral("can not open url: ") + path);
    run(*parser);
}

bool OPMLImporter::parse(const QByteArray& data)
{
    XmlParser parser(data);
    return run(parser);
}

bool OPMLImporter::run(XmlParser& parser)
{
    parser.setDelegate(this);
    // Emptied before parsing, so a complete read leaves no warning from an earlier one.
    m_incompleteReadWarning.clear();
    if (parser.parse())
        return true;
    QString reason = parser.errorReason();
    if (reason.endsWith(u'.'))
        reason.chop(1);
    m_incompleteReadWarning = QStringLiteral("The outline could not be read completely (%1, line %2). The nodes read "
                                             "before that point were imported.")
                                  .arg(reason, QString::number(parser.errorLineNumber()));
    return false;
}

QList<Node> OPMLImporter::importedNodes() const
{
    return m_graph.allNodes();
}

void OPMLImporter::didStartElement(
    XmlParser&, const QString& elementName, const QString&, const QString&, const Attributes& attributes)
{
    const QString name = elementName.toLower();
    if (name == u"title") {
        KL_LOG("parser(_:didStartElement:namespaceURI:qualifiedName:attributes:)", elementName);
        return;
    }
    if (name != u"outline")
        return;

    Node node(m_nodeID, std::nullopt, PlainTextImporter::importStyle());
    const std::optional<NodeID> parent = m_parentStack.top();
    StringBuilder note;
    for (const auto& [attributeName, value] : attributes) {
        if (attributeName == u"text") {
            node.title = value;
            continue;
        }
        // Attributes other than the title text are kept as note lines, one each; underscores
        // become blanks in the name but stay in the value.
        note.append(capitalized(attributeName).replace(u'_', u' '))
            .append(QStringLiteral(": "))
            .append(capitalized(value))
            .append(QStringLiteral("\n"));
    }
    node.parentUID = parent;
    node.note = note.build();
    m_graph.insertNodes({ node });

    if (parent) {
        // The parent's record is changed where it is stored: a copy per child would make wide
        // outlines quadratic.
        const auto found = m_graph.nodeBin().find(*parent);
        if (found != m_graph.nodeBin().end())
            (*found).childrenUIDs.append(node.uid);
    }
    ++m_nodeID;
    // Pushed after its own parent was read. With B and C inside A, B's end uncovers A again, so C
    // also joins A's children, in document order.
    m_parentStack.push(node.uid);
}

void OPMLImporter::didEndElement(XmlParser&, const QString& elementName, const QString&, const QString&)
{
    // Only outlines were pushed, so the end of another element, such as a title or body, must
    // leave the stack alone.
    if (elementName.toLower() == u"outline")
        m_parentStack.pop();
}

}
