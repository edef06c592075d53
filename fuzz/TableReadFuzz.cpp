#include "Model/Project/KLProject+Loading.h"
#include "Model/Storage/Database.h"
#include "Platform/Storage/Sql.h"

#include "FuzzApplication.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// Any bytes read as a document database (in memory: no archive, no file) give a project whose
// values layout and drawing can use: finite centres and sizes, child lists naming present nodes,
// parent chains that end, a grid of a size a document can choose.

namespace {

[[noreturn]] void fail(const char* what, qint64 uid)
{
    fprintf(stderr, "%s (node %lld)\n", what, static_cast<long long>(uid));
    abort();
}

void checkProject(const kiteline::KLProject& project)
{
    const QSizeF grid = project.grid.size;
    if (!(grid.width() >= 8 && grid.width() <= 32 && grid.height() >= 8 && grid.height() <= 32))
        fail("grid size out of range", 0);
    const auto& nodes = project.graph.nodeBin();
    for (const kiteline::Node& node : nodes) {
        if (!std::isfinite(node.center.x()) || !std::isfinite(node.center.y()))
            fail("centre not finite", node.uid);
        if (!std::isfinite(node.size.width()) || !std::isfinite(node.size.height()) || node.size.width() < 0
            || node.size.height() < 0)
            fail("size not usable", node.uid);
        for (kiteline::NodeID child : node.childrenUIDs)
            if (!nodes.contains(child))
                fail("child list names a node that is not there", node.uid);
        // A parent chain never loops: it ends within as many steps as there are nodes.
        qsizetype steps = 0;
        std::optional<kiteline::NodeID> parent = node.parentUID;
        while (parent && nodes.contains(*parent)) {
            if (++steps > nodes.size())
                fail("parent chain loops", node.uid);
            parent = nodes.value(*parent).parentUID;
        }
    }
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    startFuzzApplication("TableReadFuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::shared_ptr<kiteline::SqlConnection> connection;
    try {
        connection = kiteline::SqlConnection::openBytes(bytes);
    } catch (const kiteline::SqlError&) {
        return 0;
    }
    // A fresh project as the document reader makes it; copied, since making the default theme
    // anew would cost more than most inputs.
    static const kiteline::KLProject fresh;
    kiteline::KLProject project = fresh;
    const QList<kiteline::ProjectLoadingProblem> problems
        = kiteline::loadProject(project, kiteline::Database(connection));
    (void)problems;
    checkProject(project);
    return 0;
}
