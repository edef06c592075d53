/*
 * Joins the shared switch pair to a module's life cycle: loadView calls addSwitches, then
 * viewDidLoad restores the stored state, which needs the check boxes to exist.
 */
#include "ExportSheet/ImageExportModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"

namespace kiteline {

ImageExportModuleViewController::ImageExportModuleViewController(
    const QString& nibName, const QString& className, QObject* parent)
    : ExportWindowModuleViewController(nibName, parent)
    , m_switches(className)
{
}

void ImageExportModuleViewController::addSwitches(ExportModuleLayout& layout)
{
    m_switches.addTo(layout);
    // The clicked signal comes from the user only, so setChecked calls made while syncing do not
    // start another sync.
    for (QCheckBox* box : { transparentBackgroundSwitch(), renderGridSwitch() })
        connect(box, &QCheckBox::clicked, this, [this, box] { updateSwitchState(box); });
}

void ImageExportModuleViewController::viewDidLoad()
{
    ExportWindowModuleViewController::viewDidLoad();
    m_switches.load();
}

}
