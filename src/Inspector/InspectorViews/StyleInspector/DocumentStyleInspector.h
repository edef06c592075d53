#pragma once

#include "Inspector/CustomViews/OVColorWellDelegate.h"
#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Themes/Preview/ThemePreviewDelegate.h"

#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QObject;
class QPushButton;

namespace kiteline {

class OVColorWell;
class ThemePreviewView;

// The style tab's inspector while no node is selected: the document's theme, background, grid and
// base layout. Every change is one editing session on the document; the controls never follow an
// edit themselves but resynchronise from the document when its messages arrive a turn later. It
// listens to its document only while it is shown.
class DocumentStyleInspector : public InspectorController,
                               public KLDocumentEventListener,
                               public OVColorWellDelegate,
                               public ThemePreviewDelegate
{
    Q_OBJECT
public:
    // Grid sizes offered, in points: 8 + 4 i for item i.
    static constexpr int smallestGridSize = 8;
    static constexpr int gridSizeStep = 4;
    static constexpr int gridSizeItemCount = 7;

    explicit DocumentStyleInspector(QWidget* parent = nullptr);
    ~DocumentStyleInspector() override;

    void setDocument(KLDocument* document) override;
    void inspectorDidShow() override;
    void inspectorDidHide() override;

    // ---- The controls.
    QComboBox* themeSelector() const { return m_themeSelector; }
    QPushButton* previousThemeButton() const { return m_previousThemeButton; }
    QPushButton* nextThemeButton() const { return m_nextThemeButton; }
    ThemePreviewView* themePreview() const { return m_themePreview; }
    QCheckBox* applyShapesCheckbox() const { return m_applyShapesCheckbox; }
    QCheckBox* autosizeNodesCheckbox() const { return m_autosizeNodesCheckbox; }
    OVColorWell* backgroundColorWell() const { return m_backgroundColorWell; }
    QComboBox* gridSelector() const { return m_gridSelector; }
    QComboBox* gridSizeSelector() const { return m_gridSizeSelector; }
    QComboBox* layoutTypeSelector() const { return m_layoutTypeSelector; }
    QComboBox* layoutDirectionSelector() const { return m_layoutDirectionSelector; }
    QComboBox* branchTypeSelector() const { return m_branchTypeSelector; }
    // On while the base layout is automatic (isManual false).
    QCheckBox* isLayoutManualCheckbox() const { return m_isLayoutManualCheckbox; }

    // ---- Following the document.
    void syncWithDocument();
    void syncLayoutControls();
    // The index of the first theme whose name equals `name` ignoring case.
    static std::optional<int> indexOfStyle(const QString& name, const QList<ProjectStyle>& styles);
    // The grid size item shown for a grid `width` points wide: 8 points or less the first, 32 or
    // more the last, (width - 8) / 4 between; none for a width that is no number.
    static std::optional<int> gridSizeItemIndex(double width);

    // ---- Theme application (DocumentStyleInspector+Themes.cpp). Each read stores its checkbox's
    // state as the setting of the same name.
    bool shouldApplyThemeShapes() const;
    bool shouldAutosizeNodesOnThemeChange() const;
    void applySelectedTheme();
    void selectNextTheme();
    void selectPreviousTheme();
    void themePreviewDidSelect(const ProjectStyle& style) override;

    // ---- Background, grid and base layout (DocumentStyleInspector+Background.cpp, +Grid.cpp,
    // +Layout.cpp).
    void colorWell(OVColorWell* well, const Color& color, bool isFinal) override;
    void changeGrid();
    void changeGridSize();
    // `sender` decides whether the trees are balanced.
    void changeLayout(QObject* sender);

    // ---- Listener messages.
    void documentDidReloadProject() override { syncWithDocument(); }
    void documentDidCancelEditingSession() override { syncWithDocument(); }
    void documentDidCommitEditingSession() override { syncWithDocument(); }
    void documentDidChangeBackgroundColor() override { syncWithDocument(); }
    void documentDidChangeStyle() override { syncWithDocument(); }

private:
    void viewDidLoad();
    void buildControls();
    void fillThemeSelector();
    // One editing session for the theme: restyles every node, lays the trees out again, commits
    // and keeps the theme's name for new documents.
    void applyTheme(const ProjectStyle& theme);
    void syncBackground(const ProjectStyle& style);
    void syncGrid(const Grid& grid);

    QComboBox* m_themeSelector = nullptr;
    QPushButton* m_previousThemeButton = nullptr;
    QPushButton* m_nextThemeButton = nullptr;
    ThemePreviewView* m_themePreview = nullptr;
    OVColorWell* m_backgroundColorWell = nullptr;
    QComboBox* m_gridSelector = nullptr;
    QComboBox* m_gridSizeSelector = nullptr;
    QComboBox* m_layoutTypeSelector = nullptr;
    QComboBox* m_layoutDirectionSelector = nullptr;
    QComboBox* m_branchTypeSelector = nullptr;
    QCheckBox* m_isLayoutManualCheckbox = nullptr;
    QCheckBox* m_applyShapesCheckbox = nullptr;
    QCheckBox* m_autosizeNodesCheckbox = nullptr;
    // The document the inspector registered with, so it leaves the right one.
    QPointer<KLDocument> m_registeredDocument;
};

}
