/*
 * Declares the YAML export module, which supplies its names, a view with only a description, and
 * the file and pasteboard actions. It keeps no state of its own beyond the base class.
 */
#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

// YAML: a tab-indented outline of items.
class YAMLExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    explicit YAMLExporterModuleViewController(QObject* parent = nullptr);

    QString exportTypeName() const override { return QStringLiteral("YAML Document"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("yamlToolbarItem"); }
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

protected:
    QWidget* loadView() override;
};

}
