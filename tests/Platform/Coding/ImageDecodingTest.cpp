// test-label: storage
#include "Platform/Coding/ImageDecoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setCompression(1); // LZW for TIFF, as documents store pictures
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

QImage flat(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0);
    return image;
}

}

TEST(ImageDecodingTest, everyPictureWithinTheLimitsDecodes)
{
    // 48 megapixels of colour take 192 MB while decoded, more than the image reader allows by default.
    QImage photo(8000, 6000, QImage::Format_ARGB32);
    photo.fill(qRgba(30, 120, 200, 255));
    const std::optional<QImage> fitted = decodeImage(encoded(photo, "TIFF"));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->size(), QSize(1024, 768));
    EXPECT_EQ(fitted->pixel(500, 300), qRgba(30, 120, 200, 255));
}

TEST(ImageDecodingTest, picturesAreFittedWhileDecoding)
{
    const std::optional<QImage> wide = decodeImage(encoded(flat(2244, 1600), "PNG"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), QSize(1024, 730));
    const std::optional<QImage> small = decodeImage(encoded(flat(40, 30), "TIFF"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(40, 30));
    EXPECT_FALSE(decodeImage(QByteArray("not a picture")));
}

TEST(ImageDecodingTest, budgetChargesWhatTheStoredBytesDoNotPayFor)
{
    ImageDecodingBudget budget(1000);
    EXPECT_TRUE(budget.charge(800, 100)); // paid for by its bytes
    EXPECT_EQ(budget.remaining(), 1000);
    EXPECT_TRUE(budget.charge(1700, 100));
    EXPECT_EQ(budget.remaining(), 100);
    EXPECT_FALSE(budget.charge(1000, 100));
    EXPECT_EQ(budget.remaining(), 100);
    EXPECT_EQ(budget.refusals(), 1);
    EXPECT_TRUE(budget.charge(900, 100));
    EXPECT_EQ(budget.remaining(), 0);
    EXPECT_TRUE(budget.charge(10, std::numeric_limits<qint64>::max()));
}

TEST(ImageDecodingTest, flatPicturesStopDecodingOnceTheBudgetIsSpent)
{
    // Small in bytes, large in pixels: each would cost far more to decode than its bytes pay for.
    const QByteArray bytes = encoded(flat(1600, 1600), "TIFF");
    ASSERT_LT(bytes.size() * ImageDecodingBudget::pixelsPerStoredByte, 1600 * 1600 / 2);
    ImageDecodingBudget budget(qint64(3) * 1600 * 1600);
    int decoded = 0;
    for (int i = 0; i < 6; ++i)
        if (decodeImage(bytes, QSize(1024, 1024), {}, &budget))
            ++decoded;
    EXPECT_EQ(decoded, 3);
    EXPECT_EQ(budget.refusals(), 3);
    // Without a budget nothing stops them.
    EXPECT_TRUE(decodeImage(bytes));
}
