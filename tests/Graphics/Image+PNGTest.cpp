// test-label: canvas
#include "Graphics/Image+PNG.h"

#include <gtest/gtest.h>

using namespace kiteline;

// Checks that encoding keeps each pixel, alpha included. The decoded image is converted to ARGB32
// first, because comparing two QImages also takes their formats into account.
TEST(ImagePNG, BytesDecodeToTheSamePixelsAndANullImageGivesNone)
{
    EXPECT_EQ(pngData(QImage()), std::nullopt);
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    const auto bytes = pngData(image);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("\x89PNG"));
    const QImage back = QImage::fromData(*bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back, image);
}
