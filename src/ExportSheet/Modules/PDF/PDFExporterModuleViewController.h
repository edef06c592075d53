#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include "ExportSheet/ImageExportSwitches.h"
#include <QCheckBox>
#include <QComboBox>

#include <QPointer>

namespace kiteline {

// PDF: the whole map on one page, as vector drawing.
class PDFExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    explicit PDFExporterModuleViewController(QObject* parent = nullptr);

    QCheckBox* transparentBackgroundSwitch() const { return m_switches.transparentBackgroundSwitch(); }
    QCheckBox* renderGridSwitch() const { return m_switches.renderGridSwitch(); }
    // Offered for the look of the format; no export reads it.
    QComboBox* exportFormatPopup() const { return m_exportFormatPopup; }

    QString exportTypeName() const override { return QStringLiteral("PDF Document"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("pdfToolbarItem"); }
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

    void saveSettings() { m_switches.saveSettings(); }
    void syncSwitches(const QCheckBox* changedSwitch) { m_switches.syncSwitches(changedSwitch); }
    void generalAction() { saveSettings(); }
    void updateSwitchState(const QCheckBox* sender) { syncSwitches(sender); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    ImageExportSwitches m_switches;
    QPointer<QComboBox> m_exportFormatPopup;
};

}
