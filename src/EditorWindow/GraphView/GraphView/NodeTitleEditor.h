#pragma once

#include "Model/Graph/NodeAttributedText.h"

#include <QTextEdit>

#include <functional>

namespace kiteline {

// The in-place editor of a node's title: the title's text with its marks, over the node's hidden
// label. Return, Enter,
// Tab and Shift+Tab are commands for its delegate instead of text, Escape cancels, and losing the
// focus ends the edit, except to a window switch or a popup, which would otherwise commit a
// half-typed title.
class NodeTitleEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit NodeTitleEditor(QWidget* parent = nullptr);

    // "insertNewline:" or "insertTab:"; true when the delegate handled it.
    std::function<bool(const QString& selector)> doCommandBySelector;
    std::function<void()> cancelOperation;
    std::function<void()> textDidEndEditing;
    std::function<void()> textDidChange;

    // Shows the text as it is, markup and all, with the title's colour, underline and strike-through
    // over the whole of it and on what is typed next.
    void setAttributedTitle(const NodeAttributedText& title);

    // The border drawn round the text, in widget pixels.
    void setBorder(double width, const QColor& color, double cornerRadius);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_borderWidth = 0.0;
    QColor m_borderColor;
    double m_cornerRadius = 0.0;
};

}
