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

// The decoding work that the pictures of one document (or one paste) may cause together. Decoding
// costs time in the stored pixel count, whatever size the picture is fitted to, and a few bytes can
// hold a huge, flat picture. So each picture is charged its stored pixels: those its own bytes pay
// for (pixelsPerStoredByte each, more than a photo or a screenshot needs) are free, the rest comes
// out of one allowance. Once that is spent, pictures that would need more are not decoded, however
// many a file holds, and opening it stays near the time of its data.
class ImageDecodingBudget
{
public:
    static constexpr qint64 pixelsPerStoredByte = 8;
    // As much as the largest single picture the limits allow.
    static constexpr qint64 defaultAllowance = qint64(64) * 1024 * 1024;

    explicit ImageDecodingBudget(qint64 allowance = defaultAllowance)
        : m_remaining(allowance)
    {
    }

    // Takes the cost of decoding `pixels` stored in `storedBytes`; false, taking nothing, when the
    // allowance left does not cover it.
    bool charge(qint64 pixels, qint64 storedBytes);
    qint64 remaining() const { return m_remaining; }
    // How many pictures were refused for want of allowance.
    int refusals() const { return m_refusals; }

private:
    qint64 m_remaining;
    int m_refusals = 0;
};

// Decodes any format the image reader knows (TIFF and PNG among them). The result fits into
// `fitInto` (longer side at most its limit, proportions kept, never enlarged), its sides computed
// in single precision and truncated as node pictures are; a picture whose shorter side would come
// to nothing is given at its own size, for the node's fitting rule to refuse. None when the bytes
// are no picture, the picture is empty, its size is unknown or beyond the limits, the budget (when
// given) does not cover it, or decoding fails.
std::optional<QImage> decodeImage(const QByteArray& bytes, QSize fitInto = QSize(1024, 1024),
    const ImageDecodingLimits& limits = {}, ImageDecodingBudget* budget = nullptr);
std::optional<QImage> decodeImageFile(const QString& path, QSize fitInto = QSize(1024, 1024),
    const ImageDecodingLimits& limits = {});

}
