/*
 * Embeds Qt's file dialog in a plain widget and turns its accepted and rejected signals into one
 * didFinishPicking signal, where an empty list means cancelled. Each result carries only a path;
 * the picture is decoded later, on the global thread pool, when loadImage() is called.
 */
#include "Platform/Widgets/PhotoPicker.h"

#include "Platform/Coding/ImageDecoding.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>
#include <QThreadPool>
#include <QVBoxLayout>

namespace kiteline {

void PickResult::loadImage(std::function<void(std::optional<QImage>)> completion) const
{
    // The task gets its own copy of the path, since this result may be gone before a worker thread
    // runs it.
    const QString path = m_path;
    QThreadPool::globalInstance()->start(
        [path, completion = std::move(completion)] { completion(decodeImageFile(path, QSize(1024, 1024))); });
}

PhotoPicker::PhotoPicker(int selectionLimit, QWidget* parent)
    : QWidget(parent)
    , m_dialog(new QFileDialog(this))
    , m_selectionLimit(selectionLimit)
{
    setObjectName(QStringLiteral("PhotoPicker"));
    // As a plain child widget the dialog can sit in the layout below; a native dialog could not,
    // so Qt's own is asked for.
    m_dialog->setWindowFlags(Qt::Widget);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    m_dialog->setFileMode(selectionLimit == 1 ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    m_dialog->setNameFilter(QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        m_dialog->setDirectory(pictures.first());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dialog);
    connect(m_dialog, &QFileDialog::accepted, this, [this] {
        QList<PickResult> results;
        // The dialog sets no upper bound on a multiple selection, so the limit is applied here:
        // with a limit of 3 and five files selected, the first three are kept.
        for (const QString& path : m_dialog->selectedFiles())
            if (results.size() < m_selectionLimit)
                results.append(PickResult(path));
        finish(results);
    });
    connect(m_dialog, &QFileDialog::rejected, this, [this] { finish({}); });
}

void PhotoPicker::finish(const QList<PickResult>& results)
{
    // The dialog hides itself when it is done; it stays for the next pick.
    m_dialog->show();
    emit didFinishPicking(results);
}

}
