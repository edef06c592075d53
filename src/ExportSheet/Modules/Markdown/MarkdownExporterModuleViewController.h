/*
 * Describes the Markdown format to the export sheet and routes both kinds of export, with no
 * option controls of its own.
 */
#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

// Markdown: one heading per node.
class MarkdownExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    explicit MarkdownExporterModuleViewController(QObject* parent = nullptr);

    QString exportTypeName() const override { return QStringLiteral("Markdown Document"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("markdownToolbarItem"); }
    // Belongs with the override below: returning true without it would make the base class throw.
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

protected:
    QWidget* loadView() override;
};

}
