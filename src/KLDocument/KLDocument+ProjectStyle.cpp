/*
 * Stores the project's style; it updates no nodes and notifies no listeners.
 */
#include "KLDocument/KLDocument.h"

namespace kiteline {

void KLDocument::setProjectStyle(const ProjectStyle& style)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("projectStyle"));
    m_project.projectStyle = style;
}

}
