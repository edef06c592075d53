/*
 * Runs the editing of a node's title in a text widget laid over the canvas. One editor widget
 * serves each edit in turn: editTitle loads and places it, typing goes through resizeEditedNode,
 * and endTitleEditing commits, drops or cancels the text and parks the widget hidden.
 * m_editingContext holds the node as it was before the edit, and m_isNodeEditorActive lets an edit
 * end once although several paths lead there. The size and text being typed go to the delegate as
 * previews; the map changes only through the delegate's answer to the final call.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "Graphics/Color+Brightness.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/FontCatalog.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewHelpers.h"

#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace kiteline {

namespace {

// The numbers run left, right, centre, justified, so 1 is right and 2 is centre. A value outside 0
// to 3 falls back to left.
Qt::Alignment qtAlignment(int textAlignment)
{
    switch (textAlignment) {
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

}

NodeTitleEditor* GraphView::nodeEditor() const { return m_nodeEditor.data(); }

void GraphView::createNodeEditor()
{
    // A second call keeps the existing editor, so an edit in progress is not disturbed.
    if (m_nodeEditor)
        return;
    auto* editor = new NodeTitleEditor(this);
    editor->setGeometry(0, 0, 100, 30);
    editor->setReadOnly(true);
    editor->setTextInteractionFlags(Qt::NoTextInteraction);
    editor->setBorder(0.0, SystemColors::lightGrayColor(), 0.0);
    editor->setAlignment(Qt::AlignHCenter);
    // Hidden until first opened: a visible editor at the corner would take the clicks there.
    editor->hide();
    m_nodeEditor = editor;
    m_nodeEditorFrame = QRectF(0, 0, 100, 30);
}

// Tells on which side of its parent the node lies, for autosize. With the parent at x = 100, a
// node at 150 gives right and one at 40 gives left; equal centres give left too. A root has no
// side and gives nothing.
std::optional<HorizontalAffinity> GraphView::editingAnchor(const Node& node) const
{
    const std::optional<Node> parent = m_graph.parent(node);
    if (!parent)
        return std::nullopt;
    return node.center.x() > parent->center.x() ? HorizontalAffinity::right : HorizontalAffinity::left;
}

QRectF GraphView::editorFrame(const Node& node) const
{
    const QRectF r = (node.hasImage() ? contentFramesWithImage(node) : contentFrames(node)).titleFrame;
    // The title frame is relative to the node's top left corner, while the node stores its centre.
    // A node centred at (200, 100) of size 120 by 40 with a title frame at (10, 8) puts the editor
    // at (150, 88).
    const QRectF frame(node.center.x() - 0.5 * node.size.width() + r.x(), node.center.y() - 0.5 * node.size.height() + r.y(),
        r.width(), r.height());
    // Snapped to device pixels at the current scale.
    const double scale = std::max(1.0, effectiveScale(this));
    // At scale 2 an x of 10.3 becomes 20.6, rounds to 21 and gives 10.5. Origin and size are
    // rounded separately, so the right edge may differ slightly from the rounded edge of the
    // unsnapped frame.
    const QPointF topLeft(std::round(frame.x() * scale) / scale, std::round(frame.y() * scale) / scale);
    const QSizeF size(std::round(frame.width() * scale) / scale, std::round(frame.height() * scale) / scale);
    return QRectF(topLeft, size);
}

// Reads m_nodeEditorFrame and the layer in m_editingContext, so both must be set before the call.
// It is called again on zoom and scroll, since the frame is kept in canvas coordinates.
void GraphView::placeNodeEditor()
{
    if (!m_nodeEditor)
        return;
    const QTransform toWidget = widgetFromCanvas();
    const QRectF pixels = toWidget.mapRect(m_nodeEditorFrame);
    m_nodeEditor->setGeometry(pixels.toAlignedRect());
    const double zoom = toWidget.m11() > 0 ? toWidget.m11() : 1.0;
    QFont font = qfont(m_editingContext.layer->node().style.font);
    // Qt reports a pixel size of -1 for a font sized in points, so each kind is scaled in its own
    // unit. A 13 pixel font at zoom 1.5 gives 19.5 and rounds to 20; the floor of 1 is there
    // because Qt refuses a pixel size of zero.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * zoom))));
    else
        font.setPointSizeF(font.pointSizeF() * zoom);
    m_nodeEditor->setFont(font);
    m_nodeEditor->document()->setDefaultFont(font);
}

void GraphView::editTitle(const std::shared_ptr<NodeLayer>& layer, bool commitEvenIfTitleDoesntChange,
    const std::optional<QString>& initialText, bool selectAll, std::function<void()> completionHandler)
{
    if (!m_nodeEditor || !layer)
        return;
    // An open edit ends first, as its editor loses the focus.
    if (m_isNodeEditorActive)
        textDidEndEditing();
    m_isNodeEditorActive = true;
    // Taken before the initial text goes into the layer, so the end of the edit compares with the
    // title the node had. Opening \"Plan\" with the initial text \"P\" and leaving at once
    // therefore commits \"P\".
    const Node contextNode = layer->node();
    bool titleChanged = false;
    if (initialText) {
        titleChanged = *initialText != contextNode.title;
        TransactionScope scope(true);
        Node node = layer->node();
        node.title = *initialText;
        layer->setNode(node);
        layer->updateContent();
    }
    // Replaced only after any open edit has ended above, because endTitleEditing still needs the
    // old layer, node and handler.
    m_editingContext = EditingContext { layer, contextNode, std::move(completionHandler), commitEvenIfTitleDoesntChange };

    const Node& shown = layer->node();
    const NodeStyle& style = shown.style;
    NodeTitleEditor& editor = *m_nodeEditor;
    // Loading the title must not run resizeEditedNode, which would report an edit nobody typed.
    // The handler is set again once the editor is in place.
    editor.textDidChange = nullptr;
    editor.setAttributedTitle(shown.attributedTitle());
    // Qt aligns only the paragraphs the cursor touches, so everything is selected first to align a
    // title of several lines as a whole. Moving the cursor to the end then drops the selection.
    editor.selectAll();
    editor.setAlignment(qtAlignment(style.textAlignment));
    editor.moveCursor(QTextCursor::End);
    editor.setReadOnly(false);
    editor.setTextInteractionFlags(Qt::TextEditorInteraction);
    const bool underline = shown.shape == NodeShape::underline;
    // An underlined node is judged by the canvas background and any other shape by its fill. The
    // result picks a dark border on a light ground and a light border on a dark one.
    const bool light = isLight(underline ? m_projectStyle.current.backgroundColor : style.fillColor);
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Text, style.textColor.toQColor());
    palette.setColor(QPalette::Base, Qt::transparent);
    editor.setPalette(palette);
    editor.setTextColor(style.textColor.toQColor());
    // Loading the title is not a step the user can undo; the undo history starts from the text
    // shown.
    editor.document()->clearUndoRedoStacks();

    {
        TransactionScope scope(true);
        // The marks still follow the list: an edited layer takes a mark without showing it, and
        // the end of the editing shows them again.
        layer->setBeingEdited(true);
        layer->updateEditingState();
        // The node is measured anew only when the initial text differs from its title; otherwise
        // the editor opens over the size the node already has.
        const Node working = titleChanged ? autosize(shown, editingAnchor(shown)) : shown;
        m_nodeEditorFrame = editorFrame(working);
        placeNodeEditor();
        editor.setBorder(0.5, light ? SystemColors::darkGrayColor() : SystemColors::lightGrayColor(), 2.0);
        editor.show();
        editor.raise();
        editor.setFocus(Qt::OtherFocusReason);
        if (selectAll)
            editor.selectAll();
        else
            editor.moveCursor(QTextCursor::End);
        // The handlers are attached after the editor has been filled, placed and focused, so none
        // of those steps is taken for typing or for the end of an edit.
        editor.doCommandBySelector = [this](const QString& selector) { return textViewDoCommandBySelector(selector); };
        editor.cancelOperation = [this] { cancelOperation(); };
        editor.textDidEndEditing = [this] { textDidEndEditing(); };
        editor.textDidChange = [this] { resizeEditedNode(); };
        if (GraphViewDelegate* delegate = this->delegate()) {
            delegate->graphViewDidBeginEditingNodeTitle();
            delegate->graphViewDidEditNodeTitle(working, false);
        }
    }
}

void GraphView::resizeEditedNode()
{
    if (!m_nodeEditor)
        return;
    TransactionScope scope(true);
    // Each change starts from the node as it was before the edit, not from the last preview, so
    // sizes do not build up from one keystroke to the next. The layer's node copy is left alone
    // here.
    Node node = m_editingContext.node;
    node.title = m_nodeEditor->toPlainText();
    node = autosize(node, editingAnchor(node));
    m_nodeEditorFrame = editorFrame(node);
    placeNodeEditor();
    if (GraphViewDelegate* delegate = this->delegate())
        delegate->graphViewDidEditNodeTitle(node, false);
}

// Does nothing without a delegate, without a document or when the document has no session open, so
// the callers need not check.
void GraphView::cancelDocumentEditingSession()
{
    GraphViewDelegate* delegate = this->delegate();
    KLDocument* document = delegate ? delegate->document() : nullptr;
    if (document && document->isInEditingSession())
        document->cancelEditingSession();
}

namespace {

// Showing the layer again showed its marks whatever its selection: they follow the list again, so
// the next change of selection marks the few layers it concerns instead of every layer.
void remarkEditedLayer(NodeLayer& layer, const QList<NodeID>& selected)
{
    layer.setSelected(selected.contains(layer.node().uid));
}

}

void GraphView::endTitleEditing(bool cancel)
{
    NodeLayer& layer = *m_editingContext.layer;
    {
        TransactionScope scope(false);
        if (cancel) {
            cancelDocumentEditingSession();
            layer.setBeingEdited(false);
            layer.updateEditingState();
            layer.setNeedsLayout();
            // The editing state hid the layer's handles and button: the next refresh sets it whole.
            layer.setNeedsWholeSync(true);
            remarkEditedLayer(layer, m_selectedNodeUIDs);
            // The layer may still hold the initial text given to editTitle; the refresh works from
            // the canvas's own map, which the edit never changed.
            updateLayers();
        } else {
            const QString text = m_nodeEditor ? m_nodeEditor->toPlainText() : QString();
            // An unchanged title ends like a cancelled edit for the document, unless the caller
            // asked for a commit in any case. \"Plan\" left as \"Plan\" is dropped without the
            // flag and sent to the delegate with it.
            if (text == m_editingContext.node.title && !m_editingContext.commitEvenIfTitleDoesntChange) {
                cancelDocumentEditingSession();
            } else {
                Node node = m_editingContext.node;
                node.title = text;
                node = autosize(node, editingAnchor(node));
                if (GraphViewDelegate* delegate = this->delegate())
                    delegate->graphViewDidEditNodeTitle(node, true);
            }
            layer.updateShapePath(layer.node().shape);
            layer.setBeingEdited(false);
            layer.updateEditingState();
            layer.setNeedsLayout();
            layer.setNeedsWholeSync(true);
            remarkEditedLayer(layer, m_selectedNodeUIDs);
        }
    }
    if (m_editingContext.completionHandler)
        m_editingContext.completionHandler();
    // The flag falls and the handlers go before the editor is hidden. Hiding a focused widget
    // takes its focus away, which would otherwise report the end of editing a second time.
    m_isNodeEditorActive = false;
    if (m_nodeEditor) {
        NodeTitleEditor& editor = *m_nodeEditor;
        editor.doCommandBySelector = nullptr;
        editor.cancelOperation = nullptr;
        editor.textDidEndEditing = nullptr;
        editor.textDidChange = nullptr;
        m_nodeEditorFrame.moveTopLeft(QPointF(0, 0));
        editor.move(0, 0);
        editor.setReadOnly(true);
        editor.setTextInteractionFlags(Qt::NoTextInteraction);
        editor.hide();
    }
    if (GraphViewDelegate* delegate = this->delegate())
        delegate->graphViewDidEndEditingNodeTitle();
    if (window())
        setFocus(Qt::OtherFocusReason);
}

void GraphView::textDidEndEditing()
{
    // Several paths report the end of one edit; the flag lets the first through and makes the
    // later ones do nothing.
    if (m_isNodeEditorActive)
        endTitleEditing(false);
}

void GraphView::cancelOperation()
{
    if (m_isNodeEditorActive)
        endTitleEditing(true);
}

bool GraphView::textViewDoCommandBySelector(const QString& selector)
{
    // Other commands return false and are left to the editor. The two taken here return true and
    // end the edit. If moving the focus has already ended it, the direct call below finds the flag
    // down and does nothing.
    if (selector != QLatin1String("insertNewline:") && selector != QLatin1String("insertTab:"))
        return false;
    if (window()) {
        setFocus(Qt::OtherFocusReason);
        // Without an active window no focus change is reported; the edit ends all the same.
        textDidEndEditing();
    }
    return true;
}

}
