/*
 * Exports the map as rich text, to a Word or RTF file or to the pasteboard, and remembers the
 * color switch and the format. loadView creates the controls and viewDidLoad restores them from
 * Settings, so that order matters. The format popup's title is both what is stored and what
 * allowedFileTypes compares, so the title constants serve as data as well as labels.
 */
#include "ExportSheet/Modules/RichText/RichTextExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Model/Foundation/Settings.h"

#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

RichTextExporterModuleViewController::RichTextExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("RichTextExporterModule"), parent)
{
}

QWidget* RichTextExporterModuleViewController::loadView()
{
    ExportModuleLayout layout(QStringLiteral("A bulleted list, one paragraph per node, in the nodes’ fonts."));
    m_colorSwitch = layout.addSwitch(QStringLiteral("Colors"), QStringLiteral("Keep the title colors"));
    m_formatPopUp = layout.addPopUp(
        QStringLiteral("Format"), { QString::fromLatin1(wordFormatTitle), QString::fromLatin1(rtfFormatTitle) });
    // These signals come from user input only; restoring the controls in viewDidLoad does not save
    // them again.
    connect(m_colorSwitch, &QCheckBox::clicked, this, &RichTextExporterModuleViewController::generalAction);
    connect(m_formatPopUp, &QComboBox::activated, this, &RichTextExporterModuleViewController::generalAction);
    return layout.view();
}

void RichTextExporterModuleViewController::viewDidLoad()
{
    ExportWindowModuleViewController::viewDidLoad();
    Settings& settings = Settings::standard();
    const bool keepColors = settings.boolValue(QLatin1String(keepColorsKey));
    // With nothing stored, the Word format is the default.
    const QString format
        = settings.string(QLatin1String(exportFormatKey)).value_or(QString::fromLatin1(wordFormatTitle));
    // A stored title the popup lacks leaves the selection as it is.
    if (const int index = m_formatPopUp->findText(format); index >= 0)
        m_formatPopUp->setCurrentIndex(index);
    m_colorSwitch->setChecked(keepColors);
}

// A missing popup or any selection other than the Word title gives "rtf".
QStringList RichTextExporterModuleViewController::allowedFileTypes() const
{
    if (m_formatPopUp && m_formatPopUp->currentText() == QLatin1String(wordFormatTitle))
        return { QStringLiteral("docx") };
    return { QStringLiteral("rtf") };
}

bool RichTextExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel(allowedFileTypes());
    if (!url)
        return true;
    // The exporter is told about the colors and the path but not the format, which enters only
    // through the file types offered in the save panel.
    RichTextExporter exporter(document.project().graph);
    exporter.options().keepColors = isOn(m_colorSwitch);
    exporter.exportTo(*url);
    saveSettings();
    return false;
}

void RichTextExporterModuleViewController::generalAction() { saveSettings(); }

void RichTextExporterModuleViewController::saveSettings()
{
    Settings& settings = Settings::standard();
    settings.setBool(QLatin1String(keepColorsKey), isOn(m_colorSwitch));
    // With no selection the stored format is removed rather than kept, so the next viewDidLoad
    // falls back to Word.
    if (m_formatPopUp && m_formatPopUp->currentIndex() >= 0)
        settings.setString(QLatin1String(exportFormatKey), m_formatPopUp->currentText());
    else
        settings.removeValue(QLatin1String(exportFormatKey));
}

void RichTextExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    // The format popup plays no part here; only the color choice is passed on.
    document.exportRichTextToPasteboard(RichTextExporter::Options { isOn(m_colorSwitch) });
    saveSettings();
}

}
