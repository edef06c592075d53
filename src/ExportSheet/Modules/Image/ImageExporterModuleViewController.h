#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include "ExportSheet/ImageExportSwitches.h"
#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

// PNG image: the whole map as a picture, one pixel per point.
class ImageExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    explicit ImageExporterModuleViewController(QObject* parent = nullptr);

    QCheckBox* transparentBackgroundSwitch() const { return m_switches.transparentBackgroundSwitch(); }
    QCheckBox* renderGridSwitch() const { return m_switches.renderGridSwitch(); }

    QString exportTypeName() const override { return QStringLiteral("PNG Image"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("imageToolbarItem"); }
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

    void saveSettings() { m_switches.saveSettings(); }
    void syncSwitches(const QCheckBox* changedSwitch) { m_switches.syncSwitches(changedSwitch); }
    void updateSwitchState(const QCheckBox* sender) { syncSwitches(sender); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    ImageExportSwitches m_switches;
};

}
