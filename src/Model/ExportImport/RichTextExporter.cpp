/*
 * Writes the map as list paragraphs with attributes and encodes the result as RTF or as a Word
 * document. Both exports run writeMap, which sends each root through write; write walks the
 * subtree and appends one paragraph per node to m_builder. The lists in m_textLists and m_nestings
 * are created as depths are first met and then reused, so paragraphs of equal depth belong to the
 * same list.
 */
#include "Model/ExportImport/RichTextExporter.h"

#include "Model/ExportImport/ExportFile.h"
#include "Model/ExportImport/OutlineOrder.h"
#include "Model/Graph/NodeAttributedText.h"
#include "Platform/Coding/DocxWriter.h"
#include "Platform/Coding/RtfWriter.h"
#include "Platform/Runtime/MessageError.h"

#include <QFileInfo>

namespace kiteline {

namespace {

constexpr double indentPerDepth = 20;

// "\r\n", "\r", "\n" and U+2029 would each end the paragraph early.
QString withLineSeparators(const QString& title)
{
    QString text = title;
    // Pairs go first: the loop below works character by character and would turn one "\r\n" into
    // two separators.
    text.replace(QStringLiteral("\r\n"), QString(QChar(0x2028)));
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar(0x2029))
            c = QChar(0x2028);
    }
    return text;
}

}

RichTextExporter::RichTextExporter(const Graph& graph)
    : m_graph(graph)
{
}

TextFont RichTextExporter::defaultFont()
{
    return *NodeAttributedText().textAttributes().font;
}

// The reference points into m_nestings, which a later call may grow, so take a copy before asking
// for another depth, as write does.
const TextListNesting& RichTextExporter::nestingForDepth(int depth)
{
    // The walk reaches a depth only after the one above it, so the lists come in depth order.
    while (m_textLists.size() <= depth) {
        auto list = std::make_shared<TextList>();
        list->markerFormat = TextList::MarkerFormat::disc;
        list->startingItemNumber = 1;
        // Each nesting extends the one before it, so entry 2 holds the lists of depths 0, 1 and 2.
        // This has to run before the move below empties the list pointer.
        m_nestings.append(m_nestings.isEmpty() ? TextListNesting().nested(list) : m_nestings.last().nested(list));
        m_textLists.append(std::move(list));
    }
    return m_nestings.at(depth);
}

void RichTextExporter::write(const Node& node, int depth, int itemNumber)
{
    walkOutline(m_graph, node, depth, itemNumber, [&](const Node& each, int eachDepth, int eachItemNumber) {
        ParagraphStyle style;
        style.textLists = nestingForDepth(eachDepth);
        // Depth 0 starts at the margin and depth 2 at 40. Both indents are equal, so wrapped lines
        // align with the first.
        style.firstLineHeadIndent = style.headIndent = indentPerDepth * eachDepth;

        QString text = QStringLiteral("\t");
        text.append(style.textLists.innermost()->markerForItemNumber(eachItemNumber));
        text.append(u'\t');
        text.append(withLineSeparators(each.title));
        text.append(u'\n');

        TextAttributes attributes;
        if (!each.title.isEmpty())
            attributes = each.attributedTitle().textAttributes();
        // Set after the title's attributes are assigned, since that assignment replaces the whole
        // object and would drop the list and the indents.
        attributes.paragraphStyle = style;
        if (!m_options.keepColors)
            attributes.foregroundColor.reset();
        m_builder.append(text, attributes);
    });
}

AttributedText RichTextExporter::writeMap()
{
    int itemNumber = 1;
    // Roots count as items of one list: the second root gets number 2, while children start again
    // from 1.
    for (const Node& root : outlineRoots(m_graph))
        write(root, 0, itemNumber++);
    return m_builder.build();
}

void RichTextExporter::exportTo(const QString& path)
{
    // Only the part after the last dot counts, so "map.docx.rtf" is written as RTF.
    const QString extension = QFileInfo(path).suffix();
    if (extension.contains(QStringLiteral("docx"))) {
        writeExportData(path, docxData(writeMap(), defaultFont()));
    } else if (extension.contains(QStringLiteral("rtf"))) {
        const std::optional<QByteArray> rtf = exportData();
        if (!rtf)
            throw MessageError(QStringLiteral("failed to create rtf"));
        writeExportData(path, *rtf);
    }
}

std::optional<QByteArray> RichTextExporter::exportData()
{
    QByteArray rtf = rtfData(writeMap(), defaultFont());
    // Empty output stands for failure here; exportTo turns the missing value into a MessageError
    // before it writes to the path.
    if (rtf.isEmpty())
        return std::nullopt;
    return rtf;
}

}
