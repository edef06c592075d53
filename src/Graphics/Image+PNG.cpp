/*
 * Encodes an image as PNG in memory, treating a failed save and an empty result alike as none.
 */
#include "Graphics/Image+PNG.h"

#include <QBuffer>

namespace kiteline {

std::optional<QByteArray> pngData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

}
