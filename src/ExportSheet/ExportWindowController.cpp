/*
 * Runs the export sheet: a row of format buttons, the option view of the chosen module, and
 * buttons to cancel, copy or export. The modules live as long as the controller, while the window
 * is built on first use and opens on the module last shown. showModule() is the one place that
 * swaps modules, and the export actions work on whichever it made current. Endings go through the
 * dialog's finished signal, which turns them into a single sheetDidEnd().
 */
#include "ExportSheet/ExportWindowController.h"

#include "ExportSheet/Modules/Image/ImageExporterModuleViewController.h"
#include "ExportSheet/Modules/Markdown/MarkdownExporterModuleViewController.h"
#include "ExportSheet/Modules/OPML/OPMLExporterModuleViewController.h"
#include "ExportSheet/Modules/PDF/PDFExporterModuleViewController.h"
#include "ExportSheet/Modules/PlainText/PlainTextExporterModuleViewController.h"
#include "ExportSheet/Modules/RichText/RichTextExporterModuleViewController.h"
#include "ExportSheet/Modules/YAML/YAMLExporterModuleViewController.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/Alert.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace kiteline {

namespace {

struct ToolbarItem
{
    // Becomes the action's object name and has to equal the toolbarItemIdentifier() of its module,
    // or a click finds no module to show.
    const char* identifier;
    const char* label;
};

// In the order the toolbar shows them and the action compares them.
constexpr ToolbarItem toolbarItems[] = {
    { "plainTextToolbarItem", "Plain Text" },
    { "richTextToolbarItem", "Rich Text" },
    { "markdownToolbarItem", "Markdown" },
    { "opmlToolbarItem", "OPML" },
    { "yamlToolbarItem", "YAML" },
    { "pdfToolbarItem", "PDF" },
    { "imageToolbarItem", "Image" },
};

// The alert and its window go once it has answered.
void dismiss(Alert* alert)
{
    // Deferred deletion is needed because this runs inside the alert's own callback; deleting at
    // once would destroy an object still in use further up the stack.
    if (QMessageBox* box = alert->window())
        box->deleteLater();
    alert->deleteLater();
}

}

ExportWindowController::ExportWindowController(QObject* parent)
    : QObject(parent)
    , m_plainTextModule(std::make_unique<PlainTextExporterModuleViewController>())
    , m_richTextModule(std::make_unique<RichTextExporterModuleViewController>())
    , m_markdownModule(std::make_unique<MarkdownExporterModuleViewController>())
    , m_yamlModule(std::make_unique<YAMLExporterModuleViewController>())
    , m_pdfModule(std::make_unique<PDFExporterModuleViewController>())
    , m_imageModule(std::make_unique<ImageExporterModuleViewController>())
    , m_opmlModule(std::make_unique<OPMLExporterModuleViewController>())
{
}

// Both pointers turn null when their object is destroyed elsewhere, as the window is with the
// parent it was given in beginSheet(); deleting null does nothing.
ExportWindowController::~ExportWindowController()
{
    delete m_alert.data();
    delete m_window.data();
}

QDialog* ExportWindowController::window()
{
    // loadWindow() sets m_window before windowDidLoad() runs, so the nested window() call in
    // showModule() returns at once and does not load again.
    if (!m_window) {
        loadWindow();
        windowDidLoad();
    }
    return m_window;
}

void ExportWindowController::loadWindow()
{
    m_window = new QDialog;
    m_window->setObjectName(QStringLiteral("ExportWindowController"));
    m_window->setWindowTitle(QStringLiteral("Export"));
    m_window->setMinimumSize(560, 320);
    auto* column = new QVBoxLayout(m_window);

    m_toolbar = new QToolBar(m_window);
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbarItems = new QActionGroup(m_toolbar);
    // Checking one action unchecks the former, so showModule() only has to check the new one.
    m_toolbarItems->setExclusive(true);
    for (const ToolbarItem& item : toolbarItems) {
        QAction* action = m_toolbar->addAction(QString::fromLatin1(item.label));
        action->setObjectName(QString::fromLatin1(item.identifier));
        action->setCheckable(true);
        m_toolbarItems->addAction(action);
        // The triggered signal comes from a user's click and not from setChecked(), so the
        // checking done in showModule() does not come back here.
        connect(action, &QAction::triggered, this, [this, action] { toolbarActionTrigger(action); });
    }
    column->addWidget(m_toolbar);

    m_moduleHostView = new QWidget(m_window);
    m_moduleHostView->setObjectName(QStringLiteral("moduleHostView"));
    auto* host = new QVBoxLayout(m_moduleHostView);
    host->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_moduleHostView, 1);

    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), m_window);
    m_exportToPasteboardButton = new QPushButton(QStringLiteral("Copy to Clipboard"), m_window);
    m_exportToFileButton = new QPushButton(QStringLiteral("Export…"), m_window);
    m_exportToFileButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(m_exportToPasteboardButton);
    buttons->addWidget(m_exportToFileButton);
    column->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_exportToPasteboardButton, &QPushButton::clicked, this, [this] { copyToPasteBoard(); });
    connect(m_exportToFileButton, &QPushButton::clicked, this, [this] { performExport(); });

    // Escape and the window's close button end the sheet as cancel does.
    connect(m_window, &QDialog::finished, this, [this](int code) {
        // Without a sheet parent there is no running sheet to report. The parent is cleared before
        // the signal, so a slot that begins the next sheet does not have its new parent wiped
        // afterwards.
        if (!m_sheetParent)
            return;
        m_sheetParent = nullptr;
        emit sheetDidEnd(code);
    });
}

void ExportWindowController::windowDidLoad()
{
    // The window cannot be pinned in place here; a sheet follows its parent window anyway.
    const qint64 index = Settings::standard().integer(QLatin1String(lastShownModuleIndexKey));
    // A stored index outside 0 to 6 has no module: 9 falls back to plain text, and showModule()
    // then stores 0 in its place.
    showModule(moduleForIndex(index) ? moduleForIndex(index) : m_plainTextModule.get());
}

// Empty while the window is not loaded or no action is checked.
QString ExportWindowController::selectedItemIdentifier() const
{
    const QAction* checked = m_toolbarItems ? m_toolbarItems->checkedAction() : nullptr;
    return checked ? checked->objectName() : QString();
}

// The numbers are stored in the settings by showModule(), so changing the order here changes which
// module an existing setting reopens. The order is that of toolbarItems, not that of the
// constructor's initializers.
ExportWindowModuleViewController* ExportWindowController::moduleForIndex(qint64 index) const
{
    switch (index) {
    case 0:
        return m_plainTextModule.get();
    case 1:
        return m_richTextModule.get();
    case 2:
        return m_markdownModule.get();
    case 3:
        return m_opmlModule.get();
    case 4:
        return m_yamlModule.get();
    case 5:
        return m_pdfModule.get();
    case 6:
        return m_imageModule.get();
    default:
        return nullptr;
    }
}

std::optional<int> ExportWindowController::indexOfModule(const ExportWindowModuleViewController* module) const
{
    // The reverse of moduleForIndex(), found by trying each index, so the two cannot disagree. The
    // bound has to grow with the switch there when a module is added.
    for (int index = 0; index <= 6; ++index)
        if (moduleForIndex(index) == module)
            return index;
    return std::nullopt;
}

// Takes the old module out completely before the new one goes in, then brings the toolbar, the
// copy button and the stored index into line with it. Showing the current module again is allowed:
// its view is taken out and put back.
void ExportWindowController::showModule(ExportWindowModuleViewController* module)
{
    if (!module)
        return;
    // Builds the host view and buttons used below. On a first call this already shows the stored
    // module, which the lines after it then replace.
    window();
    if (m_currentModule) {
        QWidget* old = m_currentModule->view();
        m_moduleHostView->layout()->removeWidget(old);
        old->hide();
        // Without a parent the view no longer belongs to the window and is not destroyed with it,
        // so it can be shown again later.
        old->setParent(nullptr);
        // A module holds the document only while it is the current one.
        m_currentModule->setDocument(nullptr);
        m_currentModule = nullptr;
    }
    // After a click the action is already checked; this is for modules chosen in code, such as the
    // stored one at load time.
    if (m_toolbarItems && selectedItemIdentifier() != module->toolbarItemIdentifier()) {
        for (QAction* action : m_toolbarItems->actions())
            if (action->objectName() == module->toolbarItemIdentifier())
                action->setChecked(true);
    }
    m_currentModule = module;
    module->setDocument(m_doc);
    QWidget* view = module->view();
    view->setParent(m_moduleHostView);
    m_moduleHostView->layout()->addWidget(view);
    view->show();
    // Formats that cannot go to the clipboard keep only the export button.
    m_exportToPasteboardButton->setEnabled(module->canExportToPasteboard());
    if (const std::optional<int> index = indexOfModule(module))
        Settings::standard().setInteger(QLatin1String(lastShownModuleIndexKey), *index);
}

void ExportWindowController::toolbarActionTrigger(QObject* sender)
{
    const auto* item = qobject_cast<const QAction*>(sender);
    if (!item)
        return;
    const QString identifier = item->objectName();
    // Matches by identifier, not by position. A sender that is no action, or one that no module
    // claims, changes nothing.
    for (ExportWindowModuleViewController* module :
        { static_cast<ExportWindowModuleViewController*>(m_plainTextModule.get()),
            static_cast<ExportWindowModuleViewController*>(m_richTextModule.get()),
            static_cast<ExportWindowModuleViewController*>(m_markdownModule.get()),
            static_cast<ExportWindowModuleViewController*>(m_opmlModule.get()),
            static_cast<ExportWindowModuleViewController*>(m_yamlModule.get()),
            static_cast<ExportWindowModuleViewController*>(m_pdfModule.get()),
            static_cast<ExportWindowModuleViewController*>(m_imageModule.get()) }) {
        if (module->toolbarItemIdentifier() == identifier) {
            showModule(module);
            return;
        }
    }
}

void ExportWindowController::cancel(QObject* sender)
{
    Q_UNUSED(sender);
    endSheet(cancelResponse);
}

// Ends the sheet only when a file was exported or there is no module at all. After a failure or a
// cancelled file choice it stays open, so the options are kept for another try.
void ExportWindowController::performExport(QObject* sender)
{
    Q_UNUSED(sender);
    if (!m_currentModule) {
        endSheet(okResponse);
        return;
    }
    bool cancelled = false;
    try {
        cancelled = m_currentModule->exportToFile();
    } catch (...) {
        // The description has to be fetched inside the handler, as std::current_exception() gives
        // the exception only while it is being handled.
        showErrorAlert(QStringLiteral("Can not export file"),
            ExportWindowModuleViewController::localizedDescription(std::current_exception()));
        return;
    }
    if (!cancelled)
        endSheet(okResponse);
}

void ExportWindowController::copyToPasteBoard(QObject* sender)
{
    Q_UNUSED(sender);
    if (!m_currentModule)
        return;
    try {
        m_currentModule->exportToPaseboard();
    } catch (...) {
        showErrorAlert(QStringLiteral("Can not export to pasteboard"),
            ExportWindowModuleViewController::localizedDescription(std::current_exception()));
        return;
    }
    // With the notice suppressed the sheet ends here; otherwise it ends once the success alert is
    // answered.
    if (Settings::standard().boolValue(QLatin1String(copySuccessAlertSuppressionKey))) {
        endSheet(okResponse);
        return;
    }
    showCopySuccessAlert();
}

void ExportWindowController::showErrorAlert(const QString& failure, const QString& description)
{
    // One alert at a time: a former one still around is removed first.
    delete m_alert.data();
    m_alert = new Alert(this);
    m_alert->setMessageText(failure);
    m_alert->setInformativeText(description);
    // The callback captures this pointer and not the member, which may point to a newer alert by
    // the time it runs.
    Alert* alert = m_alert;
    alert->beginSheetModalForWindow(m_window, [alert](int) { dismiss(alert); });
}

void ExportWindowController::showCopySuccessAlert()
{
    // Needs a current module, which copyToPasteBoard() has checked. The name is read now and is
    // used twice in the text.
    const QString typeName = m_currentModule->exportTypeName();
    delete m_alert.data();
    m_alert = new Alert(this);
    m_alert->setMessageText(QStringLiteral("Contents copied to pasteboard"));
    m_alert->setInformativeText(QStringLiteral("The contents have been copied to the pasteboard as ") + typeName
        + QStringLiteral(". You can paste the contents into any app that supports ") + typeName + QStringLiteral("."));
    m_alert->setShowsSuppressionButton(true);
    if (m_alert->window())
        m_alert->window()->setIcon(QMessageBox::Information);
    Alert* alert = m_alert;
    alert->beginSheetModalForWindow(m_window, [this, alert](int) {
        // The box is stored as it stands whichever way the alert is closed, so leaving it
        // unchecked writes false.
        if (const QCheckBox* suppression = alert->suppressionButton())
            Settings::standard().setBool(QLatin1String(copySuccessAlertSuppressionKey), suppression->isChecked());
        dismiss(alert);
        endSheet(okResponse);
    });
}

void ExportWindowController::beginSheet(QWidget* parentWindow)
{
    QDialog* sheet = window();
    if (parentWindow) {
        // The flags are passed along with the parent because setParent() without them would turn
        // the dialog into a plain child widget.
        sheet->setParent(parentWindow, Qt::Sheet);
        sheet->setWindowModality(Qt::WindowModal);
    }
    // Set before opening, since endSheet() and the finished handler both take it as the sign that
    // a sheet is running.
    m_sheetParent = parentWindow;
    sheet->open();
}

void ExportWindowController::endSheet(int returnCode)
{
    if (!m_sheetParent || !m_window)
        return;
    // done() hides the dialog and emits finished, whose handler clears the parent and reports the
    // code. A second call then returns above, and the window is kept for the next beginSheet().
    m_window->done(returnCode);
}

}
