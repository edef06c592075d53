#pragma once

#include "Model/Graph/Node.h"

#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace kiteline {

// Turns an indented outline of plain text into an imported forest: one node per non-blank line,
// its indentation deciding its parent, a leading bullet dropped. The forest is a flat list in
// pre-order (the trees in text order, each node before its children) whose ids come fresh from
// the node-id counter in list order; only structure, titles and the import style are set.
//
// Lines are split at every newline character (CR LF gives an empty line between), and a line's
// characters are its user-perceived characters: a tab, blank or bullet followed by a combining
// mark is no tab, blank or bullet. The parse keeps its own stack and touches each line once, so
// any depth and any length of outline reads in one linear pass.
//
// The importer touches no project or document and notifies nobody.
class PlainTextImporter {
public:
    // What a line separator (U+2028) is: a line end like any other newline, or, for text reduced
    // from a rich-text document, a manual line break inside its paragraph, which stays in the
    // title as "\n" (the character the title editor stores).
    enum class LineSeparators { endLines, breakTitles };

    // The forest; empty when the text is empty after bullet removal. Advances the node-id counter
    // once per node. Never fails.
    QList<Node> nodes(const QString& text, LineSeparators lineSeparators = LineSeparators::endLines) const;
    // The forest nodes() gives for the UTF-8 text the device reads to its end, less an initial
    // byte-order mark, with every line separator ending a line. None when the bytes are not UTF-8
    // or the device fails (its error tells which); then the node-id counter has not moved. The
    // device is read in pieces and only what follows each line's indentation is decoded, as deep
    // outlines are mostly indentation.
    std::optional<QList<Node>> nodesFromUtf8(QIODevice& device) const;

    // The level a line's indentation gives: the number of leading tabs, else of leading blanks,
    // else 1 for a leading hyphen-minus, else 0.
    static int indentLevel(const QString& line);
    // The line with its first non-whitespace character removed when that is one of the seven
    // bullets (• - * ‣ ◦ ⁃ ∙); otherwise the line unchanged.
    static QString cleanedTitle(const QString& line);

    // The style both importers give every node they make; the insertion of an imported forest
    // takes only titles, notes and structure, so it never reaches a document.
    static NodeStyle importStyle();
};

}
