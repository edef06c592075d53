#pragma once

#include "KLDocument/ImageExportOptions.h"
#include <QCheckBox>
#include <QComboBox>

#include <QPointer>
#include <QString>

namespace kiteline {

class ExportModuleLayout;

// The transparent-background and grid switches of the picture and PDF modules, stored under
// "<module class>.transparentBackground" and "<module class>.renderGrid". At most one of the two
// is on: turning one on turns the other off and disables it until the first is off again.
class ImageExportSwitches
{
public:
    explicit ImageExportSwitches(const QString& keyPrefix);

    static QString transparentBackgroundKey(const QString& keyPrefix);
    static QString renderGridKey(const QString& keyPrefix);

    // Adds both switches to the module's view.
    void addTo(ExportModuleLayout& layout);
    QCheckBox* transparentBackgroundSwitch() const { return m_transparentBackgroundSwitch; }
    QCheckBox* renderGridSwitch() const { return m_renderGridSwitch; }

    // Sets both from the stored values, then keeps them apart as changes would.
    void load();
    void syncSwitches(const QCheckBox* changedSwitch);
    void saveSettings() const;
    ImageExportOptions options() const;

private:
    QString m_keyPrefix;
    QPointer<QCheckBox> m_transparentBackgroundSwitch;
    QPointer<QCheckBox> m_renderGridSwitch;
};

}
