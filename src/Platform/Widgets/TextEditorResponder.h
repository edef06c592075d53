#pragma once

#include "Platform/Commands/Responder.h"

#include <QPointer>

class QWidget;

namespace kiteline {

// Stands for the window's focused text editor (line edit, plain or rich text edit) at the front of
// its chain, so copy, cut, paste, delete, select all, undo and redo reach the text being edited
// before any controller behind it. With no text editor focused it answers nothing.
class TextEditorResponder : public Responder
{
public:
    explicit TextEditorResponder(QWidget* window);

    // The focused text editor of the window, or none.
    QWidget* editor() const;

    bool respondsToSelector(const QString& selector) const override;
    void perform(const QString& selector, const Sender& sender) override;
    bool validateMenuItem(UserInterfaceItem& item) override;

private:
    QPointer<QWidget> m_window;
};

}
