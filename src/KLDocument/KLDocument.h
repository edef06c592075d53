#pragma once

#include "KLDocument/ImageExportOptions.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "KLDocument/KLEditorWindowController.h"
#include "KLDocument/MapRenderer.h"
#include "KLDocument/PasteboardContentKind.h"
#include "KLDocument/ProjectUpdateOperation.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/ExportImport/MarkdownExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Model/Graph/Grid.h"
#include "Model/Graph/Node.h"
#include "Model/Layout/GraphLayouter.h"
#include "Model/Layout/LayoutOptions.h"
#include "Model/Project/KLProject.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Model/Storage/ProjectLoadingProblem.h"
#include "Platform/Document/Document.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Values/Color.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace kiteline {

class PendingPictureDecoder;

// The document of one mind map. It owns the project by value and runs every change of it inside an
// editing session: opening one keeps a copy of the whole project, a commit makes the session one undo
// step that swaps that copy back in, a cancel puts it back at once. Listeners hear of every change
// on a later turn of the main loop.
//
// Its operations are members, defined by concern in KLDocument+<Concern>.cpp; they are the only
// writers of the project, so views and controllers read it and change it through them.
class KLDocument : public Document
{
    Q_OBJECT
public:
    static constexpr const char* nativeType = "io.orvane.kiteline.mindmap";
    // Guards the listener table; the label is kept letter for letter, missing "e" included.
    static constexpr const char* eventListenerManagementQueueLabel = "project.eventqueu";

    // The plain initialiser: the initial project, before a read fills it.
    explicit KLDocument(QObject* parent = nullptr);
    ~KLDocument() override;

    // A new untitled document: the plain initialiser, then the new-document defaults. The type is not used.
    static KLDocument* initWithType(const QString& typeName, QObject* parent = nullptr);
    // The theme, grid type and grid size of the user's settings, laid over the project. No session,
    // no undo step, no message.
    void applyDefaultsToNewProject();

    // ---- Fields.
    const KLProject& project() const { return m_project; }
    // Replaces the whole project without a session, an undo step or a message: for a read, or a
    // document built in one go.
    void setProject(const KLProject& project) { m_project = project; }
    // Replaces the selection with the ids of `nodes`, in their order. No session, no message:
    // telling the listeners is the caller's task.
    void selectNodes(const QList<Node>& nodes) { m_project.selectNodes(nodes); }
    // The same with the ids themselves, for selections too large to copy every record of.
    void selectNodeUIDs(const QList<NodeID>& uids) { m_project.selectedNodeUIDs = uids; }

    KLEditorWindowController* editorWindowController() const { return m_editorWindowController; }
    const KLProject& editingOriginalProject() const { return m_editingOriginalProject; }
    const QString& editingLabel() const { return m_editingLabel; }
    bool isInEditingSession() const { return m_isInEditingSession; }
    // Raised and lowered without a session by imports that build a project in one go.
    void setIsInEditingSession(bool open) { m_isInEditingSession = open; }
    const QUuid& uniqueHandle() const { return m_uniqueHandle; }
    // The handle as UUID text: 36 characters, uppercase hexadecimal digits, no braces.
    QString uniqueHandleString() const { return m_uniqueHandle.toString(QUuid::WithoutBraces).toUpper(); }
    QPointF mouseLocation() const { return m_mouseLocation; }
    void setMouseLocation(QPointF location) { m_mouseLocation = location; }

    // ---- Editing sessions.
    // Opens a session labelled `label`, or joins the open one (its label and snapshot stay).
    void beginEditingSession(const QString& label);
    // Ends the open session and puts its snapshot back.
    void cancelEditingSession();
    // Ends the open session as one undo step.
    void commitEditingSession();
    // The undo and redo handler: puts `snapshot` in place of the project and returns the project it
    // replaced (which the step keeps for the other direction).
    KLProject revertToProject(const KLProject& snapshot, const QString& actionName);

    // ---- Project-level setters (each expects a session).
    const QString& projectTitle() const { return m_project.title; }
    void setProjectTitle(const QString& title);
    const QString& projectAuthor() const { return m_project.author; }
    void setProjectAuthor(const QString& author);
    void updateProjectNotes(const QString& newNotes);
    void applyStyleToDocument(const ProjectStyle& style, bool applyShapes, bool applyBorders, bool autosizeNodes);
    const Grid& grid() const { return m_project.grid; }
    void setGrid(const Grid& grid);
    const Color& backgroundColor() const { return m_project.projectStyle.current.backgroundColor; }
    void setBackgroundColor(const Color& color);
    // (KLDocument+ProjectStyle.cpp) Replaces the project's style as a whole; no message, so
    // listeners learn of it from the session's commit.
    void setProjectStyle(const ProjectStyle& style);
    // The options every tree follows whose root has none of its own. Sends no message: listeners
    // learn of it from the caller's commit.
    const LayoutOptions& baseLayoutOptions() const { return m_project.baseLayoutOptions; }
    void setBaseLayoutOptions(const LayoutOptions& options);

    // ---- Node operations. Each expects an open editing session and logs the session warning (and
    // carries on) without one; those that send messages send them at their end.

    // (KLDocument+GraphOps.cpp) Replaces the records in the project's graph (adding those it lacks)
    // and returns them as stored, in the given order. Title and image changes stamp
    // modifiedTimestamp with one reading of the clock.
    QList<Node> updateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation, bool notify);
    // A new root at `center` (below it while another node has exactly that centre).
    Node createRootNode(const QString& title, QPointF center, bool notify);

    // (KLDocument+ChildNodes.cpp) Adds a child below `parent` (its current record). Without a centre
    // the tree's layouter places it and it stays the last child; with one it goes there and the
    // parent's children are re-sorted by position, as they are in a manual tree. `autolayoutTree`
    // lays the whole tree out afterwards; `notify` sends documentDidAddNodes with the new node, the
    // operation's only message. Returns the new node as stored; none when `parent` is not a node of
    // the project.
    std::optional<Node> createChildNode(
        const Node& parent, const QString& title, std::optional<QPointF> center, bool autolayoutTree, bool notify);

    // (KLDocument+ParentNodes.cpp) Puts a new node above `node` (its current record): between it and
    // its parent, or above a root as the tree's new root. The node and its subtree move as one to
    // where a child of the new node goes, then the whole tree is laid out again. Sends
    // documentDidAddNodes with the new node and returns it as stored; none, with nothing changed or
    // sent, when `node` is not in the project or names a parent the project lacks.
    std::optional<Node> createParentNode(const Node& node, const QString& title);

    // (KLDocument+Deleting.cpp) Removes the nodes, with their whole subtrees or (keepChildren)
    // handing each node's children to its parent in its place. Selects the surviving parent of the
    // first given node that has one (documentDidChangeSelection, sent whatever `notify` says), then,
    // with `notify`, documentDidDeleteNodes with the nodes as passed. Nodes the project no longer
    // holds are passed over.
    void deleteNodes(const QList<Node>& nodes, bool keepChildren, bool notify);
    // Cuts the node from its parent and makes it a root with the theme's root style and shape, fitted
    // to its title. Returns the first record written (the former parent when there was one); none,
    // with nothing written, when the node is not in the project.
    std::optional<Node> detachNodeFromParent(const Node& node);
    // Moves the node with its subtree under `newParent`, as its last child, and returns the records
    // written (former parent, new parent, node); `notify` passes through to updateNodes. Refuses,
    // with a log line, an empty result and nothing written: the node itself, one of its
    // descendants, its current parent, a parent chain that loops, and records the project does not
    // hold.
    QList<Node> attachNode(const Node& node, const Node& newParent, bool notify);

    // (KLDocument+Reset.cpp) The reset commands. Each groups the nodes by depth and works from the
    // roots down, writing one level before it computes the next from the records just written, so
    // children follow their freshly reset parents. Every value comes from the node's current
    // record; nodes the project does not hold are passed over. None sends a message: listeners
    // learn from the caller's commit.
    // The theme's whole style and shape for each node's level (nodeSetStyle).
    void resetNodeStyle(const QList<Node>& nodes);
    // Border, fill and branch colours (and a root's text colour) from the theme, its palette and the
    // parent's colours (nodeSetStyle).
    void resetNodeColors(const QList<Node>& nodes);
    // The size fitted to the title, the centre kept (nodeResize).
    void resetNodeSize(const QList<Node>& nodes);

    // ---- Layout, balancing, sorting and collision commands (KLDocument+Layout.cpp). Each works
    // inside the caller's editing session (logging the session warning and carrying on without
    // one), writes only through updateNodes with nodeMove and no notification, and tells no listener
    // anything: listeners learn of the new positions from the caller's commit or cancel.

    // A layouter for `options` over a copy of the project's graph as it is now; manual only when the
    // options are manual and the layout is not forced. Checks no session.
    std::unique_ptr<GraphLayouter> layouter(const LayoutOptions& options, bool forceLayout) const;
    // The options a tree is laid out with: its root's own, else the project's base options.
    LayoutOptions effectiveLayoutOptions(const Node& root) const;
    // The whole tree that holds `node`, from its root.
    void autolayoutWholeNodeTree(const Node& node, bool forceLayout);
    // Every tree that holds one of the nodes, once each, in order of first appearance.
    void autoLayoutWholeNodeTrees(const QList<Node>& nodes, bool forceLayout);
    // The trees of the selected nodes.
    void autolayoutSelectedNodes(bool forceLayout);
    // Every tree of the graph.
    void autoLayoutGraph(bool forceLayout);
    // The subtree below `start`, grown away from start's parent, then moved as one so that `start`
    // keeps the centre it was passed with.
    void autolayoutPartialNodeTreeStartingAt(const Node& start, bool forceLayout);
    // Shares the root's children out over both sides in every tree that follows the base options.
    void balanceAllNodes();
    // Balances, from its root, the tree of each selected node whose options are manual or balanced;
    // a tree is balanced once for every selected node in it.
    void balanceSelectedNode();
    // Reorders each node's children by creation time (sortOrder true) or by title; ids that name no
    // node are dropped. Nothing moves until the caller lays the trees out again.
    void sortChildren(const QList<Node>& nodes, bool sortOrder);
    // Stable sort by createdTimestamp (sortOrder true), or by lower-cased title compared by Unicode
    // scalar values of its composed form, equal titles by createdTimestamp. Checks no session.
    static void sortNodes(QList<Node>& nodes, bool sortOrder);
    // Pushes overlapping nodes apart while "isCollisionDetectionEnabled" is on.
    void resolveCollisions();

    // ---- Imported trees (KLDocument+ImportedTrees.cpp), for opening outline files and pasting
    // outlines. The insertion changes the project inside the caller's editing session (an import
    // while reading raises the session flag instead), writes with notify false and tells no
    // listener anything.

    // Recreates an imported forest as new nodes of the project: records without a parentUID are
    // the roots, childrenUIDs names a record's children (created in forest order), and only uid,
    // parentUID, childrenUIDs, title and note are read; a record no root reaches is left out,
    // and one reached a second time (listed by two parents, or in a cycle) is created once. The
    // nodes come from the creation operations, so they take fresh ids and the theme's style for
    // their level, and are fitted to their titles; each tree is laid out, forced, with the base
    // options (horizontally when those are manual) and the trees are set in a grid of 2 columns
    // (3 from 6 trees on), 100 apart, centred on `location`. Returns each tree's root followed by
    // the nodes its layout moved, each once, as stored at the end; empty without roots.
    QList<Node> insertImportedNodeTrees(const QList<Node>& nodes, QPointF location);
    // The same, giving the ids of those nodes: opening a file needs no copy of every record.
    QList<NodeID> insertImportedForest(const QList<Node>& nodes, QPointF location);

    // Asks, one turn of the main loop later, that the window's canvas become its first responder.
    void focusGraphView();

    // ---- The clipboard: copying, cutting, pasting and duplicating nodes and node styles. The
    // operations that change the project do so inside the caller's editing session and commit
    // nothing; of them only the cut, the duplication and the paste dispatcher log the session
    // warning. None throws: failures are logged and answered with false or nothing.

    // (KLDocument+Copying.cpp) Whether the board holds one of the kind's types; false for none,
    // without asking the board.
    static bool pasteboard(const Pasteboard& pasteboard, PasteboardContentKind hasContentOf);
    // Whether the clipboard holds anything a paste takes: nodes, text, rich text, a link, OPML or
    // a picture (a node style alone is not).
    static bool canPasteFromPasteboard();
    // Puts the style and shape on the clipboard in place of everything there; true when written.
    static bool copyNodeStyleToPasteBoard(const NodeStyle& style, NodeShape shape);
    // The style, or the shape, on the clipboard; each is read on its own.
    static std::optional<NodeStyle> getNodeStyleFromPasteBoard();
    static std::optional<NodeShape> getNodeShapeFromPasteBoard();
    // Writes the nodes with their whole subtrees, in the given order and each once, to the board
    // in place of everything there: the node list (a node whose parent is not copied is written as
    // a root), this document's handle, and the top nodes' trees as RTF (when the settings ask for
    // it), plain text and OPML. Nodes the project does not hold are passed over. True when the
    // node list was written; false, with the board untouched, when there is nothing to copy.
    bool copyNodesToPasteBoard(const QList<Node>& nodes, Pasteboard& pasteBoard);
    // Copies the nodes to the clipboard and, when that succeeded, removes them with their
    // subtrees from the graph, telling no one. The copy's answer.
    bool cutNodesToPasteBoard(const QList<Node>& nodes);

    // (KLDocument+Pasting.cpp) Inserts the board's node list as new nodes: fresh ids, the first
    // node centred on `pasteLocation` and the others keeping their offsets to it, collisions
    // resolved; unless they keep their own style (asked for, or copied from this very document)
    // they take this document's style for their level and are fitted to their titles. Selects
    // and tells nothing. The pasted nodes as stored, in list order; none when the board has no
    // node list, an empty one or one that does not read (logged).
    std::optional<QList<Node>> pasteNodesFromPasteBoard(
        QPointF pasteLocation, bool keepOriginalStyle, Pasteboard& pasteBoard);
    // Copies the selected nodes with their subtrees through the private board and pastes them
    // back, keeping their style, with the copy of the first selected node half its width to the
    // right and its height plus 20 below it; that copy becomes the selection. The clipboard is not
    // touched. The duplicates as stored; none when nothing is selected or the copy failed.
    std::optional<QList<Node>> duplicateSelectedNodes();

    // (KLDocument+PasteFromPasteboard.cpp) The one paste behind every paste command: reads the
    // clipboard and decides in a fixed order what the paste means. Copied nodes are pasted
    // (keepOriginalStyle reaches only them); a link goes into the selected nodes and the paste
    // goes on; a picture, text or else rich text replaces the selected nodes' picture or titles;
    // with nothing selected a picture becomes a new node titled "Image" (or by the text beside
    // it), and OPML or indented text becomes new trees around `pasteLocation`. The nodes
    // inserted or changed, as stored at the end (an empty list when an outline held nothing);
    // none when nothing was pasted. A link written into the selection with nothing else to
    // paste is the paste: those nodes come back.
    std::optional<QList<Node>> pasteFromPasteBoard(QPointF pasteLocation, bool keepOriginalStyle);
    // A new root titled `title` at `location` (the listeners hear of it) holding the picture, fitted
    // to both, with collisions resolved; its record as stored at the end.
    Node pasteImage(const QString& title, const QImage& image, QPointF location);

    // The store's current record of each node, in the given order; nodes it does not hold are
    // passed over.
    static QList<Node> refreshedNodes(const QList<Node>& nodes, const Graph::NodeBin& from);
    // The nodes whose uid is among `uids`, in the order of `nodes`.
    static QList<Node> filteredNodes(const QList<Node>& nodes, const QList<NodeID>& uids);

    // ---- Export (KLDocument+Export.cpp). Each makes a new exporter over the project's graph as it
    // is now and changes nothing in the document. The file exports throw their exporter's errors.
    void exportPlainText(const QString& path, const PlainTextExporter::Options& options) const;
    void exportOPML(const QString& path) const;
    void exportMarkdown(const QString& path, const MarkdownExporter::Options& options) const;
    // The OPML document's title: the project's title when it is not empty, else the title of the
    // map's first root, else empty.
    QString opmlDocumentTitle() const;
    // The whole map drawn offscreen by the renderer the application set: a picture one pixel a
    // point (null for an empty map or one too large to hold), a one-page PDF. Without a renderer,
    // a null picture and no data.
    QImage renderImage(const ImageExportOptions& options) const;
    QByteArray renderPDF(const ImageExportOptions& options) const;
    static void setMapRenderer(std::shared_ptr<MapRenderer> renderer);
    // The same to the pasteboard (the general one unless given), each in place of what it held:
    // plain text, Markdown and YAML as text, rich text as RTF alone, OPML as OPML and as text, the
    // picture as PNG, the PDF as PDF. They throw "can't get data" when the exporter gave nothing
    // (the pasteboard untouched, except that the picture's type is declared first) and "Error
    // writing to pasteboard" when the pasteboard refused the data.
    void exportPlainTextToPasteboard(
        const PlainTextExporter::Options& options, Pasteboard& pasteboard = Pasteboard::general()) const;
    void exportRichTextToPasteboard(
        const RichTextExporter::Options& options, Pasteboard& pasteboard = Pasteboard::general()) const;
    void exportYamlToPasteboard(Pasteboard& pasteboard = Pasteboard::general()) const;
    void exportOPMLToPasteboard(Pasteboard& pasteboard = Pasteboard::general()) const;
    void exportMarkdownToPasteboard(
        const MarkdownExporter::Options& options, Pasteboard& pasteboard = Pasteboard::general()) const;
    void exportImageToPasteboard(
        const ImageExportOptions& options, Pasteboard& pasteboard = Pasteboard::general()) const;
    void exportPDFToPasteboard(const ImageExportOptions& options, Pasteboard& pasteboard = Pasteboard::general()) const;
    static std::shared_ptr<MapRenderer> mapRenderer();

    // ---- Listeners.
    // Main thread only; elsewhere logs a warning and does nothing. `listener` must adopt
    // KLDocumentEventListener to hear anything; it is held weakly.
    void registerEventListener(QObject* listener);
    void unregisterEventListener(QObject* listener);
    // The living registered listeners in delivery order (ascending priority).
    QList<KLDocumentEventListener*> eventListeners() const;
    // Delivers `action` to each listener registered now, on a later turn of the main loop, in the
    // order messages were sent; listeners destroyed in between are passed over.
    void notifyListeners(std::function<void(KLDocumentEventListener&)> action);

    // ---- The document framework.
    static QStringList nativeWritableTypes() { return { QString::fromLatin1(nativeType) }; }
    QStringList writableTypes() const override { return nativeWritableTypes(); }
    bool autosavesInPlace() const override { return true; }
    // A session can stay open across turns (a title being typed); autosave waits for its end.
    bool isAutosaveDeferred() const override { return m_isInEditingSession; }
    // Closing ends the open session the way ending a title edit does: as its undo step.
    void finishEditing() override
    {
        if (m_isInEditingSession)
            commitEditingSession();
    }
    void makeWindowControllers() override;
    // The editor window's controller is made on the widget side; the application sets the maker.
    using EditorWindowControllerFactory = std::function<KLEditorWindowController*()>;
    static void setEditorWindowControllerFactory(EditorWindowControllerFactory factory);

    // ---- Reading and writing (KLDocument+Loading.cpp).
    // The framework's entries: they run readDocument and writeDocumentArchive and hand a thrown
    // error back through `error` and a false result.
    bool readFromUrl(const QString& path, const QString& typeName, DocumentError* error) override;
    // After an OPML read that stopped early: what was left out, as its loading problem says.
    QString readWarning() const override { return m_readWarning; }
    bool writeToUrl(const QString& path, const QString& typeName, DocumentError* error) override;
    // Listeners hear of a save only when the file is complete and in place.
    void didSaveToUrl(const QString& path) override;
    // Reads a file of a type into the document, then tells the listeners documentDidRead and
    // documentDidReloadProject, whether the read succeeded or not; throws on failure.
    void readDocument(const QString& path, const QString& typeName);
    // Fills a fresh project from a native archive (or a bare database file) and puts it in the
    // document; throws the first catastrophic problem's text. Files that are not archives, archives
    // that cannot be extracted safely and entries that are not databases are refused with a clear
    // error before anything is read, so a damaged file is never mistaken for an empty map.
    void readDocumentArchive(const QString& path);
    // The importers' readers (KLDocument+Importing.cpp): each adds the file's outline to the
    // project at (0, 0) with the session flag raised meanwhile, no undo step and no message.
    // Each throws on failure: a file that cannot be read, text that is not UTF-8, RTF or a Word
    // document that cannot be read.
    // Plain text, read as UTF-8 and imported as an indented outline.
    void readPlainTextDocumentFormat(const QString& path);
    // Markdown, read as UTF-8: headings nest by their level, other lines by their indentation.
    void readMarkdownDocumentFormat(const QString& path);
    // The RTF's plain characters, one tab per list level, as an indented outline.
    void readRTFTextDocumentFormat(const QString& path);
    // The Word document's plain characters, one tab per list level, as an indented outline.
    void readDOCXTextDocumentFormat(const QString& path);
    // The OPML outline; its title, were one collected, would become the project title.
    void readOPMLDocumentFormat(const QString& path);
    // Imports the text's outline with the session flag raised. Text reduced from a rich-text
    // document keeps its manual line breaks (U+2028) inside the titles.
    void importPlainText(const QString& text,
        PlainTextImporter::LineSeparators lineSeparators = PlainTextImporter::LineSeparators::endLines);
    // Writes the native archive of the project; throws on failure.
    void writeDocumentArchive(const QString& path);
    // Decodes now, one at a time, every picture of the project that a read left pending; saves,
    // exports and printing call it first, so none goes out without its picture. The canvas hears of
    // each picture as it does of those decoded in the background.
    void decodePendingPictures() const;
    // The problems of the last archive read (catastrophic ones excluded), or the one of an OPML
    // read that stopped early.
    const QList<ProjectLoadingProblem>& lastLoadingProblems() const { return m_lastLoadingProblems; }
    // True while the document came from a file whose read reported problems and no copy of that
    // file has been kept yet: the next save over that file first copies it beside itself. Saves to
    // other files neither need nor make the copy.
    bool needsBackupBeforeSave() const { return !m_backupSource.isEmpty(); }

private:
    // Logs "warning. <signature> func called while not being in an editing session!" from the
    // calling source file and line, with the signature as the function name, when no session is
    // open; the caller carries on either way. Pass __FILE__ and __LINE__.
    void warnIfOutsideEditingSession(const char* file, int line, const QString& signature) const;

    // The insertion of imported forests (KLDocument+ImportedTrees.cpp).
    class ImportedForest;
    // One node for the record, below the project's node `parentUID` (of the forest's tree `tree`)
    // or as the root of a new tree, whose index `tree` becomes, with the record's note, fitted to
    // its title; its id, or none when nothing was created.
    std::optional<NodeID> insertImportedNode(
        const Node& record, std::optional<NodeID> parentUID, qsizetype& tree, ImportedForest& forest);
    // After the last child of the parent and its subtree are in.
    void finishImportedParent(NodeID parentUID, qsizetype tree, ImportedForest& forest);
    // The record's node and its descendants; the current record of the node, or none.
    std::optional<Node> insertImportedSubtree(
        qsizetype record, std::optional<NodeID> parentUID, ImportedForest& forest);

    // The pictures a read left pending (KLDocument+Pictures.cpp): decoded in the background after
    // the read, each node's listeners told on the main thread; one found unreadable is a loading
    // problem and makes the first save over the file keep a copy of it.
    void decodePendingPicturesLater();
    void decodePendingPicturesLater(const QList<Node>& nodes);
    void pendingPictureDidDecode(NodeID uid);
    void keepCopyForUnreadablePictures();

    // Stopped first when the document goes, before anything it reports to.
    std::unique_ptr<PendingPictureDecoder> m_pictureDecoder;
    // The file whose pictures are still being decoded, until a save replaces it.
    QString m_pictureSource;
    KLProject m_project;
    QPointer<KLEditorWindowController> m_editorWindowController;
    KLProject m_editingOriginalProject;
    QString m_editingLabel;
    bool m_isInEditingSession = false;
    QUuid m_uniqueHandle;
    QPointF m_mouseLocation;
    QList<QPointer<QObject>> m_eventListeners;
    mutable QMutex m_eventListenerManagementQueue;
    QList<ProjectLoadingProblem> m_lastLoadingProblems;
    QString m_readWarning;
    // The file whose first save-over keeps a copy of it; empty when none is due.
    QString m_backupSource;
};

}
