#pragma once

#include "ExportSheet/ExportModuleLayout.h"
#include "ExportSheet/ExportWindowModuleViewController.h"
#include "ExportSheet/ImageExportSwitches.h"

#include <QCheckBox>

namespace kiteline {

// The picture and PDF modules: the map drawn whole, with the transparent-background and grid
// switches stored under "<module class>.<option>".
class ImageExportModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    ImageExportModuleViewController(const QString& nibName, const QString& className, QObject* parent = nullptr);

    QCheckBox* transparentBackgroundSwitch() const { return m_switches.transparentBackgroundSwitch(); }
    QCheckBox* renderGridSwitch() const { return m_switches.renderGridSwitch(); }
    bool canExportToPasteboard() const override { return true; }

    void saveSettings() { m_switches.saveSettings(); }
    void syncSwitches(const QCheckBox* changedSwitch) { m_switches.syncSwitches(changedSwitch); }
    void updateSwitchState(const QCheckBox* sender) { syncSwitches(sender); }

protected:
    // The switches, wired to updateSwitchState.
    void addSwitches(ExportModuleLayout& layout);
    void viewDidLoad() override;
    ImageExportOptions options() const { return m_switches.options(); }

private:
    ImageExportSwitches m_switches;
};

}
