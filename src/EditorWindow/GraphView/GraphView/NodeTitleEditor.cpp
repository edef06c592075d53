/*
 * Edits a title as plain text in a frameless, transparent QTextEdit and reports to its owner
 * through four optional callbacks. Return and Tab keys are offered to the owner first and reach
 * the text only when declined. Escape and most losses of focus are reported as the end of the
 * edit, and the border is painted over the finished text.
 */
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>

namespace kiteline {

NodeTitleEditor::NodeTitleEditor(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    setUndoRedoEnabled(true);
    // The callback is looked up at each signal, so it can be set after construction. Filling the
    // editor through setAttributedTitle changes the document too, and so also runs it.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (textDidChange)
            textDidChange();
    });
}

// A colour the title lacks is left out of the merged format, so the existing one stays, while
// underline and strike-out are set either way.
void NodeTitleEditor::setAttributedTitle(const NodeAttributedText& title)
{
    setPlainText(title.string);
    QTextCharFormat format;
    if (title.foregroundColor)
        format.setForeground(title.foregroundColor->toQColor());
    format.setFontUnderline(title.isUnderlined);
    if (title.underlineColor)
        format.setUnderlineColor(title.underlineColor->toQColor());
    format.setFontStrikeOut(title.isStrikeThrough);
    QTextCursor whole(document());
    whole.select(QTextCursor::Document);
    whole.mergeCharFormat(format);
    // The block's format is what a text typed over the whole selection takes.
    whole.mergeBlockCharFormat(format);
    mergeCurrentCharFormat(format);
}

void NodeTitleEditor::setBorder(double width, const QColor& color, double cornerRadius)
{
    m_borderWidth = width;
    m_borderColor = color;
    m_cornerRadius = cornerRadius;
    viewport()->update();
}

void NodeTitleEditor::keyPressEvent(QKeyEvent* event)
{
    QString selector;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: selector = QStringLiteral("insertNewline:"); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: selector = QStringLiteral("insertTab:"); break;
    case Qt::Key_Escape:
        // Taken here, or it would travel on to the canvas and clear the selection.
        if (cancelOperation)
            cancelOperation();
        event->accept();
        return;
    default: break;
    }
    // With no delegate, or one that returns false, the key falls through to QTextEdit, where
    // Return starts a new line.
    if (!selector.isEmpty() && doCommandBySelector && doCommandBySelector(selector)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void NodeTitleEditor::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (textDidEndEditing)
        textDidEndEditing();
}

void NodeTitleEditor::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (m_borderWidth <= 0.0)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the rectangle shrinks by half the width: a width of 4
    // insets by 2, and the stroke covers the outer 4 pixels instead of being clipped.
    const double inset = m_borderWidth / 2.0;
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
}

}
