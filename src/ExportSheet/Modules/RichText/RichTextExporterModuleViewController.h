#pragma once

#include "ExportSheet/ExportWindowModuleViewController.h"
#include <QCheckBox>
#include <QComboBox>

#include <QPointer>

namespace kiteline {

// Rich text: a bulleted list in the titles' fonts, as a Word document or an RTF file; always RTF
// on the pasteboard.
class RichTextExporterModuleViewController : public ExportWindowModuleViewController
{
    Q_OBJECT
public:
    static constexpr const char* keepColorsKey = "RichTextExporterModuleViewController.keepColors";
    static constexpr const char* exportFormatKey = "RichTextExporterModuleViewController.exportFormat";
    static constexpr const char* wordFormatTitle = "Microsoft Word (.docx)";
    static constexpr const char* rtfFormatTitle = "Rich Text Format (.rtf)";

    explicit RichTextExporterModuleViewController(QObject* parent = nullptr);

    QCheckBox* colorSwitch() const { return m_colorSwitch; }
    QComboBox* formatPopUp() const { return m_formatPopUp; }

    QString exportTypeName() const override { return QStringLiteral("Rich Text"); }
    bool exportToFile() override;
    QString toolbarItemIdentifier() const override { return QStringLiteral("richTextToolbarItem"); }
    bool canExportToPasteboard() const override { return true; }
    void exportToPaseboard() override;

    // "docx" while the Word item is selected, else "rtf".
    QStringList allowedFileTypes() const;
    void saveSettings();
    void generalAction();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QCheckBox> m_colorSwitch;
    QPointer<QComboBox> m_formatPopUp;
};

}
