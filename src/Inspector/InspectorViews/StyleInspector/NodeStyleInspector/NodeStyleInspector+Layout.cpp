/*
 * Builds the inspector's widgets and connects them to the action methods. buildLayout makes one
 * fixed-width column with font, shape, border, branch, reset and layout sections, using small
 * helpers for the parts that recur, and stores the controls in members that the update and action
 * methods use; it must therefore run before them. Order and titles matter beyond looks: segments
 * are later addressed by index and pop-up items by title. The controls connected here call methods
 * of the inspector, while the reset buttons send named actions instead.
 */
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Inspector/CustomViews/OVClickableBorderedView.h"
#include "Inspector/CustomViews/OVColorWell.h"
#include "Platform/Widgets/Popover.h"
#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Inspector/CustomViews/OVLabeledDivider.h"
#include "Inspector/CustomViews/OVMicroTitleBar.h"
#include "Platform/Commands/Sender.h"
#include "Platform/Widgets/ActionSlider.h"
#include "Platform/Widgets/ActionSending.h"
#include "Platform/Widgets/PopUpButton.h"
#include "Platform/Widgets/SegmentedControl.h"
#include "Platform/Widgets/Stepper.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kiteline {

namespace {

    // The column has this width less the margins of 12 on both sides, which leaves 236 for a row.
    constexpr int inspectorWidth = 260;
    constexpr int rowHeight = 24;

    // Returns the pointer it was given, with its own type, so that a widget can be made, named and
    // stored in a member in one expression.
    template <typename T>
    T* named(T* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    // Four to five short lines set like text of that alignment.
    QIcon alignmentIcon(Qt::Alignment alignment)
    {
        QPixmap pixmap(32, 32);
        // A new pixmap has undefined content, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(60, 60, 60));
        // The bars keep to the area from x 4 to x 28. For the second one, 16 wide, x is 4 when
        // left, 16 - 8 = 8 when centred and 28 - 16 = 12 when right; justified bars are all 24
        // wide.
        const int widths[] = { 24, 16, 24, 12 };
        for (int line = 0; line < 4; ++line) {
            const int width = alignment == Qt::AlignJustify ? 24 : widths[line];
            int x = 4;
            if (alignment == Qt::AlignHCenter)
                x = 16 - width / 2;
            else if (alignment == Qt::AlignRight)
                x = 28 - width;
            // Tops lie at 5, 11, 17 and 23, so with a height of 3 the last bar ends at 26, inside
            // the 32 of the pixmap.
            painter.drawRect(x, 5 + line * 6, width, 3);
        }
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        return QIcon(pixmap);
    }

    // A thin or thick line in a bordered box: the ends of a thickness slider.
    OVClickableBorderedView* thicknessEnd(QWidget* parent, const char* name, int lineWidth, const QString& toolTip)
    {
        auto* view = named(new OVClickableBorderedView(parent), name);
        view->setFixedSize(22, 18);
        view->setToolTip(toolTip);
        QPixmap pixmap(14, 10);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Centres the line on the ten rows: width 1 gives y = 5 - 0 = 5, and width 5 gives y = 5 -
        // 2 = 3, covering rows 3 to 7.
        painter.fillRect(QRect(1, 5 - lineWidth / 2, 12, lineWidth), QColor(60, 60, 60));
        painter.end();
        auto* label = new QLabel(view);
        label->setPixmap(pixmap);
        // The label covers the middle of the view; letting mouse events through leaves the click
        // to the view below it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Leaves 4 free on each side: 4 + 14 + 4 = 22 and 4 + 10 + 4 = 18, the view's size.
        label->setGeometry(4, 4, 14, 10);
        return view;
    }

    ActionSlider* thicknessSlider(QWidget* parent, const char* name)
    {
        auto* slider = named(new ActionSlider(Qt::Horizontal, parent), name);
        // The positions 0 to 6 are raw values of StrokeThickness; applyBorderThickness and
        // applyBranchThickness convert them back and ignore a number that has no step. Single
        // step, page step and ticks are all 1, so a key press or a click in the groove moves by
        // one thickness.
        slider->setRange(0, 6);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        return slider;
    }

    // The wells share one size, so they line up at the right end of their rows.
    OVColorWell* makeColorWell(QWidget* parent, const char* name)
    {
        auto* well = named(new OVColorWell(parent), name);
        well->setFixedSize(64, rowHeight);
        return well;
    }

    OVLabeledDivider* divider(QWidget* parent, const QString& title)
    {
        auto* view = new OVLabeledDivider(parent);
        view->setTitle(title);
        view->setFixedHeight(18);
        return view;
    }

    // addLayout gives the row to the column, which then owns it, so the caller only fills it. A
    // widget added with stretch 1 takes the width that the fixed ones leave.
    QHBoxLayout* row(QVBoxLayout* into)
    {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(6);
        into->addLayout(layout);
        return layout;
    }

}

void NodeStyleInspector::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    titleBar = named(new OVMicroTitleBar(this), "titleBar");
    titleBar->setTitle(QStringLiteral("Node Style"));
    titleBar->setFixedHeight(22);
    outer->addWidget(titleBar);

    containerView = named(new QWidget(this), "containerView");
    containerView->setFixedWidth(inspectorWidth);
    outer->addWidget(containerView);
    // Takes up spare height, so the title bar and the sections stay at the top.
    outer->addStretch();
    auto* column = new QVBoxLayout(containerView);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(6);
    QWidget* c = containerView;

    // Font.
    column->addWidget(divider(c, QStringLiteral("Font")));
    fontNameDropdown = named(new PopUpButton(c), "fontNameDropdown");
    // The layout's one item until the family list arrives.
    fontNameDropdown->addItemWithTitle(QStringLiteral("System Font"));
    column->addWidget(fontNameDropdown);
    {
        QHBoxLayout* line = row(column);
        fontVariantSegment = named(new SegmentedControl(c), "fontVariantSegment");
        fontVariantSegment->setTracking(SegmentedControl::Tracking::selectAny);
        fontVariantSegment->addSegment(QStringLiteral("B"));
        fontVariantSegment->addSegment(QStringLiteral("I"));
        fontVariantSegment->addSegment(QStringLiteral("U"));
        {
            // Each button's font is copied, given one trait and set back, so that the letter shows
            // the style it switches on.
            QFont bold = fontVariantSegment->buttonForSegment(0)->font();
            bold.setBold(true);
            fontVariantSegment->buttonForSegment(0)->setFont(bold);
            QFont italic = fontVariantSegment->buttonForSegment(1)->font();
            italic.setItalic(true);
            fontVariantSegment->buttonForSegment(1)->setFont(italic);
            QFont underline = fontVariantSegment->buttonForSegment(2)->font();
            underline.setUnderline(true);
            fontVariantSegment->buttonForSegment(2)->setFont(underline);
        }
        fontVariantSegment->setToolTip(QStringLiteral("Bold, Italic, Underline"));
        line->addWidget(fontVariantSegment, 1);
        fontSizeTextField = named(new QLineEdit(c), "fontSizeTextField");
        fontSizeTextField->setFixedWidth(44);
        fontSizeTextField->setAlignment(Qt::AlignRight);
        line->addWidget(fontSizeTextField);
        fontSizeStepper = named(new Stepper(c), "fontSizeStepper");
        // The upper end is the same as largestFontSize, by which controlTextDidChange limits typed
        // sizes; change both together.
        fontSizeStepper->setRange(1, 999);
        line->addWidget(fontSizeStepper);
    }
    {
        QHBoxLayout* line = row(column);
        fontAlignmentSegment = named(new SegmentedControl(c), "fontAlignmentSegment");
        // Only one alignment can be picked. Segments stand as left 0, centre 1, right 2, justified
        // 3, which is not the order of the stored numbers; alignmentSegment and
        // fontAlignmentSegmentDidChange translate between them.
        fontAlignmentSegment->setTracking(SegmentedControl::Tracking::selectOne);
        fontAlignmentSegment->addSegment(QStringLiteral("Left"), alignmentIcon(Qt::AlignLeft));
        fontAlignmentSegment->addSegment(QStringLiteral("Center"), alignmentIcon(Qt::AlignHCenter));
        fontAlignmentSegment->addSegment(QStringLiteral("Right"), alignmentIcon(Qt::AlignRight));
        fontAlignmentSegment->addSegment(QStringLiteral("Justified"), alignmentIcon(Qt::AlignJustify));
        line->addWidget(fontAlignmentSegment, 1);
        fontColorWell = makeColorWell(c, "fontColorWell");
        fontColorWell->setToolTip(QStringLiteral("Text Color"));
        line->addWidget(fontColorWell);
    }

    // Shape.
    column->addWidget(divider(c, QStringLiteral("Shape")));
    {
        QHBoxLayout* line = row(column);
        shapeSegment = named(new OVIconSegmentControl(c), "shapeSegment");
        shapeSegment->setFixedHeight(rowHeight);
        line->addWidget(shapeSegment, 1);
        fillColorWell = makeColorWell(c, "fillColorWell");
        fillColorWell->setToolTip(QStringLiteral("Fill Color"));
        line->addWidget(fillColorWell);
    }
    shapeInheritanceChecker = named(new QCheckBox(QStringLiteral("Children Inherit Shape"), c), "shapeInheritanceChecker");
    column->addWidget(shapeInheritanceChecker);

    // Border.
    column->addWidget(divider(c, QStringLiteral("Border")));
    {
        QHBoxLayout* line = row(column);
        borderStyleSegment = named(new OVIconSegmentControl(c), "borderStyleSegment");
        borderStyleSegment->setFixedHeight(rowHeight);
        line->addWidget(borderStyleSegment, 1);
        borderColorWell = makeColorWell(c, "borderColorWell");
        borderColorWell->setToolTip(QStringLiteral("Border Color"));
        line->addWidget(borderColorWell);
    }
    {
        QHBoxLayout* line = row(column);
        // The low end stands for no border: minBorderThicknessAction sets invisible, while the low
        // end of the branch row stands for thinnest.
        minBorderthicknessButton = thicknessEnd(c, "minBorderthicknessButton", 1, QStringLiteral("No Border"));
        line->addWidget(minBorderthicknessButton);
        borderThicknessSlider = thicknessSlider(c, "borderThicknessSlider");
        line->addWidget(borderThicknessSlider, 1);
        maxBorderthicknessButton = thicknessEnd(c, "maxBorderthicknessButton", 5, QStringLiteral("Thickest Border"));
        line->addWidget(maxBorderthicknessButton);
    }

    // Branch.
    column->addWidget(divider(c, QStringLiteral("Branch")));
    {
        QHBoxLayout* line = row(column);
        branchStyleSegment = named(new OVIconSegmentControl(c), "branchStyleSegment");
        branchStyleSegment->setFixedHeight(rowHeight);
        line->addWidget(branchStyleSegment, 1);
        branchColorWell = makeColorWell(c, "branchColorWell");
        branchColorWell->setToolTip(QStringLiteral("Branch Color"));
        line->addWidget(branchColorWell);
    }
    {
        QHBoxLayout* line = row(column);
        minBranchThicknessButton = thicknessEnd(c, "minBranchThicknessButton", 1, QStringLiteral("Thinnest Branch"));
        line->addWidget(minBranchThicknessButton);
        branchThicknessSlider = thicknessSlider(c, "branchThicknessSlider");
        line->addWidget(branchThicknessSlider, 1);
        maxBranchThicknessButton = thicknessEnd(c, "maxBranchThicknessButton", 5, QStringLiteral("Thickest Branch"));
        line->addWidget(maxBranchThicknessButton);
    }

    // Reset.
    column->addWidget(divider(c, QStringLiteral("Reset")));
    {
        QHBoxLayout* line = row(column);
        resetNodeStyleButton = named(new QPushButton(QStringLiteral("Style"), c), "resetNodeStyleButton");
        resetNodeColorsButton = named(new QPushButton(QStringLiteral("Colors"), c), "resetNodeColorsButton");
        resetNodeSizeButton = named(new QPushButton(QStringLiteral("Size"), c), "resetNodeSizeButton");
        // The canvas controller answers these along the window's responder chain.
        const std::pair<QPushButton*, const char*> resets[] = { { resetNodeStyleButton, "resetNodeStyle:" },
            { resetNodeColorsButton, "resetNodeColors:" }, { resetNodeSizeButton, "resetNodeSize:" } };
        for (const auto& [button, selector] : resets) {
            // The action name is turned into a QString that the lambda holds by value, and the
            // button travels along as the sender.
            const QString action = QString::fromLatin1(selector);
            connect(button, &QPushButton::clicked, this, [button, action] {
                sendAction(action, nullptr, Sender { .kind = Sender::Kind::control, .object = button });
            });
            line->addWidget(button);
        }
        resetNodeStyleButton->setToolTip(QStringLiteral("Reset Node Style"));
        resetNodeColorsButton->setToolTip(QStringLiteral("Reset Node Colors"));
        resetNodeSizeButton->setToolTip(QStringLiteral("Reset Node Size"));
    }

    // Layout.
    layoutBox = named(new QGroupBox(QStringLiteral("Layout (Base)"), c), "layoutBox");
    {
        auto* form = new QFormLayout(layoutBox);
        form->setContentsMargins(8, 8, 8, 8);
        layoutTypeSelector = named(new PopUpButton(layoutBox), "layoutTypeSelector");
        // updateLayoutSection selects these items by their exact titles, so a title changed here
        // must be changed there too.
        layoutTypeSelector->addItemWithTitle(QStringLiteral("Horizontal"));
        layoutTypeSelector->addItemWithTitle(QStringLiteral("Vertical"));
        layoutDirectionSelector = named(new PopUpButton(layoutBox), "layoutDirectionSelector");
        // These are the titles for a horizontal layout; updateLayoutSection renames the first two
        // to "Top-Down" and "Bottom-Up" when the options are vertical.
        layoutDirectionSelector->addItemWithTitle(QStringLiteral("Left to Right"));
        layoutDirectionSelector->addItemWithTitle(QStringLiteral("Right to Left"));
        layoutDirectionSelector->addItemWithTitle(QStringLiteral("Balanced"));
        branchTypeSelector = named(new PopUpButton(layoutBox), "branchTypeSelector");
        branchTypeSelector->addItemWithTitle(QStringLiteral("Rounded"));
        branchTypeSelector->addItemWithTitle(QStringLiteral("Angular"));
        branchTypeSelector->addItemWithTitle(QStringLiteral("Line"));
        // Despite the member's name, a checked box means isManual is false; updateLayoutSection
        // inverts the flag to show it.
        isLayoutManualCheckbox = named(new QCheckBox(QStringLiteral("Automatic Layout"), layoutBox), "isLayoutManualCheckbox");
        useBaseLayoutButton = named(new QPushButton(QStringLiteral("Use Base Layout"), layoutBox), "useBaseLayoutButton");
        form->addRow(QStringLiteral("Type:"), layoutTypeSelector);
        form->addRow(QStringLiteral("Direction:"), layoutDirectionSelector);
        form->addRow(QStringLiteral("Branches:"), branchTypeSelector);
        form->addRow(isLayoutManualCheckbox);
        form->addRow(useBaseLayoutButton);
        // popUp is captured by value, as the loop variable is gone when the signal comes; through
        // it changeLayout learns which control was used.
        for (PopUpButton* popUp : { layoutTypeSelector, layoutDirectionSelector, branchTypeSelector })
            connect(popUp, &PopUpButton::action, this, [this, popUp] { changeLayout(popUp); });
        // clicked is not emitted by setChecked, so showing the options in the checkbox does not
        // change them.
        connect(isLayoutManualCheckbox, &QCheckBox::clicked, this, [this] { changeLayout(isLayoutManualCheckbox); });
        connect(useBaseLayoutButton, &QPushButton::clicked, this, [this] { resetLayout(); });
    }
    column->addWidget(layoutBox);

    setAsDefaultStyleButton = named(new QPushButton(QStringLiteral("Set as default for sub nodes"), c), "setAsDefaultStyleButton");
    column->addWidget(setAsDefaultStyleButton);

    // The actions the layout connects; the inspector sets the wells', segments' and thickness ends' own.
    connect(shapeInheritanceChecker, &QCheckBox::clicked, this, [this] { toggleShapeInheritance(); });
    connect(borderThicknessSlider, &ActionSlider::action, this, [this] { borderThicknessSelectorAction(); });
    connect(branchThicknessSlider, &ActionSlider::action, this, [this] { branchThicknessSelectorAction(); });
    connect(fontNameDropdown, &PopUpButton::action, this, [this] { fontNameDropdownAction(); });
    connect(fontVariantSegment, &SegmentedControl::action, this, [this] { fontVariantSegmentDidChange(); });
    connect(fontSizeStepper, &Stepper::action, this, [this] { fontSizeStepperAction(); });
    connect(fontAlignmentSegment, &SegmentedControl::action, this, [this] { fontAlignmentSegmentDidChange(); });
    // Like a text field's editing messages: editing begins with the first change and ends, once,
    // when the field is left after one; leaving it untouched ends nothing.
    connect(fontSizeTextField, &QLineEdit::textEdited, this, [this] {
        if (!m_fontSizeFieldIsEditing) {
            m_fontSizeFieldIsEditing = true;
            controlTextDidBeginEditing(fontSizeTextField);
        }
        controlTextDidChange(fontSizeTextField);
    });
    // editingFinished comes on Return as well as on loss of focus, so it can arrive twice for one
    // edit; the flag lets only the first through.
    connect(fontSizeTextField, &QLineEdit::editingFinished, this, [this] {
        if (!m_fontSizeFieldIsEditing)
            return;
        m_fontSizeFieldIsEditing = false;
        controlTextDidEndEditing(fontSizeTextField);
    });
    connect(setAsDefaultStyleButton, &QPushButton::clicked, this, [this] { setNodeStyleAsDefault(); });
}

}
