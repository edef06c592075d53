#pragma once

#include <QFrame>
#include <QImage>

#include <optional>

class QMimeData;

namespace kiteline {

// An editable picture well: shows its picture scaled to fit, proportions kept, and takes a new one
// from a drop or a paste or loses it to Delete. Each such change by the user sends `action`;
// setting the picture from code sends nothing. Pictures come through the bounded image loader, and
// dropped addresses that are not local files are not fetched.
class ImageWell : public QFrame
{
    Q_OBJECT
public:
    explicit ImageWell(QWidget* parent = nullptr);

    const std::optional<QImage>& image() const { return m_image; }
    void setImage(const std::optional<QImage>& image);

    // The picture the data carries: picture bytes first, then local picture files; none otherwise.
    static std::optional<QImage> pictureFromMimeData(const QMimeData& data);

    // The user's paste: the clipboard's picture, when it holds one.
    void paste();

    QSize sizeHint() const override;

signals:
    void action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void userSetImage(const std::optional<QImage>& image);

    std::optional<QImage> m_image;
};

}
