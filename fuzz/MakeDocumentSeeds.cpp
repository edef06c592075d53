/*
 * Builds a small map in memory, saves it through the real document writer and derives the seeds
 * from that one archive. The archive is unpacked and its database repacked in place; this database
 * is then copied out, copied again and stripped, and zipped up with its folder. The order matters,
 * since each seed takes the database as the step before left it. The finished archive is read back
 * at the end, and a failed step ends the program with a nonzero code.
 */
#include "KLDocument/KLDocument.h"
#include "Model/Graph/Node.h"
#include "Platform/Document/Document.h"
#include "Platform/Storage/TemporaryFolder.h"
#include "Platform/Storage/Zip.h"
#include "Themes/BuiltInThemes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

// Writes the document reader's seeds into the folder given: a real saved map, its database on
// small pages, that database in a deflated archive, and the database without its theme (most of its
// bytes), so that mutations reach the node tables more often.
//   build/fuzz/MakeDocumentSeeds fuzz/corpus/document

namespace {

// The uids tie the tree together: the root lists 2 and 3 as children, and both name 1 as their
// parent. The check at the end of main counts on these three nodes.
kiteline::KLProject seedProject()
{
    using namespace kiteline;
    KLProject project;
    project.title = QStringLiteral("Seed ✓");
    project.author = QStringLiteral("Fuzz");
    project.notes = QStringLiteral("notes");
    project.projectStyle = omahaTheme();

    Node root(1, std::nullopt, NodeStyle {});
    root.childrenUIDs = { 2, 3 };
    root.title = QStringLiteral("Root");
    root.url = QStringLiteral("https://example.org/");
    root.note = QStringLiteral("a note");
    root.size = QSizeF(120, 40);
    // Twelve pixels are enough to fill the picture's place in the file and keep the seed small.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(QColor(10, 120, 200));
    root.setImage(picture);

    Node left(2, 1, NodeStyle {});
    left.title = QStringLiteral("Left");
    left.center = QPointF(-150, 0);
    left.size = QSizeF(80, 30);
    left.updateAffinities(root);

    Node right(3, 1, NodeStyle {});
    right.title = QStringLiteral("Right");
    right.center = QPointF(150, 20);
    right.size = QSizeF(80, 30);
    right.isFolded = true;
    right.updateAffinities(root);

    // The braced list copies the nodes, so they must be complete before this call.
    project.graph.insertNodes({ root, left, right });
    project.selectedNodeUIDs = { 2 };
    return project;
}

// Opens and closes its own connection, so the file is free to be copied or zipped afterwards.
bool exec(const QString& file, const char* statements)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite gives a handle even when opening fails, and the message must be read from it before
    // it is closed.
    if (!ok)
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

}

int main(int argc, char** argv)
{
    // Set before the application is made, because that is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: MakeDocumentSeeds FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const QString type = QString::fromLatin1(kiteline::KLDocument::nativeType);

    const QTemporaryDir work;
    const QString saved = QDir(work.path()).filePath(QStringLiteral("saved.kiteline"));
    kiteline::KLDocument document;
    document.setProject(seedProject());
    kiteline::DocumentError error;
    if (!document.writeToUrl(saved, type, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error.description));
        return 1;
    }

    // The saved archive's database, packed onto 512-byte pages.
    const kiteline::TemporaryFolder extracted;
    if (!kiteline::unzipFile(saved, extracted.path()).succeeded())
        return 1;
    const QString database = extracted.filePath(QStringLiteral("database.sqlite"));
    // A new page size takes effect only when VACUUM rebuilds the file, and not in WAL mode, so the
    // journal mode is set first.
    if (!exec(database, "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;"))
        return 1;
    // QFile::copy does not overwrite, so a seed from an earlier run has to go first.
    QFile::remove(out.filePath(QStringLiteral("database.sqlite")));
    if (!QFile::copy(database, out.filePath(QStringLiteral("database.sqlite"))))
        return 1;

    const QString nodes = out.filePath(QStringLiteral("nodes.sqlite"));
    QFile::remove(nodes);
    // The rows are deleted from the copy, which leaves the first seed whole. Without the VACUUM
    // the freed pages would stay in the file.
    if (!QFile::copy(database, nodes) || !exec(nodes, "DELETE FROM project_style; VACUUM;"))
        return 1;

    const QString archive = out.filePath(QStringLiteral("document.kiteline"));
    QFile::remove(archive);
    if (!kiteline::zipFolder(extracted.path(), archive, 9))
        return 1;

    // The same map as the application saves it, to check the seeds read like it.
    kiteline::KLDocument reread;
    // The archive holds the same database as the first seed, so this read also shows that the
    // repacked pages still load.
    if (!reread.readFromUrl(archive, type, &error) || reread.project().graph.allNodes().size() != 3) {
        fprintf(stderr, "the seed does not read back: %s\n", qPrintable(error.description));
        return 1;
    }
    return 0;
}
