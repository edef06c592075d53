/*
 * Holds an optional picture and draws it centred inside a frame. Paste and drop both decode
 * through pictureFromMimeData() and end in userSetImage(), as do the delete keys, so listeners to
 * the signal already find the new picture in place. Drags are judged by format names and addresses
 * alone and decoding waits for the drop, so an accepted drag can still bring no picture.
 */
#include "Platform/Widgets/ImageWell.h"

#include "Platform/Coding/ImageDecoding.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace kiteline {

namespace {

constexpr QSize largestPicture(1024, 1024);

// Cheap enough to run on each drag move, as it decodes nothing. A local file of whatever kind
// counts as a picture here.
bool carriesPicture(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format.startsWith(QLatin1String("image/")))
            return true;
    }
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

}

ImageWell::ImageWell(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMinimumHeight(80);
}

void ImageWell::setImage(const std::optional<QImage>& image)
{
    // A null QImage is stored as none, so painting and the delete keys need to test just the
    // optional.
    m_image = image && !image->isNull() ? image : std::nullopt;
    update();
}

void ImageWell::userSetImage(const std::optional<QImage>& image)
{
    setImage(image);
    emit action();
}

std::optional<QImage> ImageWell::pictureFromMimeData(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        // A format that fails to decode is passed over for the next one, and after the last the
        // files get their turn.
        if (std::optional<QImage> image = decodeImage(data.data(format), largestPicture))
            return image;
    }
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        if (std::optional<QImage> image = decodeImageFile(url.toLocalFile(), largestPicture))
            return image;
    }
    return std::nullopt;
}

void ImageWell::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // Contents that do not decode leave the current picture alone and send no signal.
    if (std::optional<QImage> image = pictureFromMimeData(*data))
        userSetImage(image);
}

QSize ImageWell::sizeHint() const { return QSize(160, 120); }

void ImageWell::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!m_image)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = QRectF(contentsRect()).adjusted(4, 4, -4, -4);
    // The margins of 4 on each side use up a well whose contents are 8 pixels or less in width or
    // height.
    if (area.isEmpty())
        return;
    QSizeF size = m_image->size();
    // Scales up as well as down: a 400 by 200 picture in an area of 152 by 112 becomes 152 by 76,
    // with 18 free above and below.
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawImage(target, *m_image);
}

void ImageWell::keyPressEvent(QKeyEvent* event)
{
    if (!isEnabled()) {
        QFrame::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // In an empty well the key goes on to the base class, so no signal is sent for a change that
    // did not happen.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_image) {
        userSetImage(std::nullopt);
        return;
    }
    QFrame::keyPressEvent(event);
}

void ImageWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (isEnabled() && event->mimeData() && carriesPicture(*event->mimeData()))
        event->acceptProposedAction();
}

void ImageWell::dragMoveEvent(QDragMoveEvent* event)
{
    if (isEnabled() && event->mimeData() && carriesPicture(*event->mimeData()))
        event->acceptProposedAction();
}

void ImageWell::dropEvent(QDropEvent* event)
{
    if (!isEnabled() || !event->mimeData())
        return;
    if (std::optional<QImage> image = pictureFromMimeData(*event->mimeData())) {
        event->acceptProposedAction();
        userSetImage(image);
    }
}

void ImageWell::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The picture is drawn at half opacity while disabled, so it has to be repainted.
    if (event->type() == QEvent::EnabledChange)
        update();
}

}
