#include "KLDocument/KLDocument.h"
#include "KLDocument/PasteboardTypes.h"
#include "Model/Foundation/Settings.h"
#include "Model/Graph/PasteboardNodeList.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/Runtime/MessageError.h"

#include "FuzzApplication.h"

#include <QHash>
#include <QSet>

#include <cstddef>
#include <cstdint>

// Any bytes on the board either read as a node list a copy could have written (each id once,
// links only between nodes of the list) or are refused with a DecodingError (or the style's
// MessageError); a list that reads pastes into a document as that many new nodes.

namespace {

void checkList(const QList<kiteline::Node>& nodes)
{
    QSet<kiteline::NodeID> ids;
    for (const kiteline::Node& node : nodes) {
        if (ids.contains(node.uid))
            __builtin_trap();
        ids.insert(node.uid);
    }
    for (const kiteline::Node& node : nodes) {
        if (node.parentUID && (!ids.contains(*node.parentUID) || *node.parentUID == node.uid))
            __builtin_trap();
        for (kiteline::NodeID child : node.childrenUIDs) {
            if (!ids.contains(child) || child == node.uid)
                __builtin_trap();
        }
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startFuzzApplication("PasteboardNodeListFuzz");
    // The physics pass is the resolver's own concern; here it would only slow every paste down.
    static kiteline::ScopedSettings settings;
    settings.settings().registerDefaults(kiteline::defaultSettings());
    settings.settings().setBool(kiteline::settingsKey::isCollisionDetectionEnabled, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiteline;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<Node> nodes;
    try {
        nodes = readPasteboardNodeList(bytes);
    } catch (const DecodingError&) {
        return 0;
    } catch (const MessageError&) {
        return 0;
    }
    checkList(nodes);

    NamedPasteboard board(QStringLiteral("fuzz"));
    board.setData(bytes, nodesPasteboardType);
    KLDocument document;
    document.beginEditingSession(QStringLiteral("Paste"));
    const std::optional<QList<Node>> pasted = document.pasteNodesFromPasteBoard(QPointF(10, 20), false, board);
    if (pasted) {
        if (pasted->size() != nodes.size() || document.project().graph.allNodes().size() != nodes.size())
            __builtin_trap();
        checkList(*pasted);
    } else if (!nodes.isEmpty() && !document.project().graph.allNodes().isEmpty()) {
        __builtin_trap(); // a refused paste changes nothing
    }
    document.cancelEditingSession();
    return 0;
}
