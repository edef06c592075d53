#pragma once

#include "Platform/Commands/CommandRouter.h"
#include "Platform/Widgets/TextEditorResponder.h"

class QWidget;

namespace kiteline {

// The command router of one top-level window: the window's focused text editor first, then the
// focused widget and its owners up to the window, then the tails. Owned by the window.
class WindowCommandRouter : public CommandRouter
{
    Q_OBJECT
public:
    explicit WindowCommandRouter(QWidget* window);

    TextEditorResponder& textEditorResponder() { return m_textEditor; }

    // The router of the widget's window; none when the window has none.
    static WindowCommandRouter* of(const QWidget* widget);

private:
    TextEditorResponder m_textEditor;
};

}
