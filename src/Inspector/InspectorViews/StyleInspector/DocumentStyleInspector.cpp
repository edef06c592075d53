/*
 * Builds the style inspector's controls, connects them to the change methods and fills them from
 * the document. Construction creates the widgets first, then loads the stored settings and themes
 * into them. Showing registers with the document and synchronises; hiding, switching documents or
 * destruction ends the registration. User actions go to the document, and its listener messages
 * come back through syncWithDocument(), which sets the controls again. m_registeredDocument
 * remembers where the inspector is registered, apart from the document it is currently assigned.
 */
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

#include "Graphics/PaletteSwatchImage.h"
#include "Inspector/CustomViews/OVColorWell.h"
#include "Platform/Widgets/Popover.h"
#include "Inspector/CustomViews/OVLabeledDivider.h"
#include "Model/Foundation/Settings.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/Preview/ThemePreviewView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiteline {

namespace {

// Used for both the pop-up's icon size and the drawn swatch, so the image fills the icon without
// scaling.
constexpr QSize themeSwatchSize(100, 12);
// The inspector fits the bar's 250-point scroll view with room for its scroll bar.
constexpr QSize carouselSize(228, 152);

OVLabeledDivider* sectionDivider(const QString& title, QWidget* parent)
{
    auto* divider = new OVLabeledDivider(parent);
    divider->setTitle(title);
    divider->setFixedHeight(24);
    return divider;
}

QComboBox* popUpButton(const QString& name, const QStringList& titles, QWidget* parent)
{
    auto* popUp = new QComboBox(parent);
    popUp->setObjectName(name);
    popUp->addItems(titles);
    return popUp;
}

}

DocumentStyleInspector::DocumentStyleInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("DocumentStyleInspector"));
    // The order matters: viewDidLoad() uses the widgets that buildControls() creates.
    buildControls();
    viewDidLoad();
}

DocumentStyleInspector::~DocumentStyleInspector()
{
    // Goes by the recorded registration, not by document(). The pointer is a QPointer, so it is
    // null once the document itself is gone, and nothing is called then.
    if (m_registeredDocument)
        m_registeredDocument->unregisterEventListener(this);
}

void DocumentStyleInspector::buildControls()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 10);
    column->setSpacing(6);

    column->addWidget(sectionDivider(QStringLiteral("Theme"), this));
    auto* themeRow = new QHBoxLayout;
    m_previousThemeButton = new QPushButton(QStringLiteral("\u2039"), this);
    m_previousThemeButton->setObjectName(QStringLiteral("previousThemeButton"));
    m_previousThemeButton->setToolTip(QStringLiteral("Previous Theme"));
    m_previousThemeButton->setFixedWidth(24);
    m_themeSelector = new QComboBox(this);
    m_themeSelector->setObjectName(QStringLiteral("themeSelector"));
    m_themeSelector->setIconSize(themeSwatchSize);
    // Long theme names are cut short in the closed pop-up rather than widening the inspector.
    m_themeSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the pop-up's minimum width is worked out from four characters
    // plus the icon, not from the longest theme name.
    m_themeSelector->setMinimumContentsLength(4);
    m_themeSelector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_nextThemeButton = new QPushButton(QStringLiteral("\u203a"), this);
    m_nextThemeButton->setObjectName(QStringLiteral("nextThemeButton"));
    m_nextThemeButton->setToolTip(QStringLiteral("Next Theme"));
    m_nextThemeButton->setFixedWidth(24);
    themeRow->addWidget(m_previousThemeButton);
    // Only the pop-up has a stretch factor; the buttons beside it have fixed widths, so it takes
    // all the spare room in the row.
    themeRow->addWidget(m_themeSelector, 1);
    themeRow->addWidget(m_nextThemeButton);
    column->addLayout(themeRow);

    m_themePreview = new ThemePreviewView(this);
    m_themePreview->setObjectName(QStringLiteral("themePreview"));
    // One size for the carousel, so its strip is drawn once.
    m_themePreview->setFixedSize(carouselSize);
    column->addWidget(m_themePreview, 0, Qt::AlignHCenter);

    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    m_applyShapesCheckbox = new QCheckBox(QStringLiteral("Apply Theme Shapes && Strokes"), this);
    m_applyShapesCheckbox->setObjectName(QStringLiteral("applyShapesCheckbox"));
    m_autosizeNodesCheckbox = new QCheckBox(QStringLiteral("Resize Nodes on Theme Change"), this);
    m_autosizeNodesCheckbox->setObjectName(QStringLiteral("autosizeNodesCheckbox"));
    column->addWidget(m_applyShapesCheckbox);
    column->addWidget(m_autosizeNodesCheckbox);

    column->addWidget(sectionDivider(QStringLiteral("Canvas"), this));
    auto* canvasForm = new QFormLayout;
    canvasForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_backgroundColorWell = new OVColorWell(this);
    m_backgroundColorWell->setObjectName(QStringLiteral("backgroundColorWell"));
    m_backgroundColorWell->setFixedSize(80, 22);
    canvasForm->addRow(QStringLiteral("Background:"), m_backgroundColorWell);
    // The order must follow gridSelectorTypes in DocumentStyleInspector+Grid.cpp, which maps an
    // item to its grid type by index alone.
    m_gridSelector = popUpButton(QStringLiteral("gridSelector"),
        { QStringLiteral("No Grid"), QStringLiteral("Dots"), QStringLiteral("Squares") }, this);
    canvasForm->addRow(QStringLiteral("Grid:"), m_gridSelector);
    m_gridSizeSelector = new QComboBox(this);
    m_gridSizeSelector->setObjectName(QStringLiteral("gridSizeSelector"));
    // Seven items, from 8 to 8 + 4 * 6 = 32 points. gridSizeItemIndex() inverts this formula using
    // the same constants.
    for (int i = 0; i < gridSizeItemCount; ++i) {
        const int points = smallestGridSize + gridSizeStep * i;
        // The item's tag is its size in points.
        m_gridSizeSelector->addItem(QStringLiteral("%1 pt").arg(points), points);
    }
    canvasForm->addRow(QStringLiteral("Grid Size:"), m_gridSizeSelector);
    column->addLayout(canvasForm);

    column->addWidget(sectionDivider(QStringLiteral("Layout"), this));
    auto* layoutForm = new QFormLayout;
    layoutForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The titles of this pop-up and the next two are compared as text in
    // DocumentStyleInspector+Layout.cpp, so a rewording has to be made in both places.
    m_layoutTypeSelector = popUpButton(
        QStringLiteral("layoutTypeSelector"), { QStringLiteral("Horizontal"), QStringLiteral("Vertical") }, this);
    layoutForm->addRow(QStringLiteral("Layout:"), m_layoutTypeSelector);
    // Starts with the wording for a horizontal layout; syncLayoutControls() retitles the first two
    // items when the layout is vertical. "Balanced" keeps its title in both.
    m_layoutDirectionSelector = popUpButton(QStringLiteral("layoutDirectionSelector"),
        { QStringLiteral("Left to Right"), QStringLiteral("Right to Left"), QStringLiteral("Balanced") }, this);
    layoutForm->addRow(QStringLiteral("Direction:"), m_layoutDirectionSelector);
    m_branchTypeSelector = popUpButton(QStringLiteral("branchTypeSelector"),
        { QStringLiteral("Rounded"), QStringLiteral("Angular"), QStringLiteral("Line") }, this);
    layoutForm->addRow(QStringLiteral("Branches:"), m_branchTypeSelector);
    m_isLayoutManualCheckbox = new QCheckBox(QStringLiteral("Automatic Layout"), this);
    m_isLayoutManualCheckbox->setObjectName(QStringLiteral("isLayoutManualCheckbox"));
    layoutForm->addRow(QString(), m_isLayoutManualCheckbox);
    column->addLayout(layoutForm);
    column->addStretch(1);

    // Only what the user does sends an action: updating a control from the document never does.
    connect(m_themeSelector, &QComboBox::activated, this, [this] { applySelectedTheme(); });
    connect(m_previousThemeButton, &QPushButton::clicked, this, [this] { selectPreviousTheme(); });
    connect(m_nextThemeButton, &QPushButton::clicked, this, [this] { selectNextTheme(); });
    connect(m_gridSelector, &QComboBox::activated, this, [this] { changeGrid(); });
    connect(m_gridSizeSelector, &QComboBox::activated, this, [this] { changeGridSize(); });
    // Each connection captures its own pop-up and passes it on, because changeLayout() decides
    // about balancing by which control was used.
    for (QComboBox* popUp : { m_layoutTypeSelector, m_layoutDirectionSelector, m_branchTypeSelector })
        connect(popUp, &QComboBox::activated, this, [this, popUp] { changeLayout(popUp); });
    // clicked is used, not toggled, because setChecked() emits toggled and a sync would then
    // change the document.
    connect(m_isLayoutManualCheckbox, &QCheckBox::clicked, this, [this] { changeLayout(m_isLayoutManualCheckbox); });
}

void DocumentStyleInspector::viewDidLoad()
{
    m_backgroundColorWell->setDelegate(this);
    const Settings& settings = Settings::standard();
    // The checkboxes show stored settings, not document state, so they are set once here and left
    // alone by syncWithDocument().
    m_applyShapesCheckbox->setChecked(settings.boolValue(settingsKey::shouldApplyThemeShapes));
    m_autosizeNodesCheckbox->setChecked(settings.boolValue(settingsKey::shouldAutosizeNodesOnThemeChange));
    fillThemeSelector();
    m_themePreview->setAvailableStyles(builtInStyles());
    // Set after the styles, so that filling the carousel can't reach themePreviewDidSelect()
    // through this delegate.
    m_themePreview->setDelegate(this);
}

void DocumentStyleInspector::fillThemeSelector()
{
    // Clearing first lets the method run again without doubling the items. Adding to an empty
    // combo box makes its first item current, which holds until syncWithDocument() selects the
    // document's own theme.
    m_themeSelector->clear();
    for (const ProjectStyle& theme : builtInStyles()) {
        m_themeSelector->addItem(theme.name);
        const int index = m_themeSelector->findText(theme.name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_themeSelector->setItemIcon(
                index, QIcon(QPixmap::fromImage(paletteSwatchImage(theme, QSizeF(themeSwatchSize)))));
    }
}

void DocumentStyleInspector::setDocument(KLDocument* document)
{
    // Leaves the old document before the base class takes the new one. Setting the same document
    // again keeps the registration, and setting null ends it. The new document isn't registered
    // with here; inspectorDidShow() does that.
    if (m_registeredDocument && m_registeredDocument != document) {
        m_registeredDocument->unregisterEventListener(this);
        m_registeredDocument = nullptr;
    }
    InspectorController::setDocument(document);
}

void DocumentStyleInspector::inspectorDidShow()
{
    KLDocument* current = document();
    if (!current)
        return;
    current->registerEventListener(this);
    // Recorded so that setDocument() and the destructor can unregister from this very document
    // later.
    m_registeredDocument = current;
    // No messages arrived while the inspector was hidden, so the controls may be out of date.
    syncWithDocument();
}

void DocumentStyleInspector::inspectorDidHide()
{
    if (KLDocument* current = document())
        current->unregisterEventListener(this);
    // Cleared even without a current document, so the destructor doesn't unregister a second time.
    m_registeredDocument = nullptr;
}

void DocumentStyleInspector::syncWithDocument()
{
    KLDocument* current = document();
    if (!current)
        return;
    const KLProject& project = current->project();
    const ProjectStyle& style = project.projectStyle;
    // The controls are set in code below, which emits neither activated nor clicked. A sync
    // therefore starts no new edit, and the messages an edit causes can't loop back into another
    // one.
    syncBackground(style);
    // A name no item carries exactly leaves the pop-up without a selected item.
    m_themeSelector->setCurrentIndex(m_themeSelector->findText(style.name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_themePreview->selectStyle(style.name, false, true);
    syncGrid(project.grid);
    syncLayoutControls();
}

std::optional<int> DocumentStyleInspector::indexOfStyle(const QString& name, const QList<ProjectStyle>& styles)
{
    // Uses the carousel's own lookup, so a name chosen in the pop-up is resolved by the same rule.
    // It is looser than the exact, case-sensitive match syncWithDocument() uses to select an item.
    return ThemePreviewView::indexOfStyle(name, styles);
}

}
