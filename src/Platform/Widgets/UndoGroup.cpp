/*
 * Hands out one process-wide undo group, created on first use.
 */
#include "Platform/Widgets/UndoGroup.h"

#include <QUndoGroup>

namespace kiteline {

QUndoGroup& sharedUndoGroup()
{
    static QUndoGroup* group = new QUndoGroup;
    return *group;
}

}
