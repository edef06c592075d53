#pragma once

#include "Inspector/CustomViews/OVColorWellDelegate.h"
#include "Inspector/CustomViews/OVIconSegmentControlDelegate.h"
#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "Model/Graph/Node.h"
#include "Platform/Commands/Responder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QThread;

namespace kiteline {

class ActionSlider;
class OVClickableBorderedView;
class OVColorWell;
class OVIconSegmentControl;
class OVMicroTitleBar;
class PopUpButton;
class SegmentedControl;
class Stepper;

// The style tab's inspector while nodes are selected: their font, shape, border, branch, colours and
// layout options. It shows the selected nodes' style in its controls and turns every user change of
// a control into one edit of the document, each its own undo step. Controls are set from the
// document silently, so refreshing never starts an edit; after an edit the controls follow the
// document when its commit is announced. The controls carry their outlet names as object names.
class NodeStyleInspector : public InspectorController,
                           public KLDocumentEventListener,
                           public OVIconSegmentControlDelegate,
                           public OVColorWellDelegate,
                           public Responder
{
    Q_OBJECT
public:
    explicit NodeStyleInspector(QWidget* parent = nullptr);
    ~NodeStyleInspector() override;

    void inspectorDidShow() override;
    void inspectorDidHide() override;

    // ---- Synchronisation (NodeStyleInspector.cpp and +ControlState.cpp).
    void syncWithSelection();
    // Disables the container's direct controls, segment controls and wells; boxes are not entered.
    void updateEnabledState();
    // Enables them again, and the plain controls inside boxes; nothing while a session is open.
    void enableAllControls();
    void updateShapeSection();
    void updateBorderSection();
    void updateBranchSection();
    void updateFontSection();
    void updateFontVariantAvailability();
    void updateAlignmentSection();
    void updateLayoutSection();

    // ---- Control events.
    void segmentControlDidChangeSelection(OVIconSegmentControl* control) override;
    void colorWell(OVColorWell* well, const Color& color, bool isFinal) override;

    // (+Shape.cpp)
    void applyNodeShape();
    void toggleShapeInheritance();
    // (+Border.cpp)
    void applyBorderStyle();
    void minBorderThicknessAction();
    void maxBorderThicknessAction();
    void borderThicknessSelectorAction();
    // (+Branch.cpp)
    void applyBranchStyle();
    void minBranchThicknessAction();
    void maxBranchThicknessAction();
    void branchThicknessSelectorAction();
    // (+Font.cpp)
    void fontNameDropdownAction();
    void fontVariantSegmentDidChange();
    void fontSizeStepperAction();
    void fontAlignmentSegmentDidChange();
    void controlTextDidBeginEditing(QObject* field);
    void controlTextDidChange(QObject* field);
    void controlTextDidEndEditing(QObject* field);
    // (+FontList.cpp)
    void loadFontFamilyList();
    // Every family the font catalogue gives, each once, in code-point order.
    static QStringList buildFontFamilyList();
    void fillFontNameDropdown(const QStringList& families);
    void menuWillOpen();
    void menuDidClose();
    // (+LayoutOptions.cpp)
    void changeLayout(QObject* sender);
    void resetLayout();
    // (+SetAsDefault.cpp)
    void setNodeStyleAsDefault();

    // ---- KLDocumentEventListener.
    void documentDidReloadProject() override { syncWithSelection(); }
    void documentDidCancelEditingSession() override { syncWithSelection(); }
    void documentDidCommitEditingSession() override { syncWithSelection(); }
    void documentDidChangeStyle() override { syncWithSelection(); }
    void documentDidChangeSelection() override { syncWithSelection(); }
    void documentDidBeginNodeTitleEditing() override { updateEnabledState(); }
    void documentDidEndNodeTitleEditing() override { syncWithSelection(); }

    // ---- Outlets.
    OVMicroTitleBar* titleBar = nullptr;
    QWidget* containerView = nullptr;
    PopUpButton* fontNameDropdown = nullptr;
    SegmentedControl* fontVariantSegment = nullptr;
    QLineEdit* fontSizeTextField = nullptr;
    Stepper* fontSizeStepper = nullptr;
    SegmentedControl* fontAlignmentSegment = nullptr;
    OVColorWell* fontColorWell = nullptr;
    OVIconSegmentControl* shapeSegment = nullptr;
    OVColorWell* fillColorWell = nullptr;
    QCheckBox* shapeInheritanceChecker = nullptr;
    OVIconSegmentControl* borderStyleSegment = nullptr;
    ActionSlider* borderThicknessSlider = nullptr;
    OVClickableBorderedView* minBorderthicknessButton = nullptr;
    OVClickableBorderedView* maxBorderthicknessButton = nullptr;
    OVColorWell* borderColorWell = nullptr;
    OVIconSegmentControl* branchStyleSegment = nullptr;
    ActionSlider* branchThicknessSlider = nullptr;
    OVClickableBorderedView* minBranchThicknessButton = nullptr;
    OVClickableBorderedView* maxBranchThicknessButton = nullptr;
    OVColorWell* branchColorWell = nullptr;
    QPushButton* resetNodeStyleButton = nullptr;
    QPushButton* resetNodeColorsButton = nullptr;
    QPushButton* resetNodeSizeButton = nullptr;
    QGroupBox* layoutBox = nullptr;
    PopUpButton* layoutTypeSelector = nullptr;
    PopUpButton* layoutDirectionSelector = nullptr;
    PopUpButton* branchTypeSelector = nullptr;
    QCheckBox* isLayoutManualCheckbox = nullptr;
    QPushButton* useBaseLayoutButton = nullptr;
    QPushButton* setAsDefaultStyleButton = nullptr;

signals:
    // The family list has reached fontNameDropdown.
    void fontFamilyListDidFill();

private:
    // (NodeStyleInspector+Layout.cpp) The controls, as the inspector's layout places them.
    void buildLayout();
    void viewDidLoad();

    // The selected nodes the graph holds, in selection order; empty without a document.
    QList<Node> selectedNodes() const;

    // (+EditTransaction.cpp) One edit of the selected nodes: copies of their records changed by
    // `change`, written in an editing session labelled `label` (or the open one), laid out again
    // when `relayout` says so, then committed. Nothing without a document.
    enum class Relayout { none, selectedTrees };
    void runNodeStyleEdit(const QString& label, ProjectUpdateOperation operation,
        const std::function<void(Node&)>& change, Relayout relayout = Relayout::none);
    void applyBorderThickness(qint64 thicknessRawValue);
    void applyBranchThickness(qint64 thicknessRawValue);
    // (+Colors.cpp)
    void applyColor(OVColorWell* well, const QString& label, ProjectUpdateOperation operation,
        const std::function<void(NodeStyle&, const Color&)>& set);
    // (+Font.cpp) The size edits' change of one record.
    static void applyFontSize(Node& node, double size);

    // The font size field's messages reach the inspector once a synchronisation has found nodes.
    // The thread reading the family list; the inspector waits for it when it goes, so the thread
    // never outlives the application's font database.
    QPointer<QThread> m_fontEnumeration;
    bool m_isFontSizeFieldDelegate = false;
    bool m_fontSizeFieldIsEditing = false;
};

}
