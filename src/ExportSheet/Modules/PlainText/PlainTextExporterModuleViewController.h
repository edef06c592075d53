/*
 * Declares the plain text export module, whose choices live in its three controls and are mirrored
 * in Settings under the keys below. The base class gets its names, its view and its two export
 * actions through the overrides.
 */
#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include <QCheckBox>
#include <QComboBox>

#include <QPointer>

namespace kiteline {

// Plain text: an indented outline, with a hyphen before and a colon after each title as chosen.
class PlainTextExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    // The keys name the stored values, so changing one makes earlier saved choices unreachable.
    static constexpr const char* hyphenateKey = "PlainTextExporterModuleViewController.hyphenate";
    static constexpr const char* appendColonKey = "PlainTextExporterModuleViewController.appendColon";
    static constexpr const char* indentModeKey = "PlainTextExporterModuleViewController.indentMode";

    explicit PlainTextExporterModuleViewController(QObject* parent = nullptr);

    QCheckBox* hyphenateSwitch() const { return m_hyphenateSwitch; }
    QCheckBox* colonSwitch() const { return m_colonSwitch; }
    QComboBox* indentPopUp() const { return m_indentPopUp; }

    QString exportTypeName() const override { return QStringLiteral("Plain Text"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("plainTextToolbarItem"); }
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

    void saveSettings();
    void generalAction();

    // The popup's titles by indent mode, in the popup's order.
    static QString indentTitle(PlainTextExporter::Options::IndentMode mode);
    // None when no mode has this title; the caller picks the default.
    static std::optional<PlainTextExporter::Options::IndentMode> indentModeForTitle(const QString& title);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    PlainTextExporter::Options options() const;

    // The widgets are held weakly: the pointers are null before loadView runs and become null
    // again if a widget is destroyed.
    QPointer<QCheckBox> m_hyphenateSwitch;
    QPointer<QCheckBox> m_colonSwitch;
    QPointer<QComboBox> m_indentPopUp;
};

}
