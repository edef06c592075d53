/*
 * Keeps two check boxes mutually exclusive and mirrors them in the settings. The owner calls addTo
 * first, since load and syncSwitches use the check boxes without a null test. After that every
 * sync ends by storing both values, so settings and controls agree.
 */
#include "ExportSheet/ImageExportSwitches.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "Model/Foundation/Settings.h"

#include <QCheckBox>

namespace kiteline {

ImageExportSwitches::ImageExportSwitches(const QString& keyPrefix)
    : m_keyPrefix(keyPrefix)
{
}

QString ImageExportSwitches::transparentBackgroundKey(const QString& keyPrefix)
{
    return keyPrefix + QStringLiteral(".transparentBackground");
}

QString ImageExportSwitches::renderGridKey(const QString& keyPrefix)
{
    return keyPrefix + QStringLiteral(".renderGrid");
}

void ImageExportSwitches::addTo(ExportModuleLayout& layout)
{
    m_transparentBackgroundSwitch = layout.addSwitch(QStringLiteral("Background"), QStringLiteral("Transparent"));
    m_renderGridSwitch = layout.addSwitch(QStringLiteral("Grid"), QStringLiteral("Draw the grid"));
}

void ImageExportSwitches::load()
{
    const Settings& settings = Settings::standard();
    m_transparentBackgroundSwitch->setChecked(settings.boolValue(transparentBackgroundKey(m_keyPrefix)));
    m_renderGridSwitch->setChecked(settings.boolValue(renderGridKey(m_keyPrefix)));
    // The order decides a conflict. If both values are stored as true, this call clears and
    // disables the grid switch and saves that; the next call finds the grid off and just leaves
    // the transparent switch enabled. With only the grid stored, the second call disables the
    // transparent switch.
    syncSwitches(m_transparentBackgroundSwitch);
    syncSwitches(m_renderGridSwitch);
}

void ImageExportSwitches::syncSwitches(const QCheckBox* changedSwitch)
{
    // Whatever is not the transparent switch is handled as a change of the grid switch.
    if (changedSwitch == m_transparentBackgroundSwitch) {
        if (m_transparentBackgroundSwitch->isChecked()) {
            m_renderGridSwitch->setChecked(false);
            m_renderGridSwitch->setEnabled(false);
        } else {
            m_renderGridSwitch->setEnabled(true);
        }
    } else if (m_renderGridSwitch->isChecked()) {
        m_transparentBackgroundSwitch->setChecked(false);
        m_transparentBackgroundSwitch->setEnabled(false);
    } else {
        m_transparentBackgroundSwitch->setEnabled(true);
    }
    saveSettings();
}

void ImageExportSwitches::saveSettings() const
{
    Settings& settings = Settings::standard();
    settings.setBool(transparentBackgroundKey(m_keyPrefix), options().transparentBackground);
    settings.setBool(renderGridKey(m_keyPrefix), options().renderGrid);
}

ImageExportOptions ImageExportSwitches::options() const
{
    // A check box that was not added yet, or is already destroyed, counts as off.
    return { m_transparentBackgroundSwitch && m_transparentBackgroundSwitch->isChecked(),
        m_renderGridSwitch && m_renderGridSwitch->isChecked() };
}

}
