#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFileDialog;

namespace kiteline {

// One picked picture: where it is, and its loading. The picture is read with the bounded image
// loader on a worker thread, fitted into 1024 x 1024 points while decoding.
class PickResult
{
public:
    explicit PickResult(QString path)
        : m_path(std::move(path))
    {
    }

    const QString& path() const { return m_path; }
    bool canLoadImage() const { return !m_path.isEmpty(); }
    // Calls `completion` on the worker thread with the picture, or none when the file holds no
    // picture the loader accepts.
    void loadImage(std::function<void(std::optional<QImage>)> completion) const;

private:
    QString m_path;
};

// Picks pictures: images only, a limit of picks at a time, in a view that a popover can host.
class PhotoPicker : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoPicker(int selectionLimit = 1, QWidget* parent = nullptr);

    int selectionLimit() const { return m_selectionLimit; }
    QFileDialog* fileDialog() const { return m_dialog; }

    // Finishes as the user does; an empty list when they cancelled.
    void finish(const QList<PickResult>& results);

signals:
    void didFinishPicking(const QList<PickResult>& results);

private:
    QFileDialog* m_dialog;
    int m_selectionLimit;
};

}
