#include "KLDocument/KLDocument.h"

#include "KLDocument/PasteboardTypes.h"
#include "Model/ExportImport/Importer/OPMLImporter.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Coding/ImageDecoding.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/RtfReader.h"
#include "Platform/Runtime/Log.h"

// Every message of the paste names the paste.
#define KL_PASTE_LOG(message) KL_LOG("pasteFromPasteBoard(pasteLocation:keepOriginalStyle:)", QStringLiteral(message))

namespace kiteline {

namespace {

// The board's data in a type that holds text; logged when it has none.
std::optional<QByteArray> stringData(const Pasteboard& board, const QString& type)
{
    std::optional<QByteArray> data = board.dataForType(type);
    if (!data)
        KL_PASTE_LOG("can't get string data from pboard");
    return data;
}

// The board's picture, PNG before TIFF, decoded within the bounds of pictures from outside and
// fitted as a node stores it. Logs when the board has neither kind of data; none, quietly, when
// the data is no picture or one too thin to keep a side once fitted.
std::optional<QImage> boardImage(const Pasteboard& board)
{
    std::optional<QByteArray> data = board.dataForType(pasteboardType::png);
    if (!data || data->isEmpty())
        data = board.dataForType(pasteboardType::tiff);
    if (!data || data->isEmpty()) {
        KL_PASTE_LOG("can't get image data from pboard");
        return std::nullopt;
    }
    std::optional<QImage> image = decodeImage(*data, QSize(int(Node::maximumImageSide), int(Node::maximumImageSide)));
    if (!image)
        return std::nullopt;
    Node probe;
    probe.setImage(image);
    if (!probe.image())
        return std::nullopt;
    return image;
}

}

std::optional<QList<Node>> KLDocument::pasteFromPasteBoard(QPointF pasteLocation, bool keepOriginalStyle)
{
    warnIfOutsideEditingSession(
        __FILE__, __LINE__, QStringLiteral("pasteFromPasteBoard(pasteLocation:keepOriginalStyle:)"));
    if (!canPasteFromPasteboard())
        return std::nullopt;
    Pasteboard& board = Pasteboard::general();
    auto has = [&board](PasteboardContentKind kind) { return pasteboard(board, kind); };
    auto selection = [this] { return m_project.graph.nodes(m_project.selectedNodeUIDs); };
    auto selectFirst = [this](const QList<Node>& nodes) {
        m_project.selectNodes({ nodes.first() });
        notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
    };
    // Steps that change the selected nodes' contents end alike.
    auto finishSelectionChange = [&](const QList<Node>& changed) {
        updateNodes(changed, ProjectUpdateOperation::nodeUpdateTitle, false);
        autoLayoutWholeNodeTrees(changed, true);
        resolveCollisions();
        if (!changed.isEmpty())
            selectFirst(changed);
        return refreshedNodes(changed, m_project.graph.nodeBin());
    };
    // And so do the steps that insert imported trees.
    auto finishInsertion = [&](const QList<Node>& inserted) {
        if (!inserted.isEmpty())
            selectFirst(inserted);
        autoLayoutWholeNodeTrees(inserted, true);
        resolveCollisions();
        return refreshedNodes(inserted, m_project.graph.nodeBin());
    };
    auto retitled = [&](const QString& title) {
        QList<Node> changed;
        for (Node node : selection()) {
            node.title = title;
            changed.append(autosize(node));
        }
        return changed;
    };

    // Nodes copied from a map.
    if (has(PasteboardContentKind::nodes)) {
        if (const std::optional<QList<Node>> pasted
            = pasteNodesFromPasteBoard(pasteLocation, keepOriginalStyle, board)) {
            selectFirst(*pasted);
            return refreshedNodes(*pasted, m_project.graph.nodeBin());
        }
    }

    // A link goes into the selected nodes, and the paste goes on. When nothing else applies the
    // nodes given the link are the paste, so the link is kept.
    std::optional<QList<Node>> linked;
    if (has(PasteboardContentKind::url)) {
        const std::optional<QByteArray> data = board.dataForType(pasteboardType::url);
        if (!data)
            return std::nullopt;
        if (const std::optional<QString> link = utf8Text(*data)) {
            QList<Node> nodes = selection();
            for (Node& node : nodes)
                node.url = *link;
            updateNodes(nodes, ProjectUpdateOperation::nodeUpdateTitle, false);
            if (!nodes.isEmpty())
                linked = refreshedNodes(nodes, m_project.graph.nodeBin());
        }
    }

    // A picture, text or rich text goes into the selected nodes.
    if (has(PasteboardContentKind::image) && !selection().isEmpty()) {
        const std::optional<QImage> image = boardImage(board);
        if (!image)
            return std::nullopt;
        QList<Node> changed;
        for (Node node : selection()) {
            node.setImage(image);
            changed.append(autosize(node));
        }
        return finishSelectionChange(changed);
    }
    if (has(PasteboardContentKind::string) && !selection().isEmpty()) {
        const std::optional<QByteArray> data = stringData(board, pasteboardType::string);
        const std::optional<QString> text = data ? utf8Text(*data) : std::nullopt;
        if (!text)
            return std::nullopt;
        return finishSelectionChange(retitled(*text));
    }
    if (has(PasteboardContentKind::richText) && !selection().isEmpty()) {
        const std::optional<QByteArray> data = board.dataForType(pasteboardType::rtf);
        if (!data) {
            KL_PASTE_LOG("can't get rtf data from pboard");
            return std::nullopt;
        }
        const std::optional<QString> text = rtfPlainText(*data);
        if (!text)
            return std::nullopt;
        return finishSelectionChange(retitled(*text));
    }

    // With nothing selected, a picture becomes a node of its own, titled by the text beside it.
    if (has(PasteboardContentKind::image)) {
        const std::optional<QImage> image = boardImage(board);
        if (!image)
            return std::nullopt;
        QString title = QStringLiteral("Image");
        if (has(PasteboardContentKind::string)) {
            const std::optional<QByteArray> data = stringData(board, pasteboardType::string);
            if (!data)
                return std::nullopt;
            if (const std::optional<QString> text = utf8Text(*data))
                title = *text;
        }
        const Node node = pasteImage(title, *image, pasteLocation);
        selectFirst({ node });
        return refreshedNodes({ node }, m_project.graph.nodeBin());
    }

    // An OPML outline, under its own type or as text that holds one, becomes new trees.
    const bool hasOPML = has(PasteboardContentKind::opml);
    bool takesOPML = hasOPML;
    if (!hasOPML && has(PasteboardContentKind::string)) {
        if (const std::optional<QByteArray> data = board.dataForType(pasteboardType::string)) {
            const std::optional<QString> text = utf8Text(*data);
            takesOPML = text && text->contains(QStringLiteral("<opml"));
        }
    }
    if (takesOPML && selection().isEmpty()) {
        const std::optional<QByteArray> data
            = stringData(board, hasOPML ? QString(opmlPasteboardType) : QString(pasteboardType::string));
        if (!data)
            return std::nullopt;
        // Whatever the importer read before a parse error is pasted.
        OPMLImporter importer;
        if (!importer.parse(*data))
            KL_LOG("pasteFromPasteBoard(pasteLocation:keepOriginalStyle:)", importer.incompleteReadWarning());
        return finishInsertion(insertImportedNodeTrees(importer.importedNodes(), pasteLocation));
    }

    // Indented text becomes new trees.
    if (!has(PasteboardContentKind::string) || !selection().isEmpty())
        return linked;
    const std::optional<QByteArray> data = stringData(board, pasteboardType::string);
    const std::optional<QString> text = data ? utf8Text(*data) : std::nullopt;
    if (!text)
        return std::nullopt;
    return finishInsertion(insertImportedNodeTrees(PlainTextImporter().nodes(*text), pasteLocation));
}

Node KLDocument::pasteImage(const QString& title, const QImage& image, QPointF location)
{
    Node node = createRootNode(title, location, true);
    node.setImage(image);
    node = autosize(node);
    updateNodes({ node }, ProjectUpdateOperation::nodeResize, false);
    resolveCollisions();
    return m_project.graph.node(node.uid).value_or(node);
}

}
