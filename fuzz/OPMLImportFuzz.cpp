#include "KLDocument/KLDocument.h"
#include "Model/ExportImport/Importer/OPMLImporter.h"

#include "FuzzApplication.h"

#include <QByteArray>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes read as OPML give a forest: ids 0 to n - 1 in document order, every parent read
// before its children and naming each of them once. Small forests are then inserted into a
// document, which must hold exactly their nodes afterwards.

namespace {

[[noreturn]] void fail(const char* what, qint64 uid)
{
    fprintf(stderr, "%s (node %lld)\n", what, static_cast<long long>(uid));
    abort();
}

constexpr qsizetype largestInsertedForest = 2000;

}

// The font library fills its caches on the first measured title and keeps them: that happens
// here, before the first input, so no input is blamed for it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startFuzzApplication("OPMLImportFuzz");
    kiteline::OPMLImporter importer;
    importer.parse("<opml><body><outline text=\"Warm up\"><outline text=\"fonts\"/></outline></body></opml>");
    kiteline::KLDocument document;
    document.setIsInEditingSession(true);
    document.insertImportedNodeTrees(importer.importedNodes(), QPointF(0, 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiteline::OPMLImporter importer;
    importer.parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    const QList<kiteline::Node> forest = importer.importedNodes();
    if (importer.nodeID() != forest.size())
        fail("the next id is not the node count", importer.nodeID());
    QSet<kiteline::NodeID> listed;
    for (qsizetype i = 0; i < forest.size(); ++i) {
        const kiteline::Node& node = forest.at(i);
        if (node.uid != i)
            fail("ids are not 0 to n - 1", node.uid);
        if (node.parentUID) {
            if (*node.parentUID >= node.uid || *node.parentUID < 0)
                fail("a parent does not come first", node.uid);
            if (!forest.at(*node.parentUID).childrenUIDs.contains(node.uid))
                fail("a parent does not list its child", node.uid);
        }
        for (const kiteline::NodeID child : node.childrenUIDs) {
            if (child <= node.uid || child >= forest.size() || forest.at(child).parentUID != node.uid)
                fail("a child is not the node's own", node.uid);
            if (listed.contains(child))
                fail("a child is listed twice", child);
            listed.insert(child);
        }
    }

    if (forest.size() <= largestInsertedForest) {
        kiteline::KLDocument document;
        document.setIsInEditingSession(true);
        const QList<kiteline::Node> inserted = document.insertImportedNodeTrees(forest, QPointF(0, 0));
        if (document.project().graph.nodeBin().size() != forest.size())
            fail("the document does not hold the forest", forest.size());
        if (!forest.isEmpty() && inserted.isEmpty())
            fail("nothing was inserted", 0);
    }
    return 0;
}
