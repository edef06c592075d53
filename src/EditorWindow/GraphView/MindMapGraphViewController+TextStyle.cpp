/*
 * Switches bold, italic and underline on the selected nodes, each command as one editing session.
 * The first selected node sets the direction for the whole selection, changed copies of the
 * records are collected, and a single updateNodes call hands them to the document.
 * documentDidUpdateNodes does not reload for nodeSetFontStyle, so the canvas shows the result when
 * the commit arrives.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "KLDocument/KLDocument.h"
#include "Platform/Values/FontManager.h"

namespace kiteline {

namespace {

// The first selected node decides one target for all of them; each node's own font is converted.
void toggleFontTrait(MindMapGraphViewController& controller, const QString& label, FontManager::Trait on,
    FontManager::Trait off)
{
    const QList<Node> selection = controller.documentSelection();
    if (!controller.document() || selection.isEmpty())
        return;
    // With a bold node first and a plain one second, both turn plain; in the opposite order both
    // turn bold.
    const bool firstHasTrait = (FontManager::traitsOfFont(selection.front().style.font) & unsigned(on)) != 0;
    const FontManager::Trait trait = firstHasTrait ? off : on;
    QList<Node> changed;
    changed.reserve(selection.size());
    for (Node node : selection) {
        node.style.font = FontManager::convertFont(node.style.font, trait);
        changed.append(node);
    }
    // Capturing the list by reference works because performInEditingSession runs the body before
    // it returns.
    controller.performInEditingSession(label, [&changed](KLDocument& document) {
        document.updateNodes(changed, ProjectUpdateOperation::nodeSetFontStyle, false);
        return MindMapGraphViewController::SessionEnd::commit;
    });
}

}

void MindMapGraphViewController::registerTextStyleActions()
{
    addAction(QStringLiteral("toggleNodeBold:"), [this](const Sender& sender) { toggleNodeBold(sender); });
    addAction(QStringLiteral("toggleNodeItalic:"), [this](const Sender& sender) { toggleNodeItalic(sender); });
    addAction(QStringLiteral("toggleNodeUnderline:"), [this](const Sender& sender) { toggleNodeUnderline(sender); });
}

void MindMapGraphViewController::toggleNodeBold(const Sender& sender)
{
    Q_UNUSED(sender);
    toggleFontTrait(*this, QStringLiteral("Toggle Bold"), FontManager::boldTrait, FontManager::unboldTrait);
}

void MindMapGraphViewController::toggleNodeItalic(const Sender& sender)
{
    Q_UNUSED(sender);
    toggleFontTrait(*this, QStringLiteral("Toggle Italic"), FontManager::italicTrait, FontManager::unitalicTrait);
}

void MindMapGraphViewController::toggleNodeUnderline(const Sender& sender)
{
    Q_UNUSED(sender);
    const QList<Node> selection = documentSelection();
    if (!m_document || selection.isEmpty())
        return;
    // Negated once, outside the loop, so a mixed selection ends up uniform: underlined then plain
    // gives false for both.
    const bool underlined = !selection.front().style.isUnderlined;
    QList<Node> changed;
    changed.reserve(selection.size());
    for (Node node : selection) {
        node.style.isUnderlined = underlined;
        changed.append(node);
    }
    performInEditingSession(QStringLiteral("Toggle Underlined"), [&changed](KLDocument& document) {
        document.updateNodes(changed, ProjectUpdateOperation::nodeSetFontStyle, false);
        return SessionEnd::commit;
    });
}

}
