#pragma once

#include "ExportSheet/ImageExportModuleViewController.h"
#include <QCheckBox>
#include <QComboBox>

#include <QPointer>

namespace kiteline {

// PDF: the whole map on one page, as vector drawing.
class PDFExporterModuleViewController : public ImageExportModuleViewController
{
    Q_OBJECT
public:
    explicit PDFExporterModuleViewController(QObject* parent = nullptr);

    // Offered for the look of the format; no export reads it.
    QComboBox* exportFormatPopup() const { return m_exportFormatPopup; }

    QString exportTypeName() const override { return QStringLiteral("PDF Document"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("pdfToolbarItem"); }
    void exportToPaseboard() override;

    void generalAction() { saveSettings(); }

protected:
    QWidget* loadView() override;

private:
    QPointer<QComboBox> m_exportFormatPopup;
};

}
