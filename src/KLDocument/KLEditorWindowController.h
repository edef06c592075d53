#pragma once

#include "Platform/Document/Document.h"

namespace kiteline {

// What a document asks of its editor window. The window, its content controllers and the canvas
// live with the widgets; the editor window controller there derives from this.
class KLEditorWindowController : public WindowController
{
    Q_OBJECT
public:
    using WindowController::WindowController;

    // Makes the window's canvas its first responder, following the window's content controller, its
    // editor content, its canvas controller and that controller's canvas. False, and nothing done,
    // when the window or any of these is missing.
    virtual bool focusGraphView() { return false; }
};

}
