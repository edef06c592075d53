/*
 * Offers the plain text export with its hyphen, colon and indent controls and remembers what the
 * user chose. loadView builds the controls, and viewDidLoad then fills them from Settings, so it
 * must come second. From there the controls hold the current state: options() reads them afresh
 * for each export and each save. Both export paths hand these options to the document and then
 * call saveSettings, which a user's change to a control also triggers.
 */
#include "ExportSheet/Modules/PlainText/PlainTextExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"

#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

namespace {

using IndentMode = PlainTextExporter::Options::IndentMode;

// The order of the popup's items, walked both to fill the popup and to turn a title back into a
// mode. Settings hold the mode's raw value and not the position, so reordering this list leaves
// stored choices intact.
constexpr IndentMode popupOrder[]
    = { IndentMode::twoSpace, IndentMode::tab, IndentMode::oneSpace, IndentMode::fourSpace };

}

PlainTextExporterModuleViewController::PlainTextExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("PlainTextExporterModule"), parent)
{
}

QString PlainTextExporterModuleViewController::indentTitle(IndentMode mode)
{
    switch (mode) {
    case IndentMode::twoSpace:
        return QStringLiteral("2 Spaces");
    case IndentMode::tab:
        return QStringLiteral("Tab");
    case IndentMode::oneSpace:
        return QStringLiteral("1 Space");
    case IndentMode::fourSpace:
        return QStringLiteral("4 Spaces");
    }
    // Reached only by a value outside the enumerators above; it gives the same default as the
    // fallbacks elsewhere.
    return QStringLiteral("2 Spaces");
}

// Inverts indentTitle by trying each mode in turn, so the titles must stay distinct. "Tab" matches
// at the second entry; an empty or unknown title matches none.
std::optional<IndentMode> PlainTextExporterModuleViewController::indentModeForTitle(const QString& title)
{
    for (IndentMode mode : popupOrder)
        if (indentTitle(mode) == title)
            return mode;
    return std::nullopt;
}

QWidget* PlainTextExporterModuleViewController::loadView()
{
    ExportModuleLayout layout(QStringLiteral("An indented outline, one line per node."));
    m_hyphenateSwitch = layout.addSwitch(QStringLiteral("Hyphenate"), QStringLiteral("Put “- ” before each title"));
    m_colonSwitch = layout.addSwitch(QStringLiteral("Colon"), QStringLiteral("Append “:” to titles with children"));
    QStringList titles;
    for (IndentMode mode : popupOrder)
        titles << indentTitle(mode);
    m_indentPopUp = layout.addPopUp(QStringLiteral("Indent"), titles);
    // clicked and activated fire on user input only, so viewDidLoad can set the controls without
    // saving half-restored settings.
    connect(m_hyphenateSwitch, &QCheckBox::clicked, this, &PlainTextExporterModuleViewController::generalAction);
    connect(m_colonSwitch, &QCheckBox::clicked, this, &PlainTextExporterModuleViewController::generalAction);
    connect(m_indentPopUp, &QComboBox::activated, this, &PlainTextExporterModuleViewController::generalAction);
    return layout.view();
}

void PlainTextExporterModuleViewController::viewDidLoad()
{
    ExportWindowModuleViewController::viewDidLoad();
    Settings& settings = Settings::standard();
    const bool hyphenate = settings.boolValue(QLatin1String(hyphenateKey));
    const bool appendColon = settings.boolValue(QLatin1String(appendColonKey));
    // A stored number that is no valid mode falls back to two spaces.
    const IndentMode mode
        = PlainTextExporter::Options::indentModeFromRawValue(settings.integer(QLatin1String(indentModeKey)))
              .value_or(IndentMode::twoSpace);
    m_hyphenateSwitch->setChecked(hyphenate);
    m_colonSwitch->setChecked(appendColon);
    m_indentPopUp->setCurrentText(indentTitle(mode));
}

PlainTextExporter::Options PlainTextExporterModuleViewController::options() const
{
    PlainTextExporter::Options options;
    // Without a popup the title is empty, which no mode matches, so the indent becomes two spaces.
    options.indentMode
        = indentModeForTitle(m_indentPopUp ? m_indentPopUp->currentText() : QString()).value_or(IndentMode::twoSpace);
    options.appendColon = isOn(m_colonSwitch);
    options.hyphenate = isOn(m_hyphenateSwitch);
    return options;
}

bool PlainTextExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("txt") });
    // True reports that no path was chosen: nothing is written and the settings stay untouched.
    // False follows an export.
    if (!url)
        return true;
    document.exportPlainText(*url, options());
    saveSettings();
    return false;
}

void PlainTextExporterModuleViewController::generalAction() { saveSettings(); }

void PlainTextExporterModuleViewController::saveSettings()
{
    Settings& settings = Settings::standard();
    settings.setBool(QLatin1String(hyphenateKey), isOn(m_hyphenateSwitch));
    settings.setBool(QLatin1String(appendColonKey), isOn(m_colonSwitch));
    // The enum's value is stored, the form viewDidLoad hands to indentModeFromRawValue.
    settings.setInteger(QLatin1String(indentModeKey), qint64(options().indentMode));
}

void PlainTextExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    document.exportPlainTextToPasteboard(options());
    saveSettings();
}

}
