/*
 * Carries the background colour both ways between the document and the colour well.
 * syncBackground() fills the well from the document's style, while colorWell() takes what the user
 * picks and writes it to the document within an editing session.
 */
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

#include "Inspector/CustomViews/OVColorWell.h"
#include "Platform/Widgets/Popover.h"

namespace kiteline {

void DocumentStyleInspector::syncBackground(const ProjectStyle& style)
{
    m_backgroundColorWell->setSelectedColor(style.current.backgroundColor);
    m_backgroundColorWell->setSwatchPaletteSeed(appendingWhiteColor(style.backgroundColorSwatches()));
}

void DocumentStyleInspector::colorWell(OVColorWell* well, const Color& color, bool isFinal)
{
    Q_UNUSED(well);
    KLDocument* current = document();
    if (!current)
        return;
    // A drag in the colour panel joins one session, which its final colour commits.
    if (!current->isInEditingSession())
        current->beginEditingSession(QStringLiteral("Change Background Color"));
    // Set for colours that aren't final too, so the document follows the drag.
    current->setBackgroundColor(color);
    if (isFinal && current->isInEditingSession())
        current->commitEditingSession();
}

}
