/*
 * Runs a file dialog for one existing file and keeps the chosen path for url(). openPanel() asks
 * the installed maker first and builds the dialog version only when there is none, so callers work
 * with the abstract type alone.
 */
#include "Platform/Widgets/OpenPanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>

namespace kiteline {

namespace {

class FileDialogOpenPanel final : public OpenPanel
{
public:
    int runModal() override
    {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (allowsOnlyImages()) {
            // The formats become one filter: png and jpg give "Images (*.png *.jpg)".
            QStringList patterns;
            for (const QByteArray& format : QImageReader::supportedImageFormats())
                patterns << QStringLiteral("*.") + QString::fromLatin1(format);
            dialog.setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return cancelResponse;
        setChosenPath(dialog.selectedFiles().first());
        return okResponse;
    }
};

OpenPanel::Factory& installedFactory()
{
    // Built on the first call, so it can be used during static initialization; it starts empty.
    static OpenPanel::Factory factory;
    return factory;
}

}

std::unique_ptr<OpenPanel> OpenPanel::openPanel()
{
    if (const Factory& factory = installedFactory())
        return factory();
    return std::make_unique<FileDialogOpenPanel>();
}

OpenPanel::Factory OpenPanel::setFactory(Factory factory)
{
    // Moved out before the assignment overwrites it, so the caller can put it back later.
    Factory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

std::optional<QString> OpenPanel::url() const
{
    if (m_chosenPath.isEmpty())
        return std::nullopt;
    return m_chosenPath;
}

}
