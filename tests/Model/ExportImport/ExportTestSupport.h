/*
 * Builds small graphs for export tests and reads exported files back through other programs, so a
 * test can compare the outline those programs see with the graph it wrote. One route runs pandoc
 * and flattens its JSON into tab-indented lines; the other has LibreOffice convert files to flat
 * OpenDocument XML and collects paragraphs with their list levels. Both return no value when the
 * program fails, which keeps a failed run apart from an empty outline. The macros at the end skip
 * a test when its program is not installed.
 */
#pragma once

#include "Model/Graph/Graph.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>
#include <optional>
#include <ostream>

namespace kiteline::exporttest {

// Parent and children are stored as given and not checked against each other. A caller has to
// state a link on both sides, in the parent's children and in the child's parent.
inline Node makeNode(NodeID uid, std::optional<NodeID> parent, const QString& title, QList<NodeID> children = {})
{
    Node node(uid, parent, NodeStyle());
    node.title = title;
    node.childrenUIDs = children;
    return node;
}

// root(1) with the children first(2) (which has the child grandchild(3)) and second(4).
inline Graph smallTree(const QString& root, const QString& first, const QString& grandchild, const QString& second)
{
    // Ids follow document order, 1 to 4, and each parent is inserted before its children.
    Graph graph;
    graph.insertNode(makeNode(1, std::nullopt, root, { 2, 4 }));
    graph.insertNode(makeNode(2, 1, first, { 3 }));
    graph.insertNode(makeNode(3, 2, grandchild));
    graph.insertNode(makeNode(4, 1, second));
    return graph;
}

// A chain of `levels` nodes, each the only child of the one before, titled by their depth.
inline Graph chain(int levels)
{
    QList<Node> nodes;
    nodes.reserve(levels);
    for (int i = 1; i <= levels; ++i) {
        // With three levels the ids are 1, 2, 3 and the titles "0", "1", "2". The first node has
        // no parent and the last has no children, so no link points outside the chain.
        nodes.append(makeNode(i, i > 1 ? std::optional<NodeID>(i - 1) : std::nullopt, QString::number(i - 1),
            i < levels ? QList<NodeID> { i + 1 } : QList<NodeID> {}));
    }
    Graph graph;
    graph.insertNodes(nodes);
    return graph;
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that cares
// about the difference must check for the file itself.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks for the program on the PATH without running it.
inline bool hasPandoc()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
}

namespace detail {

// Inline elements as text; styled spans are marked so a test can see bold and italic survive.
inline QString inlineText(const QJsonArray& inlines)
{
    // Pandoc writes an inline as an object with its type in "t" and its content in "c". Containers
    // are read by recursion, so bold inside italic comes out as "<i><b>x</b></i>". Types not
    // listed below add no text.
    QString text;
    for (const QJsonValue& value : inlines) {
        const QJsonObject item = value.toObject();
        const QString type = item.value(QStringLiteral("t")).toString();
        const QJsonValue content = item.value(QStringLiteral("c"));
        if (type == u"Str")
            text += content.toString();
        else if (type == u"Space" || type == u"SoftBreak" || type == u"LineBreak")
            text += u' ';
        else if (type == u"Strong")
            text += QStringLiteral("<b>") + inlineText(content.toArray()) + QStringLiteral("</b>");
        else if (type == u"Emph")
            text += QStringLiteral("<i>") + inlineText(content.toArray()) + QStringLiteral("</i>");
        else if (type == u"Underline" || type == u"Strikeout")
            text += inlineText(content.toArray());
        else if (type == u"Quoted") {
            // The content of Quoted is a pair, the quote type and then the inlines. The text gets
            // straight quotes whatever marks the file used.
            const bool single = content.toArray().at(0).toObject().value(QStringLiteral("t")).toString() == u"SingleQuote";
            const QChar quote = single ? u'\'' : u'"';
            text += quote + inlineText(content.toArray().at(1).toArray()) + quote;
        }
        else if (type == u"Span")
            text += inlineText(content.toArray().at(1).toArray());
    }
    return text;
}

// Headers give their own level; list items one level below their list.
inline void outlineLines(const QJsonArray& blocks, int depth, QStringList& lines)
{
    for (const QJsonValue& value : blocks) {
        const QJsonObject block = value.toObject();
        const QString type = block.value(QStringLiteral("t")).toString();
        const QJsonValue content = block.value(QStringLiteral("c"));
        // Header content is level, attributes, inlines. Level 1 gives no tab and level 3 gives
        // two. The level does not carry over to the blocks that follow, which keep the depth
        // passed in.
        if (type == u"Header") {
            const QJsonArray header = content.toArray();
            lines.append(QString(header.at(0).toInt() - 1, u'\t') + inlineText(header.at(2).toArray()));
        } else if (type == u"Para" || type == u"Plain") {
            // Blank paragraphs are dropped. The depth is -1 outside lists, so it is raised to 0
            // and such text stands at the margin.
            const QString text = inlineText(content.toArray());
            if (!text.trimmed().isEmpty())
                lines.append(QString(std::max(depth, 0), u'\t') + text);
        } else if (type == u"BulletList") {
            // Each item is itself a list of blocks. Starting from -1, items of an outer list land
            // at depth 0 and those of a list inside an item at 1.
            for (const QJsonValue& item : content.toArray())
                outlineLines(item.toArray(), depth + 1, lines);
        } else if (type == u"Div") {
            // A Div holds attributes and then blocks. It only groups them, so the depth stays the
            // same.
            outlineLines(content.toArray().at(1).toArray(), depth, lines);
        }
    }
}

}

// What pandoc reads from the file, as one line per heading or list item, a tab per level. None
// when pandoc fails.
inline std::optional<QStringList> pandocOutline(const QString& path, const QString& format)
{
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"), { QStringLiteral("-f"), format, QStringLiteral("-t"), QStringLiteral("json"), path });
    // A program that never started also fails the wait, so it ends here too. The limit is one
    // minute.
    if (!pandoc.waitForFinished(60000) || pandoc.exitStatus() != QProcess::NormalExit || pandoc.exitCode() != 0)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(pandoc.readAllStandardOutput());
    QStringList lines;
    // Starts at -1 so that the outermost list comes out without a tab.
    detail::outlineLines(document.object().value(QStringLiteral("blocks")).toArray(), -1, lines);
    return lines;
}

}

namespace kiteline::exporttest {

// Looks for soffice on the PATH, the same command that libreOfficeOutlines starts.
inline bool hasLibreOffice()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// One paragraph as a reader sees it: its list level (0 for the outermost list, -1 outside every
// list) and its text, line breaks as "\n" and tabs as "\t".
struct OutlineEntry {
    int level = 0;
    QString text;
    friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};

// Lets gtest print an entry in a failed comparison as level and text, such as "1:Tent". It must
// stay in the namespace of OutlineEntry for gtest to find it.
inline std::ostream& operator<<(std::ostream& out, const OutlineEntry& entry)
{
    return out << entry.level << ":" << entry.text.toStdString();
}

namespace detail {

// The paragraphs of a flat OpenDocument text, each at the depth of the lists around it.
inline QList<OutlineEntry> flatOpenDocumentOutline(const QByteArray& xml)
{
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    QXmlStreamReader reader(xml);
    QList<OutlineEntry> entries;
    // Text counts only inside the office:text element, which leaves out the styles and metadata
    // that a flat file carries beside it.
    bool inBody = false;
    // The three counters track open elements: lists around the current point, paragraphs, and
    // elements within a part being skipped. Start and end branches test in the same order, so each
    // end undoes what its start did.
    int lists = 0;
    int paragraphs = 0;
    int skipped = 0;
    QString paragraph;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.namespaceUri() == office && reader.name() == u"text")
                inBody = true;
            if (!inBody || reader.namespaceUri() != text)
                continue;
            // List labels and notes are not paragraph text. Once inside one, each further text
            // element raises the count, so skipping ends only at the matching end tag.
            if (skipped > 0 || reader.name() == u"number" || reader.name() == u"note")
                ++skipped;
            else if (reader.name() == u"list")
                ++lists;
            else if (reader.name() == u"p" || reader.name() == u"h")
                ++paragraphs;
            else if (paragraphs > 0 && reader.name() == u"line-break")
                paragraph += u'\n';
            else if (paragraphs > 0 && reader.name() == u"tab")
                paragraph += u'\t';
            else if (paragraphs > 0 && reader.name() == u"s")
                paragraph += QString(std::max(1, reader.attributes().value(text, QStringLiteral("c")).toInt()), u' ');
        } else if (reader.isEndElement()) {
            if (reader.namespaceUri() == office && reader.name() == u"text")
                inBody = false;
            if (!inBody || reader.namespaceUri() != text)
                continue;
            if (skipped > 0)
                --skipped;
            else if (reader.name() == u"list")
                --lists;
            else if ((reader.name() == u"p" || reader.name() == u"h") && --paragraphs == 0) {
                if (!paragraph.trimmed().isEmpty())
                    entries.append({ lists - 1, paragraph });
                paragraph.clear();
            }
        } else if (reader.isCharacters() && inBody && paragraphs > 0 && skipped == 0) {
            paragraph += reader.text();
        }
    }
    return entries;
}

}

// What LibreOffice reads from each file (their base names differ), converted in one run with a
// profile of its own inside `workFolder` (instances that share a profile wait for each other).
// None when the conversion fails.
inline std::optional<QList<QList<OutlineEntry>>> libreOfficeOutlines(const QStringList& paths, const QString& workFolder)
{
    const QString out = workFolder + QStringLiteral("/converted");
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"),
        QStringList { QStringLiteral("-env:UserInstallation=file://") + workFolder + QStringLiteral("/profile"),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"),
            QStringLiteral("--outdir"), out }
            + paths);
    // The limit of three minutes covers all files together.
    if (!soffice.waitForFinished(180000) || soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0)
        return std::nullopt;
    QList<QList<OutlineEntry>> outlines;
    for (const QString& path : paths) {
        // The output name keeps all but the last suffix: "a.b.docx" becomes "a.b.fodt". Two inputs
        // with the same base name would share one output file.
        QFile file(out + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".fodt"));
        // A missing output fails the whole call even after a normal exit, so the result has one
        // outline per path, in the same order.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        outlines.append(detail::flatOpenDocumentOutline(file.readAll()));
    }
    return outlines;
}

}

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; in a helper function it would leave only the helper. The test file must include
// gtest itself, since this header does not.
#define KITELINE_REQUIRE_LIBREOFFICE()                                                                                 \
    do {                                                                                                               \
        if (!kiteline::exporttest::hasLibreOffice())                                                                   \
            GTEST_SKIP() << "LibreOffice (soffice) is not installed here; scripts/deps installs "                      \
                            "libreoffice-writer-nogui as a test tool";                                                 \
    } while (false)

// Belongs at the start of a test that calls pandocOutline, for the same reason as the macro above.
#define KITELINE_REQUIRE_PANDOC()                                                                                      \
    do {                                                                                                               \
        if (!kiteline::exporttest::hasPandoc())                                                                        \
            GTEST_SKIP() << "pandoc is not installed here; scripts/deps installs it as a test tool";                   \
    } while (false)
