#pragma once

#include "KLDocument/KLDocument.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <optional>

namespace kiteline {

// One format of the export sheet: its name, its toolbar item, the file types it writes, its
// option controls and the export operation it runs. Its view is made the first time it is asked
// for, and viewDidLoad then fills the controls from the user's settings.
class ExportWindowModuleViewController : public QObject
{
    Q_OBJECT
public:
    ExportWindowModuleViewController(const QString& nibName, QObject* parent = nullptr);
    ~ExportWindowModuleViewController() override;

    // The document whose map is exported; the sheet sets it while the module is shown.
    KLDocument* document() const { return m_document; }
    void setDocument(KLDocument* document) { m_document = document; }

    const QString& nibName() const { return m_nibName; }
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }

    // The format's name as users read it.
    virtual QString exportTypeName() const = 0;
    // Asks for a file and writes the map to it: true when the user cancelled and nothing was
    // written, false when the file was written. Throws what the export throws.
    virtual bool exportToFile() = 0;
    virtual QString toolbarItemIdentifier() const = 0;
    // The file the user chose, its extension one of `allowedFileTypes`; none when cancelled. The
    // document's file name without its last extension is suggested.
    std::optional<QString> showSavePanel(const QStringList& allowedFileTypes);
    virtual bool canExportToPasteboard() const { return false; }
    // Puts the map on the general pasteboard; throws what the export throws.
    virtual void exportToPaseboard();

    // The text an alert shows for what an export threw.
    static QString localizedDescription(std::exception_ptr error);

protected:
    // Makes the module's controls.
    virtual QWidget* loadView() = 0;
    virtual void viewDidLoad() { }

    // The document, else the "no document found" error made with the module's source file.
    KLDocument& loadDocument(const QString& file, int line, const QString& function) const;

    // A switch counts as on only in its on state.
    static bool isOn(const QAbstractButton* button);

private:
    QString m_nibName;
    QPointer<KLDocument> m_document;
    QPointer<QWidget> m_view;
};

}

// Throws "no document found" from the calling module's source file.
#define KL_MODULE_DOCUMENT(function) loadDocument(QStringLiteral(__FILE__), __LINE__, QStringLiteral(function))
