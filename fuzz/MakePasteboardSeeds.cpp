/*
 * Builds a small node graph in memory, gives it to a document and lets the document's own copy
 * code fill a named pasteboard. Each seed file is whatever bytes that copy leaves under
 * nodesPasteboardType, so no list is encoded by hand here. One board serves all the seeds in turn,
 * and each is saved before the next copy.
 */
#include "KLDocument/KLDocument.h"
#include "KLDocument/PasteboardTypes.h"
#include "Model/Graph/Node.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Themes/BuiltInThemes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

// Writes the pasteboard node-list reader's seeds into the folder given: the lists a document
// copies for one node, for a tree with a picture, and for two trees.
//   build/fuzz/MakePasteboardSeeds fuzz/corpus/pasteboard-nodes

int main(int argc, char** argv)
{
    using namespace kiteline;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The platform plugin is chosen while QGuiApplication is constructed, so this has to come
    // first. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());

    KLProject project;
    project.projectStyle = omahaTheme();
    // Links are set by hand at both ends: a child's second argument must match the parent's
    // childrenUIDs. Here 1 holds 2 and 3, 2 holds 4, and 5 stands alone as a second root.
    Node root(1, std::nullopt, project.levelStyle(NodeType::root));
    root.title = QStringLiteral("Root ✓");
    root.childrenUIDs = { 2, 3 };
    root.size = QSizeF(120, 40);
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(QColor(10, 120, 200));
    root.setImage(picture);
    Node left(2, 1, project.levelStyle(NodeType::main));
    left.title = QStringLiteral("Left");
    left.center = QPointF(-150, 0);
    left.childrenUIDs = { 4 };
    Node right(3, 1, project.levelStyle(NodeType::main));
    right.title = QStringLiteral("Right");
    right.center = QPointF(150, 0);
    right.layoutOptions = LayoutOptions {};
    Node leaf(4, 2, project.levelStyle(NodeType::sub));
    leaf.title = QStringLiteral("Leaf");
    leaf.note = QStringLiteral("a note");
    Node other(5, std::nullopt, project.levelStyle(NodeType::root));
    other.title = QStringLiteral("Other");
    project.graph.insertNodes({ root, left, right, leaf, other });

    KLDocument document;
    document.setProject(project);
    NamedPasteboard board(QStringLiteral("seeds"));
    const QList<QPair<const char*, QList<Node>>> seeds = {
        { "leaf.plist", { leaf } },
        { "tree.plist", { root } },
        { "two-trees.plist", { left, other } },
    };
    for (const auto& seed : seeds) {
        if (!document.copyNodesToPasteBoard(seed.second, board))
            return 1;
        QFile file(folder.filePath(QString::fromLatin1(seed.first)));
        // WriteOnly empties an existing file, so a rerun replaces old seeds. The dereference
        // relies on the copy above having put this type on the board.
        if (!file.open(QIODevice::WriteOnly) || file.write(*board.dataForType(nodesPasteboardType)) < 0)
            return 1;
    }
    return 0;
}
