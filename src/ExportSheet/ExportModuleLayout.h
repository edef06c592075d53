#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QWidget;

namespace kiteline {

// Builds the option view of an export module: a line saying what the format writes, then one
// labelled row per control.
class ExportModuleLayout
{
public:
    explicit ExportModuleLayout(const QString& description);

    QCheckBox* addSwitch(const QString& label, const QString& text);
    QComboBox* addPopUp(const QString& label, const QStringList& titles);
    // The finished view; the caller owns it.
    QWidget* view() const { return m_view; }

private:
    QWidget* m_view;
    QFormLayout* m_form;
};

}
