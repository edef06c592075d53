/*
 * Turns the graph into OPML text in one builder, then writes that text to a file or returns it as
 * bytes. Both exports go through buildDocument, which clears the builder, writes the head and
 * calls write once per root. Since write only appends, calling it alone adds to whatever the
 * builder already holds.
 */
#include "Model/ExportImport/OPMLExporter.h"

#include "Model/ExportImport/ExportFile.h"
#include "Model/ExportImport/OutlineOrder.h"
#include "Platform/Coding/HtmlEntityEscaping.h"
#include "Platform/Coding/XmlText.h"

namespace kiteline {

OPMLExporter::OPMLExporter(const QString& title, const Graph& graph)
    : m_title(title)
    , m_graph(graph)
{
}

QString OPMLExporter::escaped(const QString& text)
{
    // Forbidden characters are dropped before escaping, as XML 1.0 rejects them even as character
    // references.
    return escapingHtmlEntities(withoutXmlForbiddenCharacters(text));
}

QString OPMLExporter::escapedAttribute(const QString& text)
{
    // Escaping comes first: run after the loop, it would escape the ampersand of "&#10;" again,
    // and a reader would get the reference as text.
    const QString escapedText = escaped(text);
    QString result;
    result.reserve(escapedText.size());
    for (const QChar c : escapedText) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            result.append(u"&#").append(QString::number(c.unicode())).append(u';');
        else
            result.append(c);
    }
    return result;
}

void OPMLExporter::write(const Node& node, int depth)
{
    // The closing tag waits for the whole subtree, so B under A gives A's start tag, B's whole
    // element, then A's end tag.
    walkOutline(
        m_graph, node, depth, 1,
        [&](const Node& each, int, int) {
            m_builder.append(QStringLiteral("<outline text=\""))
                .append(escapedAttribute(each.title))
                .append(QStringLiteral("\">"));
        },
        [&](const Node&, int) { m_builder.append(QStringLiteral("</outline>\n")); });
}

void OPMLExporter::buildDocument(const QList<Node>& roots)
{
    m_builder.clear();
    m_builder.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    m_builder.append(QStringLiteral("<opml version=\"1.0\">\n"));
    m_builder.append(QStringLiteral("<head>\n"));
    m_builder.append(QStringLiteral("<title>")).append(escaped(m_title)).append(QStringLiteral("</title>\n"));
    m_builder.append(QStringLiteral("</head>\n"));
    m_builder.append(QStringLiteral("<body>\n"));
    for (const Node& root : roots)
        write(root, 0);
    m_builder.append(QStringLiteral("</body>\n"));
    m_builder.append(QStringLiteral("</opml>\n"));
}

void OPMLExporter::exportTo(const QString& path)
{
    buildDocument(outlineRoots(m_graph));
    writeExportText(path, m_builder.build());
}

std::optional<QByteArray> OPMLExporter::exportData()
{
    buildDocument(outlineRoots(m_graph));
    return exportTextData(m_builder.build());
}

}
