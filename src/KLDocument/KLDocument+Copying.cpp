/*
 * Puts nodes and node styles on the clipboard and reads styles back. Copying nodes gathers whole
 * subtrees, cuts their links to parents left outside, encodes the records at once and adds text,
 * rich text and OPML forms that are built on demand. Cutting is a copy followed by removal.
 * Content kinds map to pasteboard types in one table, which the paste checks share. Records and
 * styles are encoded before the board is touched, so a failed encoding leaves the old contents in
 * place.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/PasteboardTypes.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Model/Foundation/Settings.h"
#include "Model/Graph/Node+JSON.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Coding/RtfWriter.h"
#include "Platform/Runtime/Log.h"

#include <QSet>

namespace kiteline {

namespace {

bool isNewline(QChar c)
{
    // U+000A to U+000D covers line feed, vertical tab, form feed and carriage return; the others
    // are next line, line separator and paragraph separator.
    const char16_t unit = c.unicode();
    return (unit >= 0x000A && unit <= 0x000D) || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

QString trimmingNewlines(const QString& text)
{
    // Only newlines go: tabs and spaces stay, so the indentation of a first line survives. With
    // text made of newlines alone the two ends meet and the result is an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isNewline(text.at(begin)))
        ++begin;
    while (end > begin && isNewline(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The value the clipboard holds in `type`: none without a message when it holds none, none with
// the decoder's error logged when the data does not decode.
template <typename Value>
std::optional<Value> readFromClipboard(
    QLatin1String type, Value (*decode)(const QByteArray&), int line, const QString& signature)
{
    const std::optional<QByteArray> data = Pasteboard::general().dataForType(type);
    if (!data)
        return std::nullopt;
    try {
        return decode(*data);
    } catch (const std::exception& error) {
        log(QStringLiteral(__FILE__), signature, line, localizedDescription(error));
        return std::nullopt;
    }
}

}

QStringList pasteboardTypes(PasteboardContentKind kind)
{
    switch (kind) {
    case PasteboardContentKind::none:
        return {};
    case PasteboardContentKind::richText:
        return { pasteboardType::rtf };
    case PasteboardContentKind::string:
        return { pasteboardType::string };
    case PasteboardContentKind::nodes:
        return { nodesPasteboardType };
    case PasteboardContentKind::nodeStyle:
        return { nodeStylePasteboardType };
    case PasteboardContentKind::image:
        return { pasteboardType::png, pasteboardType::tiff };
    case PasteboardContentKind::url:
        return { pasteboardType::url };
    case PasteboardContentKind::opml:
        return { opmlPasteboardType };
    }
    return {};
}

bool KLDocument::pasteboard(const Pasteboard& pasteboard, PasteboardContentKind hasContentOf)
{
    if (hasContentOf == PasteboardContentKind::none)
        return false;
    // One type of the kind's list is enough: an image counts whether the board holds PNG or TIFF.
    return pasteboard.availableTypeFromArray(pasteboardTypes(hasContentOf)).has_value();
}

bool KLDocument::canPasteFromPasteboard()
{
    const Pasteboard& general = Pasteboard::general();
    // A node style is not in this list, so a clipboard holding only a copied style gives false
    // here.
    for (PasteboardContentKind kind :
        { PasteboardContentKind::nodes, PasteboardContentKind::string, PasteboardContentKind::richText,
            PasteboardContentKind::url, PasteboardContentKind::opml, PasteboardContentKind::image }) {
        if (pasteboard(general, kind))
            return true;
    }
    return false;
}

bool KLDocument::copyNodeStyleToPasteBoard(const NodeStyle& style, NodeShape shape)
{
    QByteArray styleData;
    QByteArray shapeData;
    try {
        styleData = nodeStylePropertyList(style);
        shapeData = nodeShapePropertyList(shape);
    } catch (const std::exception& error) {
        KL_LOG("copyNodeStyleToPasteBoard(style:shape:)", localizedDescription(error));
        return false;
    }
    Pasteboard& general = Pasteboard::general();
    general.declareTypes({ nodeStylePasteboardType, nodeShapePasteboardType });
    // The style is written first, and the shape is tried only if that succeeded; either failure
    // makes the whole copy report false.
    if (!general.setData(styleData, nodeStylePasteboardType) || !general.setData(shapeData, nodeShapePasteboardType)) {
        KL_LOG("copyNodeStyleToPasteBoard(style:shape:)", QStringLiteral("cant set pboard data"));
        return false;
    }
    return true;
}

std::optional<NodeStyle> KLDocument::getNodeStyleFromPasteBoard()
{
    return readFromClipboard(nodeStylePasteboardType, nodeStyleFromPropertyList, __LINE__,
        QStringLiteral("getNodeStyleFromPasteBoard()"));
}

std::optional<NodeShape> KLDocument::getNodeShapeFromPasteBoard()
{
    return readFromClipboard(nodeShapePasteboardType, nodeShapeFromPropertyList, __LINE__,
        QStringLiteral("getNodeShapeFromPasteBoard()"));
}

bool KLDocument::copyNodesToPasteBoard(const QList<Node>& nodes, Pasteboard& pasteBoard)
{
    if (nodes.isEmpty())
        return false;
    const Graph& graph = m_project.graph;

    QList<Node> copyList;
    if (nodes.size() == 1) {
        // One subtree lists each of its nodes once: a large one is not copied twice more.
        copyList = graph.subtree(nodes.first());
    } else {
        // Selected nodes may lie inside one another: for a parent and its child, the child's
        // records come in twice, and uniqued drops the repeats.
        for (const Node& node : nodes)
            copyList.append(graph.subtree(node));
        copyList = uniqued(copyList);
    }
    if (copyList.isEmpty())
        return false;

    // The set must be complete before the loop below starts, because a parent can come later in
    // the list than its child.
    QSet<NodeID> copied;
    for (const Node& node : std::as_const(copyList))
        copied.insert(node.uid);
    QList<Node> topNodes;
    // A node whose parent is not copied becomes a top node. If A holds B and B holds C, copying B
    // clears the link from B to A, keeps the one from C to B, and lists B alone as top. The
    // changes touch copies, not the graph.
    for (Node& node : copyList) {
        if (node.parentUID && !copied.contains(*node.parentUID))
            node.parentUID.reset();
        if (!node.parentUID)
            topNodes.append(node);
    }

    QByteArray nodeList;
    try {
        nodeList = nodesPropertyList(copyList);
    } catch (const std::exception& error) {
        KL_LOG("copyNodesToPasteBoard(nodes:pasteBoard:)", localizedDescription(error));
        return false;
    }

    pasteBoard.clearContents();
    if (!pasteBoard.setData(nodeList, nodesPasteboardType)) {
        KL_LOG("copyNodesToPasteBoard(nodes:pasteBoard:)", QStringLiteral("cant set pboard data"));
        return false;
    }
    pasteBoard.setString(uniqueHandleString(), sourceDocumentPasteboardType);

    // The text forms are promises over a copy of the graph, which shares its storage until the
    // document changes: a board of this process alone builds them only when read, and they read
    // as they would have at the time of the copy.
    const Graph snapshot = graph;

    const Settings& settings = Settings::standard();
    if (settings.boolValue(settingsKey::copyRichTextToPasteboard)) {
        // Read now and captured, so changing the setting later does not alter what this copy
        // delivers.
        const bool keepColors = settings.boolValue(settingsKey::copyNodeTitleColorsToPasteboard);
        pasteBoard.setDataProvider(
            [snapshot, topNodes, keepColors]() -> std::optional<QByteArray> {
                RichTextExporter exporter(snapshot);
                exporter.options().keepColors = keepColors;
                // Numbers count the top nodes from 1 in copy order.
                int itemNumber = 1;
                for (const Node& top : std::as_const(topNodes))
                    exporter.write(top, 0, itemNumber++);
                QByteArray rtf = rtfData(exporter.builder().build(), RichTextExporter::defaultFont());
                // An empty result is reported as no data instead of as an empty rich text.
                if (rtf.isEmpty())
                    return std::nullopt;
                return rtf;
            },
            pasteboardType::rtf);
    }

    pasteBoard.setDataProvider(
        [snapshot, topNodes]() -> std::optional<QByteArray> {
            PlainTextExporter plainText(snapshot, { PlainTextExporter::Options::IndentMode::tab, false, false });
            for (const Node& top : std::as_const(topNodes))
                plainText.write(top, 0);
            return trimmingNewlines(plainText.builder().build()).toUtf8();
        },
        pasteboardType::string);

    pasteBoard.setDataProvider(
        [snapshot, topNodes]() -> std::optional<QByteArray> {
            // The first top node lends its title to the OPML document as a whole.
            OPMLExporter opml(topNodes.first().title, snapshot);
            opml.buildDocument(topNodes);
            return trimmingNewlines(opml.builder().build()).toUtf8();
        },
        opmlPasteboardType);
    return true;
}

bool KLDocument::cutNodesToPasteBoard(const QList<Node>& nodes)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("cutNodesToPasteBoard(nodes:)"));
    const bool copied = copyNodesToPasteBoard(nodes, Pasteboard::general());
    // Nodes leave the graph only after the copy succeeded; otherwise a failed cut would lose them.
    // This method sends no message to listeners itself.
    if (copied)
        m_project.graph.removeNodes(nodes);
    return copied;
}

}
