/*
 * Supplies the PNG format's name, toolbar identifier and two export paths, while the switches,
 * their storage and the pasteboard support come from the base class it shares with the PDF module.
 */
#pragma once

#include "ExportSheet/ImageExportModuleViewController.h"
#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

// PNG image: the whole map as a picture, one pixel per point.
class ImageExporterModuleViewController : public ImageExportModuleViewController
{
    Q_OBJECT
public:
    explicit ImageExporterModuleViewController(QObject* parent = nullptr);

    QString exportTypeName() const override { return QStringLiteral("PNG Image"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("imageToolbarItem"); }
    void exportToPaseboard() override;

protected:
    QWidget* loadView() override;
};

}
