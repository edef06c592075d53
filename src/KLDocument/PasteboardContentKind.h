#pragma once

#include <QStringList>
#include <QtGlobal>

namespace kiteline {

// What a pasteboard may hold, each kind standing for the pasteboard types listed by pasteboardTypes.
enum class PasteboardContentKind : quint8 {
    none = 0,
    richText = 1,
    string = 2,
    nodes = 3,
    nodeStyle = 4,
    image = 5,
    url = 6,
    opml = 7,
};

// The types a board is asked for to find the kind: none for `none`; a node style is known by its
// style type alone.
QStringList pasteboardTypes(PasteboardContentKind kind);

}
