/*
 * Shows the title, link, note and picture of the single selected node and writes edits back as
 * changed copies of it. Document callbacks such as a selection change lead to sync(), which either
 * fills and enables the controls or empties and disables them. Title and note reach the document
 * at each change within one session, the link when its editing ends, and each picture command in a
 * session of its own. m_isEditing marks a running burst, and the m_burst fields record what it
 * touched so that finishInterruptedBurst() can close it when the usual end cannot.
 */
#include "Inspector/InspectorViews/ContentInspector/NodeContentInspector/NodeContentInspector.h"

#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Coding/ImageDecoding.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Widgets/ImageWell.h"
#include "Platform/Widgets/OpenPanel.h"
#include "Platform/Widgets/TextEditing.h"
#include "Platform/Widgets/Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace kiteline {

namespace {

const QString documentIsNill = QStringLiteral("!!! document is nill");

QFont textFont(const QWidget* widget)
{
    QFont font = widget->font();
    // A pixel size replaces any point size of the widget's font, so the text views keep one height
    // whatever the surrounding font is.
    font.setPixelSize(16);
    return font;
}

QLabel* sectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Keeps QLabel from guessing whether the text is markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton* button(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    // Inside a dialog a push button is auto-default, and Return pressed in the link field could
    // trigger it.
    result->setAutoDefault(false);
    return result;
}

}

NodeContentInspector::NodeContentInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("NodeContentInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    outer->addWidget(m_containerView);

    auto* column = new QVBoxLayout(m_containerView);
    column->setContentsMargins(10, 10, 10, 10);

    column->addWidget(sectionLabel(QStringLiteral("Title"), m_containerView));
    m_titleView = new QPlainTextEdit(m_containerView);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setFont(textFont(this));
    m_titleView->setTabChangesFocus(true);
    m_titleView->setFixedHeight(64);
    column->addWidget(m_titleView);

    column->addWidget(sectionLabel(QStringLiteral("Link"), m_containerView));
    auto* linkRow = new QHBoxLayout();
    m_linkView = new QLineEdit(m_containerView);
    m_linkView->setObjectName(QStringLiteral("linkView"));
    m_linkView->setPlaceholderText(QStringLiteral("https://"));
    linkRow->addWidget(m_linkView, 1);
    m_linkButton = button(QStringLiteral("linkButton"), QStringLiteral("Open"), m_containerView);
    m_linkButton->setToolTip(QStringLiteral("Open the link"));
    linkRow->addWidget(m_linkButton);
    m_clearLinkButton = button(QStringLiteral("clearLinkButton"), QStringLiteral("Clear"), m_containerView);
    m_clearLinkButton->setToolTip(QStringLiteral("Remove the link"));
    linkRow->addWidget(m_clearLinkButton);
    column->addLayout(linkRow);

    column->addWidget(sectionLabel(QStringLiteral("Note"), m_containerView));
    m_noteView = new QPlainTextEdit(m_containerView);
    m_noteView->setObjectName(QStringLiteral("noteView"));
    m_noteView->setFont(textFont(this));
    m_noteView->setTabChangesFocus(true);
    column->addWidget(m_noteView, 1);

    column->addWidget(sectionLabel(QStringLiteral("Image"), m_containerView));
    m_imageWell = new ImageWell(m_containerView);
    m_imageWell->setObjectName(QStringLiteral("imageWell"));
    column->addWidget(m_imageWell);
    auto* imageRow = new QHBoxLayout();
    imageRow->addStretch(1);
    m_imageBrowseButton = button(QStringLiteral("imageBrowseButton"), QStringLiteral("Choose…"), m_containerView);
    imageRow->addWidget(m_imageBrowseButton);
    m_imageClearButton = button(QStringLiteral("imageClearButton"), QStringLiteral("Remove"), m_containerView);
    imageRow->addWidget(m_imageClearButton);
    column->addLayout(imageRow);

    connect(m_linkButton, &QPushButton::clicked, this, [this] { visitLink(); });
    connect(m_clearLinkButton, &QPushButton::clicked, this, [this] { clearLink(); });
    connect(m_imageBrowseButton, &QPushButton::clicked, this, [this] { browseImage(); });
    connect(m_imageClearButton, &QPushButton::clicked, this, [this] { clearImage(); });
    connect(m_imageWell, &ImageWell::action, this, [this] { imageWellAction(); });

    // Title and note share the text handlers, which write at each change. The link gets the
    // control handlers below, as it is stored just once, at the end.
    for (QPlainTextEdit* view : { m_titleView.data(), m_noteView.data() }) {
        auto* observer = new TextEditingObserver(view);
        m_observers.append(observer);
        connect(observer, &TextEditingObserver::didBeginEditing, this, &NodeContentInspector::textDidBeginEditing);
        connect(observer, &TextEditingObserver::didChange, this, &NodeContentInspector::textDidChange);
        connect(observer, &TextEditingObserver::didEndEditing, this, &NodeContentInspector::textDidEndEditing);
        connect(observer, &TextEditingObserver::cancelOperation, this, [this] { cancelOperation(); });
    }
    auto* linkObserver = new TextEditingObserver(m_linkView.data());
    m_observers.append(linkObserver);
    connect(
        linkObserver, &TextEditingObserver::didBeginEditing, this, &NodeContentInspector::controlTextDidBeginEditing);
    connect(linkObserver, &TextEditingObserver::didChange, this, &NodeContentInspector::controlTextDidChange);
    connect(linkObserver, &TextEditingObserver::didEndEditing, this, &NodeContentInspector::controlTextDidEndEditing);
    connect(linkObserver, &TextEditingObserver::cancelOperation, this, [this] { cancelOperation(); });

    // No node has been read yet; the controls stay empty and locked until inspectorDidShow() runs
    // sync().
    clearControls();
    disableControls();
}

NodeContentInspector::~NodeContentInspector()
{
    // Covers destruction without a preceding inspectorDidHide(), so that the document does not
    // keep a listener that no longer exists.
    if (KLDocument* doc = document())
        doc->unregisterEventListener(this);
}

// ---- Showing and hiding

void NodeContentInspector::inspectorDidShow()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidShow()", documentIsNill);
        return;
    }
    // A burst left over from before is closed first, so its session does not stay open while the
    // fields are filled again.
    if (m_isEditing) {
        finishInterruptedBurst();
        forgetEditing();
    }
    // Has to be down before sync(), which leaves note and picture untouched while it is up.
    m_isEditing = false;
    doc->registerEventListener(this);
    sync();
}

void NodeContentInspector::inspectorDidHide()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidHide()", documentIsNill);
        return;
    }
    if (m_isEditing) {
        finishInterruptedBurst();
        forgetEditing();
    }
    m_isEditing = false;
    // Unregistering comes last, so the commit of an interrupted burst is still heard here.
    doc->unregisterEventListener(this);
}

// ---- Refreshing

std::optional<Node> NodeContentInspector::selectedNode() const
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("selectedNode", documentIsNill);
        return std::nullopt;
    }
    const KLProject& project = doc->project();
    const QList<Node> nodes = project.graph.nodes(project.selectedNodeUIDs);
    // Several selected nodes count the same as none: with two, the caller gets nullopt and the
    // fields stay empty.
    if (nodes.size() != 1)
        return std::nullopt;
    // The caller receives a copy. Changes to it reach the project when it is passed to
    // updateNodes().
    return nodes.first();
}

void NodeContentInspector::sync()
{
    if (!document()) {
        KL_LOG("sync()", documentIsNill);
        return;
    }
    const std::optional<Node> node = selectedNode();
    if (!node) {
        clearControls();
        disableControls();
        return;
    }
    showTitle(*node);
    if (m_linkView->text() != node->url) {
        ProgrammaticChange guard(m_linkView);
        m_linkView->setText(node->url);
    }
    showNote(*node);
    // A picture skipped during a burst is caught up later: textDidEndEditing() lowers the flag
    // before it commits, and the commit's callback runs sync() again.
    if (!m_isEditing)
        m_imageWell->setImage(node->image());
    // Comes after the link text is set, because the Open button is switched according to that
    // text.
    enableControls();
}

void NodeContentInspector::clearControls()
{
    {
        // Each guard has a block of its own, so it ends with the one change it covers.
        ProgrammaticChange guard(m_titleView);
        m_titleView->setPlainText(QString());
    }
    {
        ProgrammaticChange guard(m_noteView);
        m_noteView->setPlainText(QString());
    }
    {
        ProgrammaticChange guard(m_linkView);
        m_linkView->setText(QString());
    }
    m_imageWell->setImage(std::nullopt);
}

void NodeContentInspector::setTextViewEditable(QPlainTextEdit* view, bool editable)
{
    // Read-only rather than disabled, so the text can still be scrolled, selected and copied.
    view->setReadOnly(!editable);
    QPalette palette = view->palette();
    const QPalette& own = this->palette();
    // Taken from the inspector's palette, not the view's, which an earlier call may have changed
    // already. Starting from the view's colour, disabling twice would blend twice.
    QColor background = own.color(QPalette::Active, QPalette::Base);
    if (!editable) {
        // The disabled look of a control's background: halfway towards the window's colour.
        const QColor window = own.color(QPalette::Active, QPalette::Window);
        // Worked per channel: a base of 1.0 and a window of 0.8 give 0.9.
        background = QColor::fromRgbF((background.redF() + window.redF()) / 2.0,
            (background.greenF() + window.greenF()) / 2.0, (background.blueF() + window.blueF()) / 2.0);
    }
    palette.setColor(QPalette::Base, background);
    view->setPalette(palette);
}

// Leaves the contents alone. Called by itself, as when title editing begins elsewhere, it locks
// the fields while the node stays visible; the next sync() that finds one node and no open session
// unlocks them.
void NodeContentInspector::disableControls()
{
    setTextViewEditable(m_titleView, false);
    setTextViewEditable(m_noteView, false);
    m_linkView->setEnabled(false);
    m_clearLinkButton->setEnabled(false);
    m_linkButton->setEnabled(false);
    m_imageClearButton->setEnabled(false);
    m_imageBrowseButton->setEnabled(false);
    m_imageWell->setEnabled(false);
}

void NodeContentInspector::enableControls()
{
    // Nothing stays locked for good: the commit or cancel callback runs sync(), which comes here
    // again.
    if (KLDocument* doc = document(); doc && doc->isInEditingSession())
        return;
    setTextViewEditable(m_titleView, true);
    m_linkView->setEnabled(true);
    m_clearLinkButton->setEnabled(true);
    // Judged from the text at this moment, since controlTextDidChange() does not update the button
    // during typing.
    m_linkButton->setEnabled(!m_linkView->text().isEmpty());
    setTextViewEditable(m_noteView, true);
    m_imageClearButton->setEnabled(true);
    m_imageBrowseButton->setEnabled(true);
    m_imageWell->setEnabled(true);
}

void NodeContentInspector::showTitle(const Node& node)
{
    // During typing the project normally already holds what the view shows, so the callback of the
    // user's own change ends here and the cursor stays put.
    if (m_titleView->toPlainText() == node.title)
        return;
    // setPlainText() puts the cursor back to the start, so both ends of the selection are saved
    // first.
    const QTextCursor previous = m_titleView->textCursor();
    const int anchor = previous.anchor();
    const int position = previous.position();
    {
        ProgrammaticChange guard(m_titleView);
        m_titleView->setPlainText(node.title);
    }
    if (m_isEditing) {
        // The title may have become shorter than the range the user had.
        const int length = int(node.title.size());
        QTextCursor cursor = m_titleView->textCursor();
        // The anchor is placed first and the position then dragged from it, which keeps the
        // selection's direction. With anchor 3, position 9 and a new title of 5 characters, the
        // range becomes 3 to 5.
        cursor.setPosition(std::clamp(anchor, 0, length));
        cursor.setPosition(std::clamp(position, 0, length), QTextCursor::KeepAnchor);
        m_titleView->setTextCursor(cursor);
    }
}

void NodeContentInspector::showNote(const Node& node)
{
    // Stricter than showTitle(): a burst in any of the controls holds the note back, even when its
    // text differs.
    if (m_isEditing || m_noteView->toPlainText() == node.note)
        return;
    ProgrammaticChange guard(m_noteView);
    m_noteView->setPlainText(node.note);
}

void NodeContentInspector::documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation)
{
    Q_UNUSED(nodes);
    // Picture and size changes do not refresh from here; they are picked up by the sync() that
    // follows the commit of their session.
    if (operation == ProjectUpdateOperation::nodeUpdateTitle || operation == ProjectUpdateOperation::nodeUpdateNote
        || operation == ProjectUpdateOperation::nodeUpdateLink)
        sync();
}

// ---- Picture and link commands

void NodeContentInspector::imageWellAction()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("imageWellAction(_:)", documentIsNill);
        return;
    }
    std::optional<Node> node = selectedNode();
    if (!node)
        return;
    node->setImage(m_imageWell->image());
    const Node fitted = autosize(*node);
    doc->beginEditingSession(QStringLiteral("Set Image"));
    // Order matters: the fitted node is stored, its tree is laid out from what updateNodes()
    // returned, and collisions are resolved on the resulting positions. All of it lies in one
    // session, so one undo takes back picture, size and layout together.
    const QList<Node> stored = doc->updateNodes({ fitted }, ProjectUpdateOperation::nodeUpdateImage, false);
    doc->autoLayoutWholeNodeTrees(stored, false);
    doc->resolveCollisions();
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void NodeContentInspector::browseImage()
{
    std::unique_ptr<OpenPanel> panel = OpenPanel::openPanel();
    panel->setAllowsOnlyImages(true);
    if (panel->runModal() != OpenPanel::okResponse)
        return;
    const std::optional<QString> path = panel->url();
    if (!path)
        return;
    const std::optional<QImage> image = decodeImageFile(*path, QSize(1024, 1024));
    // A file that yields no image leaves both the well and the node as they were.
    if (!image)
        return;
    // The well has to hold the picture first, because imageWellAction() takes it from there. A
    // chosen file is thus stored in the same way as a picture set in the well itself.
    m_imageWell->setImage(image);
    imageWellAction();
}

void NodeContentInspector::clearImage()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("clearImage(_:)", documentIsNill);
        return;
    }
    std::optional<Node> node = selectedNode();
    if (!node)
        return;
    // The node is cleared and not the well, which empties when the commit's callback runs sync().
    node->setImage(std::nullopt);
    doc->beginEditingSession(QStringLiteral("Clear Image"));
    doc->updateNodes({ *node }, ProjectUpdateOperation::nodeClearImage, false);
    doc->autolayoutWholeNodeTree(*node, false);
    doc->resolveCollisions();
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void NodeContentInspector::clearLink()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("clearLink(_:)", documentIsNill);
        return;
    }
    std::optional<Node> node = selectedNode();
    if (!node)
        return;
    // The link field is not touched here; the callbacks of the update and the commit empty it and
    // switch the Open button off.
    node->url.clear();
    doc->beginEditingSession(QStringLiteral("Clear Link"));
    doc->updateNodes({ *node }, ProjectUpdateOperation::nodeUpdateLink, false);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void NodeContentInspector::visitLink()
{
    // Only web and mail addresses are handed on; the field's text is taken as it stands.
    Workspace::openURL(m_linkView->text());
}

void NodeContentInspector::clearMarker() { selectedNode(); }

void NodeContentInspector::browseMarker() { selectedNode(); }

// ---- Editing

void NodeContentInspector::textDidBeginEditing(QWidget* editor)
{
    m_isEditing = true;
    // finishInterruptedBurst() is not told which control was in use, so it is noted here; an
    // interrupted title also needs a layout.
    m_burstEditor = editor;
}

void NodeContentInspector::controlTextDidBeginEditing(QWidget* editor)
{
    m_isEditing = true;
    m_burstEditor = editor;
}

// Does nothing, so a half-typed address is not stored; controlTextDidEndEditing() writes the
// finished one.
void NodeContentInspector::controlTextDidChange(QWidget* editor) { Q_UNUSED(editor); }

void NodeContentInspector::textDidChange(QWidget* editor)
{
    // Changes count only within an announced burst. That is why cancelling also makes the
    // observers forget theirs: further typing is then announced anew.
    if (!m_isEditing)
        return;
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("textDidChange(_:)", documentIsNill);
        return;
    }
    std::optional<Node> node = selectedNode();
    if (!node || !editor)
        return;
    if (editor == m_titleView) {
        node->title = m_titleView->toPlainText();
        // Opened at the first change of the burst. If a session is already running, the burst
        // joins it without claiming it, and finishInterruptedBurst() will leave that session open.
        if (!doc->isInEditingSession()) {
            doc->beginEditingSession(QStringLiteral("Change Label"));
            m_burstOpenedSession = true;
        }
        // Remembered by id because the selection may have changed by the time the burst is
        // finished.
        m_burstNode = node->uid;
        // The node's size follows each change, while the layout of its tree waits until the burst
        // ends.
        doc->updateNodes({ autosize(*node) }, ProjectUpdateOperation::nodeUpdateTitle, true);
    } else if (editor == m_noteView) {
        node->note = m_noteView->toPlainText();
        if (!doc->isInEditingSession()) {
            doc->beginEditingSession(QStringLiteral("Change Note"));
            m_burstOpenedSession = true;
        }
        m_burstNode = node->uid;
        // Stored without autosize(), and textDidEndEditing() does no layout for a note either.
        doc->updateNodes({ *node }, ProjectUpdateOperation::nodeUpdateNote, true);
    }
}

void NodeContentInspector::textDidEndEditing(QWidget* editor)
{
    if (!m_isEditing)
        return;
    // Lowered before the commit, so that the sync() it causes can refresh note and picture.
    m_isEditing = false;
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("textDidEndEditing(_:)", documentIsNill);
        return;
    }
    // Without a single selected node there is nothing to write the text to, but the session the
    // burst opened still has to be closed.
    if (!selectedNode()) {
        finishInterruptedBurst();
        return;
    }
    if (editor && editor == m_titleView) {
        if (std::optional<Node> node = selectedNode()) {
            node->title = m_titleView->toPlainText();
            // The final size is stored before the layout that depends on it, and the commit
            // follows last, so typing, size and layout make one undo step.
            doc->updateNodes({ autosize(*node) }, ProjectUpdateOperation::nodeResize, false);
        }
        doc->autolayoutSelectedNodes(false);
        doc->resolveCollisions();
        if (doc->isInEditingSession())
            doc->commitEditingSession();
    } else if (editor && editor == m_noteView) {
        // The last change has already stored the note's text; just the commit is left.
        if (doc->isInEditingSession())
            doc->commitEditingSession();
    }
    m_burstOpenedSession = false;
    m_burstNode.reset();
    clearTypingUndo();
}

void NodeContentInspector::controlTextDidEndEditing(QWidget* editor)
{
    if (!m_isEditing)
        return;
    // Lowered before the checks below, so that an early return does not leave later refreshes held
    // back.
    m_isEditing = false;
    KLDocument* doc = document();
    if (!doc || !editor || editor != m_linkView)
        return;
    std::optional<Node> node = selectedNode();
    if (!node)
        return;
    // Stored exactly as typed: opening it is where the address is checked.
    node->url = m_linkView->text();
    // The session starts only now and is closed again at once, so none is opened by the link field
    // while the user types.
    doc->beginEditingSession(QStringLiteral("Set Link"));
    doc->updateNodes({ *node }, ProjectUpdateOperation::nodeUpdateLink, false);
    if (doc->isInEditingSession())
        doc->commitEditingSession();
}

void NodeContentInspector::cancelOperation()
{
    if (!m_isEditing)
        return;
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("cancelOperation(_:)", documentIsNill);
        return;
    }
    // The burst's state is cleared before the cancel, whose callback can then restore note and
    // picture. An end notice caused by moving the focus also finds the flag down and commits
    // nothing.
    m_isEditing = false;
    m_burstOpenedSession = false;
    m_burstNode.reset();
    if (doc->isInEditingSession())
        doc->cancelEditingSession();
    doc->focusGraphView();
    clearTypingUndo();
    forgetEditing();
}

void NodeContentInspector::forgetEditing()
{
    for (const QPointer<TextEditingObserver>& observer : std::as_const(m_observers)) {
        // The list holds guarded pointers, so an observer that has been destroyed reads as null
        // and is skipped.
        if (observer)
            observer->forgetEditing();
    }
}

// Empties the keystroke histories of both text views, whose entries would otherwise outlast the
// burst that the document keeps as one step.
void NodeContentInspector::clearTypingUndo()
{
    m_titleView->document()->clearUndoRedoStacks();
    m_noteView->document()->clearUndoRedoStacks();
}

void NodeContentInspector::finishInterruptedBurst()
{
    // The record is copied and reset before anything else, so a callback that leads back here
    // during the commit finds no burst left to finish.
    const bool opened = m_burstOpenedSession;
    const bool title = m_burstEditor && m_burstEditor == m_titleView;
    const std::optional<NodeID> uid = m_burstNode;
    m_burstOpenedSession = false;
    m_burstNode.reset();
    clearTypingUndo();
    KLDocument* doc = document();
    // A session the burst merely joined is left for whoever opened it to close.
    if (!opened || !doc || !doc->isInEditingSession())
        return;
    if (title && uid) {
        // Looked up by id and not through the selection, which may have moved on. If the node has
        // been deleted meanwhile, the layout is skipped and the session is still committed.
        if (const std::optional<Node> node = doc->project().graph.node(*uid)) {
            doc->autolayoutWholeNodeTree(*node, false);
            doc->resolveCollisions();
        }
    }
    doc->commitEditingSession();
}

}
