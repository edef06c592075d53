#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace kiteline {

// Pictures from files, documents, drops and the clipboard come from outside: their header size is
// checked before anything is decoded, and they are scaled while decoding, so a crafted or huge
// picture never makes the program allocate more than the limits allow.
// The pixel count bounds what decoding may allocate; the side only keeps it within what the
// decoders themselves handle, so long strips such as panoramas still decode.
struct ImageDecodingLimits {
    int maximumSide = 65535;
    qint64 maximumPixels = qint64(64) * 1024 * 1024;
};

// Decodes any format the image reader knows (TIFF and PNG among them). The result fits into
// `fitInto` (longer side at most its limit, proportions kept, never enlarged), its sides computed
// in single precision and truncated as node pictures are; a picture whose shorter side would come
// to nothing is given at its own size, for the node's fitting rule to refuse. None when the bytes
// are no picture, the picture is empty, its size is unknown or beyond the limits, or decoding fails.
std::optional<QImage> decodeImage(const QByteArray& bytes, QSize fitInto = QSize(1024, 1024),
    const ImageDecodingLimits& limits = {});
std::optional<QImage> decodeImageFile(const QString& path, QSize fitInto = QSize(1024, 1024),
    const ImageDecodingLimits& limits = {});

}
