#include "Platform/Coding/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiteline {

namespace {

std::optional<QImage> decode(QImageReader& reader, QSize fitInto, const ImageDecodingLimits& limits,
    ImageDecodingBudget* budget = nullptr, qint64 storedBytes = 0)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // The reader's own allocation limit (128 MB) would refuse pictures within ours: a 64-megapixel
    // picture takes four bytes a pixel while it is decoded, before it is scaled.
    constexpr qint64 bytesPerPixel = 4;
    constexpr qint64 megabyte = 1024 * 1024;
    reader.setAllocationLimit(int(std::min<qint64>(
        (limits.maximumPixels * bytesPerPixel + megabyte - 1) / megabyte, (std::numeric_limits<int>::max)())));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    if (size.width() > limits.maximumSide || size.height() > limits.maximumSide
        || qint64(size.width()) * qint64(size.height()) > limits.maximumPixels)
        return std::nullopt;
    if (budget && !budget->charge(qint64(size.width()) * qint64(size.height()), storedBytes))
        return std::nullopt;

    if (fitInto.isValid() && (size.width() > fitInto.width() || size.height() > fitInto.height())) {
        // Single precision and truncation, as node pictures are fitted, so a picture decoded here
        // has the size the node's own fitting gives it (1122 x 800 becomes 1024 x 730, not 1023
        // wide). A picture whose shorter side would come to nothing is decoded as it is, within
        // the limits above, so that the node's fitting rule leaves the node without it.
        const float width = float(size.width());
        const float height = float(size.height());
        const float scale = std::min(float(fitInto.width()) / width, float(fitInto.height()) / height);
        const float scaledWidth = std::trunc(width * scale);
        const float scaledHeight = std::trunc(height * scale);
        if (scaledWidth >= 1.0f && scaledHeight >= 1.0f)
            reader.setScaledSize(QSize(int(scaledWidth), int(scaledHeight)));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

}

bool ImageDecodingBudget::charge(qint64 pixels, qint64 storedBytes)
{
    const qint64 paid = storedBytes > (std::numeric_limits<qint64>::max)() / pixelsPerStoredByte
        ? (std::numeric_limits<qint64>::max)()
        : storedBytes * pixelsPerStoredByte;
    const qint64 cost = std::max<qint64>(0, pixels - paid);
    if (cost > m_remaining) {
        ++m_refusals;
        return false;
    }
    m_remaining -= cost;
    return true;
}

std::optional<QImage> decodeImage(
    const QByteArray& bytes, QSize fitInto, const ImageDecodingLimits& limits, ImageDecodingBudget* budget)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return decode(reader, fitInto, limits, budget, bytes.size());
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
