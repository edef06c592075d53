#include "Model/Project/KLProject+Loading.h"
#include "Model/Storage/Database.h"
#include "Platform/Storage/Sql.h"

#include "FuzzApplication.h"
#include "ProjectChecks.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any bytes read as a document database (in memory: no archive, no file) give a project that
// passes checkProject. SQLite reads each input's schema anew, so this target is slow; TableReadFuzz
// feeds rows into one database instead, and this one keeps the file's own damage (pages, schema
// text, odd tables) in reach.

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    startFuzzApplication("DatabaseFileFuzz");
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
    kitelinefuzz::checkProject(project);
    return 0;
}
