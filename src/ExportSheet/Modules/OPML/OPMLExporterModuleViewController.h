/*
 * Describes the OPML format to the export sheet and routes both kinds of export, with no option
 * controls of its own.
 */
#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

// OPML: an outline document.
class OPMLExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    explicit OPMLExporterModuleViewController(QObject* parent = nullptr);

    QString exportTypeName() const override { return QStringLiteral("OPML Document"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("opmlToolbarItem"); }
    // The base class answers false, so the pasteboard is offered only because of this override.
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

protected:
    QWidget* loadView() override;
};

}
