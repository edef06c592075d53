/*
 * Runs a save dialog and keeps the path as chosen; the extension is enforced only when url() is
 * read, so it follows the types allowed at that moment. As with the open panel, an installed maker
 * takes precedence over the file dialog.
 */
#include "Platform/Widgets/SavePanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace kiteline {

namespace {

class FileDialogSavePanel final : public SavePanel
{
public:
    int runModal() override
    {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!allowedFileTypes().isEmpty()) {
            QStringList patterns;
            for (const QString& type : allowedFileTypes())
                patterns << QStringLiteral("*.") + type;
            // The types rtf and txt give the filter "(*.rtf *.txt)".
            dialog.setNameFilter(QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
            // The dialog adds this to a typed name that has no extension.
            dialog.setDefaultSuffix(allowedFileTypes().first());
        }
        if (!nameFieldStringValue().isEmpty())
            dialog.selectFile(nameFieldStringValue());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return cancelResponse;
        setChosenPath(dialog.selectedFiles().first());
        return okResponse;
    }
};

SavePanel::Factory& installedFactory()
{
    static SavePanel::Factory factory;
    return factory;
}

}

std::unique_ptr<SavePanel> SavePanel::savePanel()
{
    if (const Factory& factory = installedFactory())
        return factory();
    return std::make_unique<FileDialogSavePanel>();
}

SavePanel::Factory SavePanel::setFactory(Factory factory)
{
    // Taken out first, as the next assignment replaces it.
    Factory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

std::optional<QString> SavePanel::url() const
{
    if (m_chosenPath.isEmpty())
        return std::nullopt;
    return m_allowsOtherFileTypes ? m_chosenPath : enforcedFileName(m_chosenPath, m_allowedFileTypes);
}

QString SavePanel::enforcedFileName(const QString& path, const QStringList& allowedFileTypes)
{
    if (allowedFileTypes.isEmpty())
        return path;
    // suffix() is what follows the last dot, so "a.tar.gz" counts as gz. With rtf allowed,
    // "Notes.RTF" stays as it is because case is ignored, and "notes" becomes "notes.rtf".
    const QString suffix = QFileInfo(path).suffix();
    if (!suffix.isEmpty() && allowedFileTypes.contains(suffix, Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + allowedFileTypes.first();
}

}
