#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace kiteline {

// The image as PNG bytes at its own pixel size, or none (a null image, or an encoder failure).
std::optional<QByteArray> pngData(const QImage& image);

}
