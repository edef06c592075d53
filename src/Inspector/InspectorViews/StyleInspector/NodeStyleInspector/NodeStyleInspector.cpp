/*
 * Builds and wires the node style controls, and keeps them in step with the document's selection.
 * Construction creates the controls, attaches delegates, actions and signals, then synchronises
 * once; showing the inspector registers it as a document listener and synchronises again. User
 * changes go out through the apply methods as document edits, and the listener callbacks lead back
 * to syncWithSelection, which refreshes every section. The controls must exist before viewDidLoad
 * runs, because it uses them without null checks.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVClickableBorderedView.h"
#include "Inspector/CustomViews/OVColorWell.h"
#include "Platform/Widgets/Popover.h"
#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/OnlyIntegerValueFormatter.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Widgets/ActionSlider.h"
#include "Platform/Widgets/PopUpButton.h"
#include "Platform/Widgets/SegmentedControl.h"
#include "Platform/Widgets/Stepper.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QThread>

// The resources live in the core library; a static library's resources are registered by hand.
static void initInspectorResources() { Q_INIT_RESOURCE(inspector); }

namespace kiteline {

namespace {

    // The controls the enabling walks switch; the OV views are handled on their own, and boxes
    // are containers, never switched themselves (that would switch everything inside them).
    bool isControl(const QWidget* widget)
    {
        // Base classes are tested, so check boxes and push buttons count through QAbstractButton.
        // A widget of a kind not listed here is passed over by both enabling walks.
        return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
            || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
            || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const SegmentedControl*>(widget)
            || qobject_cast<const Stepper*>(widget);
    }

    QList<QWidget*> directSubviews(const QWidget* view)
    {
        // Only immediate children are returned, so the content of a group box needs a second call
        // on the box itself.
        return view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }

    // The "segm_cloud" image, drawn from our own outline at twice the segment's icon size.
    QImage segmentCloudImage()
    {
        // Registration has to come before the renderer opens the ":/" path; repeating it on later
        // calls does no harm.
        initInspectorResources();
        QSvgRenderer renderer(QStringLiteral(":/images/segm_cloud.svg"));
        QImage image(36, 24, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before the outline is drawn
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // The painter must let go of the image before the image is changed further and returned.
        painter.end();
        // The 36 by 24 pixels now count as 18 by 12 logical units, which keeps the icon sharp on
        // high-density screens.
        image.setDevicePixelRatio(2.0);
        return image;
    }

    // Border and branch segments share this list, so both offer the same identifiers in the same
    // order.
    void addStrokeStyleItems(OVIconSegmentControl* control)
    {
        using T = OVIconSegmentControl::IconTemplate;
        control->addItem(QStringLiteral("solid"), QStringLiteral("Solid"), T::solidLine);
        control->addItem(QStringLiteral("dashed"), QStringLiteral("Dashed"), T::dashedLine);
        control->addItem(QStringLiteral("dashed2"), QStringLiteral("Dashed 2"), T::dashedLine2);
        control->addItem(QStringLiteral("dashed3"), QStringLiteral("Dashed 3"), T::dashedLine3);
        control->addItem(QStringLiteral("dotted"), QStringLiteral("Dotted"), T::dottedLine);
    }

}

NodeStyleInspector::NodeStyleInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("NodeStyleInspector"));
    // Order matters: buildLayout fills the outlets that viewDidLoad dereferences.
    buildLayout();
    viewDidLoad();
}

NodeStyleInspector::~NodeStyleInspector()
{
    // The controls outlive this body by a moment and still signal while they go (a field losing
    // the focus ends its editing, a pop-up closes its list): nothing of that may reach the inspector.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Covers an inspector destroyed while still shown, when inspectorDidHide has not unregistered
    // it; the document must not keep a pointer to it.
    if (KLDocument* doc = document())
        doc->unregisterEventListener(this);
    // This blocks until the font thread has finished. The QPointer is null if the thread object
    // has already been deleted, and then there is nothing to wait for.
    if (m_fontEnumeration)
        m_fontEnumeration->wait();
}

void NodeStyleInspector::viewDidLoad()
{
    fillColorWell->setDelegate(this);
    borderColorWell->setDelegate(this);
    branchColorWell->setDelegate(this);
    fontColorWell->setDelegate(this);

    loadFontFamilyList();

    // The field is the validator's parent and deletes it.
    fontSizeTextField->setValidator(new OnlyIntegerValueFormatter(fontSizeTextField));

    using T = OVIconSegmentControl::IconTemplate;
    // applyNodeShape passes these identifiers to nodeShapeFromName, where an unknown name becomes
    // roundedRect, so a misspelt identifier would silently apply the wrong shape.
    shapeSegment->addItem(QStringLiteral("underline"), QStringLiteral("Underline"), T::underline);
    shapeSegment->addItem(QStringLiteral("rect"), QStringLiteral("Rect"), T::rect);
    shapeSegment->addItem(QStringLiteral("roundedRect"), QStringLiteral("Rounded Rect"), T::roundedRect);
    shapeSegment->addItem(QStringLiteral("ellipse"), QStringLiteral("Ellipse"), T::oval);
    shapeSegment->addItem(QStringLiteral("cloud"), QStringLiteral("Cloud"), std::nullopt, segmentCloudImage());
    shapeSegment->setDelegate(this);

    addStrokeStyleItems(borderStyleSegment);
    borderStyleSegment->setDelegate(this);

    // The thickness buttons send their actions to the inspector's own responder.
    ResponderRegistry::addResponder(this, this);
    // Each name must match the string given to setAction below exactly, including the colon, or
    // the button's action finds no handler.
    Responder::addAction(QStringLiteral("minBorderThicknessAction:"), [this](const Sender&) { minBorderThicknessAction(); });
    Responder::addAction(QStringLiteral("maxBorderThicknessAction:"), [this](const Sender&) { maxBorderThicknessAction(); });
    Responder::addAction(QStringLiteral("minBranchThicknessAction:"), [this](const Sender&) { minBranchThicknessAction(); });
    Responder::addAction(QStringLiteral("maxBranchThicknessAction:"), [this](const Sender&) { maxBranchThicknessAction(); });
    minBorderthicknessButton->setTarget(this);
    minBorderthicknessButton->setAction(QStringLiteral("minBorderThicknessAction:"));
    maxBorderthicknessButton->setTarget(this);
    maxBorderthicknessButton->setAction(QStringLiteral("maxBorderThicknessAction:"));

    addStrokeStyleItems(branchStyleSegment);
    branchStyleSegment->setDelegate(this);

    minBranchThicknessButton->setTarget(this);
    minBranchThicknessButton->setAction(QStringLiteral("minBranchThicknessAction:"));
    maxBranchThicknessButton->setTarget(this);
    maxBranchThicknessButton->setAction(QStringLiteral("maxBranchThicknessAction:"));

    connect(fontNameDropdown, &PopUpButton::menuWillOpen, this, &NodeStyleInspector::menuWillOpen);
    connect(fontNameDropdown, &PopUpButton::menuDidClose, this, &NodeStyleInspector::menuDidClose);

    syncWithSelection();
}

void NodeStyleInspector::inspectorDidShow()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    // Registering comes with a full refresh, because changes made while the inspector was hidden
    // were not announced to it.
    doc->registerEventListener(this);
    syncWithSelection();
}

void NodeStyleInspector::inspectorDidHide()
{
    if (KLDocument* doc = document())
        doc->unregisterEventListener(this);
}

QList<Node> NodeStyleInspector::selectedNodes() const
{
    const KLDocument* doc = document();
    // No document and an empty selection give the same empty list, so callers that need the
    // document check it themselves.
    if (!doc)
        return {};
    const KLProject& project = doc->project();
    return project.graph.nodes(project.selectedNodeUIDs);
}

void NodeStyleInspector::syncWithSelection()
{
    KLDocument* doc = document();
    if (!doc)
        return;
    const QList<Node> nodes = selectedNodes();
    // Without nodes the controls are switched off but keep the values they last showed.
    if (nodes.isEmpty()) {
        updateEnabledState();
        return;
    }
    // Enabling comes before the section updates, so it cannot undo an enabled state that they set.
    enableAllControls();

    const ProjectStyle& style = doc->project().projectStyle;
    fillColorWell->setSwatchPaletteSeed(appendingWhiteColor(style.fillColorSwatches()));
    // Border, branch and font wells share one palette; only the fill well has its own.
    const QList<Color> borderSwatches = appendingWhiteColor(style.borderColorSwatches());
    borderColorWell->setSwatchPaletteSeed(borderSwatches);
    branchColorWell->setSwatchPaletteSeed(borderSwatches);
    fontColorWell->setSwatchPaletteSeed(borderSwatches);

    updateShapeSection();
    updateBorderSection();
    updateBranchSection();
    updateFontSection();
    updateAlignmentSection();

    // The first selected node decides, as it does in setNodeStyleAsDefault, so the button names
    // the level that will be written. With a main node selected first and a sub node second, it
    // says main nodes.
    switch (doc->project().graph.nodeType(nodes.first())) {
    case NodeType::root:
        setAsDefaultStyleButton->setText(QStringLiteral("Set as default for root nodes"));
        break;
    case NodeType::main:
        setAsDefaultStyleButton->setText(QStringLiteral("Set as default for main nodes"));
        break;
    case NodeType::sub:
        setAsDefaultStyleButton->setText(QStringLiteral("Set as default for sub nodes"));
        break;
    }

    // On the first synchronisation that finds nodes, the flag is still false while
    // updateFontSection runs.
    m_isFontSizeFieldDelegate = true;

    updateLayoutSection();
}

void NodeStyleInspector::updateEnabledState()
{
    for (QWidget* view : directSubviews(containerView)) {
        if (isControl(view) || qobject_cast<OVIconSegmentControl*>(view) || qobject_cast<OVColorWell*>(view))
            view->setEnabled(false);
    }
}

void NodeStyleInspector::enableAllControls()
{
    const KLDocument* doc = document();
    // Controls switched off during an open session, for example by title editing, stay off until a
    // later synchronisation finds the session closed.
    if (doc && doc->isInEditingSession())
        return;
    for (QWidget* view : directSubviews(containerView)) {
        if (qobject_cast<QGroupBox*>(view)) {
            for (QWidget* inner : directSubviews(view)) {
                // Inside a box only plain controls are switched on, and only one level deep.
                if (isControl(inner))
                    inner->setEnabled(true);
            }
        } else if (isControl(view) || qobject_cast<OVIconSegmentControl*>(view) || qobject_cast<OVColorWell*>(view)) {
            view->setEnabled(true);
        }
    }
}

void NodeStyleInspector::segmentControlDidChangeSelection(OVIconSegmentControl* control)
{
    // The null checks keep a null control from matching an outlet that is not set. A control that
    // matches none of the three is ignored.
    if (shapeSegment && control == shapeSegment)
        applyNodeShape();
    else if (borderStyleSegment && control == borderStyleSegment)
        applyBorderStyle();
    else if (branchStyleSegment && control == branchStyleSegment)
        applyBranchStyle();
}

}
