/*
 * Decodes an image from memory or from a file through one shared routine, which checks the size
 * the reader reports before any pixels are decoded. Every failure, from empty input to a broken
 * image, comes back as an empty optional.
 */
#include "Platform/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cmath>

namespace kiteline {

namespace {

std::optional<QImage> decode(QImageReader& reader, QSize fitInto, const ImageDecodingLimits& limits)
{
    reader.setDecideFormatFromContent(true);
    // Stored orientation is not applied, so the result's width and height match the ones checked
    // below.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    // The product needs 64 bits: 50000 by 50000 is 2,500,000,000, more than a 32-bit int holds.
    if (size.width() > limits.maximumSide || size.height() > limits.maximumSide
        || qint64(size.width()) * qint64(size.height()) > limits.maximumPixels)
        return std::nullopt;

    if (fitInto.isValid() && (size.width() > fitInto.width() || size.height() > fitInto.height())) {
        // The smaller ratio keeps the proportions: 4000x3000 into 1000x1000 gives 0.25 and so
        // 1000x750. Rounding down stays inside the box, and the minimum of 1 keeps very thin
        // images from losing a side.
        const double scale = std::min(double(fitInto.width()) / size.width(), double(fitInto.height()) / size.height());
        const QSize scaled(std::max(1, int(std::floor(size.width() * scale))),
            std::max(1, int(std::floor(size.height() * scale))));
        reader.setScaledSize(scaled);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

}

std::optional<QImage> decodeImage(const QByteArray& bytes, QSize fitInto, const ImageDecodingLimits& limits)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return decode(reader, fitInto, limits);
}

std::optional<QImage> decodeImageFile(const QString& path, QSize fitInto, const ImageDecodingLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&file);
    return decode(reader, fitInto, limits);
}

}
