#pragma once

#include "KLDocument/KLDocument.h"
#include "Platform/Widgets/Alert.h"

#include <QActionGroup>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <memory>
#include <optional>

namespace kiteline {

class ExportWindowModuleViewController;
class ImageExporterModuleViewController;
class MarkdownExporterModuleViewController;
class OPMLExporterModuleViewController;
class PDFExporterModuleViewController;
class PlainTextExporterModuleViewController;
class RichTextExporterModuleViewController;
class YAMLExporterModuleViewController;

// The export sheet of one document window: a toolbar with one item per format, the option view
// of the chosen format, and buttons that export to a file, copy to the pasteboard or cancel. The
// editor window keeps one for its life, sets `doc` and begins the window as a sheet on itself.
// The shown format is remembered under "ExportWindowLastShownModuleIndex".
class ExportWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* lastShownModuleIndexKey = "ExportWindowLastShownModuleIndex";
    static constexpr const char* copySuccessAlertSuppressionKey
        = "ExportWindowControllerCopySuccessAlertSuppressionKey";
    static constexpr int cancelResponse = 0;
    static constexpr int okResponse = 1;

    explicit ExportWindowController(QObject* parent = nullptr);
    ~ExportWindowController() override;

    KLDocument* doc() const { return m_doc; }
    void setDoc(KLDocument* document) { m_doc = document; }

    PlainTextExporterModuleViewController* plainTextModule() const { return m_plainTextModule.get(); }
    RichTextExporterModuleViewController* richTextModule() const { return m_richTextModule.get(); }
    MarkdownExporterModuleViewController* markdownModule() const { return m_markdownModule.get(); }
    YAMLExporterModuleViewController* yamlModule() const { return m_yamlModule.get(); }
    PDFExporterModuleViewController* pdfModule() const { return m_pdfModule.get(); }
    ImageExporterModuleViewController* imageModule() const { return m_imageModule.get(); }
    OPMLExporterModuleViewController* opmlModule() const { return m_opmlModule.get(); }
    ExportWindowModuleViewController* currentModule() const { return m_currentModule; }

    // The sheet's window, made and set up on first use.
    QDialog* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    QToolBar* toolbar() const { return m_toolbar; }
    QPushButton* exportToFileButton() const { return m_exportToFileButton; }
    QPushButton* exportToPasteboardButton() const { return m_exportToPasteboardButton; }
    QWidget* moduleHostView() const { return m_moduleHostView; }
    // The checked toolbar item's identifier; empty when none is checked.
    QString selectedItemIdentifier() const;

    // The remembered-index table: 0 plain text, 1 rich text, 2 Markdown, 3 OPML, 4 YAML, 5 PDF,
    // 6 PNG image.
    ExportWindowModuleViewController* moduleForIndex(qint64 index) const;
    std::optional<int> indexOfModule(const ExportWindowModuleViewController* module) const;

    void showModule(ExportWindowModuleViewController* module);

    // Actions.
    void toolbarActionTrigger(QObject* sender);
    void performExport(QObject* sender = nullptr);
    void copyToPasteBoard(QObject* sender = nullptr);
    void cancel(QObject* sender = nullptr);

    // Shows the window as a sheet on `parentWindow` without waiting.
    void beginSheet(QWidget* parentWindow);
    // The window the sheet is shown on; none while it is not shown as a sheet.
    QWidget* sheetParent() const { return m_sheetParent; }
    // Ends the sheet with the code; nothing when it is not shown as a sheet.
    void endSheet(int returnCode);

    // The alert the sheet shows now; none when it shows none.
    Alert* currentAlert() const { return m_alert; }

signals:
    void sheetDidEnd(int returnCode);

private:
    void loadWindow();
    void windowDidLoad();
    void showErrorAlert(const QString& failure, const QString& description);
    void showCopySuccessAlert();

    QPointer<KLDocument> m_doc;
    std::unique_ptr<PlainTextExporterModuleViewController> m_plainTextModule;
    std::unique_ptr<RichTextExporterModuleViewController> m_richTextModule;
    std::unique_ptr<MarkdownExporterModuleViewController> m_markdownModule;
    std::unique_ptr<YAMLExporterModuleViewController> m_yamlModule;
    std::unique_ptr<PDFExporterModuleViewController> m_pdfModule;
    std::unique_ptr<ImageExporterModuleViewController> m_imageModule;
    std::unique_ptr<OPMLExporterModuleViewController> m_opmlModule;
    ExportWindowModuleViewController* m_currentModule = nullptr;

    QPointer<QDialog> m_window;
    QPointer<QToolBar> m_toolbar;
    QActionGroup* m_toolbarItems = nullptr;
    QPointer<QPushButton> m_exportToFileButton;
    QPointer<QPushButton> m_exportToPasteboardButton;
    QPointer<QWidget> m_moduleHostView;
    QPointer<QWidget> m_sheetParent;
    QPointer<Alert> m_alert;
};

}
