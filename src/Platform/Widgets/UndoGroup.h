#pragma once

class QUndoGroup;

namespace kiteline {

// The application's undo group: the active window's undo stack is its active stack, the way a
// window hands its document's undo manager to the edits made in it.
QUndoGroup& sharedUndoGroup();

}
