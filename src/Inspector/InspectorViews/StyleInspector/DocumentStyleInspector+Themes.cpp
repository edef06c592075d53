/*
 * Applies a theme to the document, whether it was picked in the pop-up, in the carousel or with
 * the arrow buttons. The routes all end in applyTheme(), which restyles and lays out the document
 * in one editing session and then stores the theme's name as a default. The two checkbox readers
 * also save what they read, so the choices last beyond this inspector.
 */
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

#include "Model/Foundation/Settings.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/Preview/ThemePreviewView.h"

#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

bool DocumentStyleInspector::shouldApplyThemeShapes() const
{
    const bool on = m_applyShapesCheckbox->isChecked();
    Settings::standard().setBool(settingsKey::shouldApplyThemeShapes, on);
    return on;
}

bool DocumentStyleInspector::shouldAutosizeNodesOnThemeChange() const
{
    const bool on = m_autosizeNodesCheckbox->isChecked();
    Settings::standard().setBool(settingsKey::shouldAutosizeNodesOnThemeChange, on);
    return on;
}

void DocumentStyleInspector::applyTheme(const ProjectStyle& theme)
{
    KLDocument* current = document();
    // Uses the document without a null test; both callers return early when there is none.
    current->beginEditingSession(QStringLiteral("Apply Theme \"%1\"").arg(theme.name));
    // One checkbox decides both the shapes and the border and branch strokes.
    const bool applyShapes = shouldApplyThemeShapes();
    const bool applyBorders = shouldApplyThemeShapes();
    const bool autosizeNodes = shouldAutosizeNodesOnThemeChange();
    current->applyStyleToDocument(theme, applyShapes, applyBorders, autosizeNodes);
    // The layout follows the restyling, which may have changed node sizes, and comes before the
    // commit so that both form one session.
    current->autoLayoutGraph(false);
    if (current->isInEditingSession())
        current->commitEditingSession();
    // Outside the undo step: new documents take the theme last applied.
    Settings::standard().setString(settingsKey::defaultProjectStyle, theme.name);
}

void DocumentStyleInspector::themePreviewDidSelect(const ProjectStyle& style)
{
    if (!document())
        return;
    applyTheme(style);
}

void DocumentStyleInspector::applySelectedTheme()
{
    if (!document())
        return;
    const int selected = m_themeSelector->currentIndex();
    if (selected < 0)
        return;
    // Held in a local list so that the index found below refers to the same list it is used on.
    const QList<ProjectStyle> themes = builtInStyles();
    const std::optional<int> index = indexOfStyle(m_themeSelector->itemText(selected), themes);
    if (!index)
        return;
    applyTheme(themes.at(*index));
}

void DocumentStyleInspector::selectNextTheme()
{
    m_themePreview->selectNextStyle();
    // The delegate is this inspector, set in viewDidLoad(), so the step ends in
    // themePreviewDidSelect() and applies the theme. If the carousel has no selected style,
    // nothing is applied.
    if (ThemePreviewDelegate* delegate = m_themePreview->delegate())
        if (const std::optional<ProjectStyle> style = m_themePreview->selectedStyle())
            delegate->themePreviewDidSelect(*style);
}

void DocumentStyleInspector::selectPreviousTheme()
{
    m_themePreview->selectPreviousStyle();
    // Reports the selection as selectNextTheme() does; moving the carousel and applying the theme
    // are separate steps.
    if (ThemePreviewDelegate* delegate = m_themePreview->delegate())
        if (const std::optional<ProjectStyle> style = m_themePreview->selectedStyle())
            delegate->themePreviewDidSelect(*style);
}

}
