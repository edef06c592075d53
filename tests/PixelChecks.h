#pragma once
// Pixel comparisons for tests that render layers, canvases and views into pictures.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kiteline::testing {

// Every channel of the pixel within `tolerance` of the colour's (alpha included).
inline ::testing::AssertionResult hasColor(const QImage& image, int x, int y, QColor expected, int tolerance = 3)
{
    const QColor actual = image.pixelColor(x, y);
    const int difference = std::max({ std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
        std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha()) });
    if (difference <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.name(QColor::HexArgb).toStdString()
                                         << ", expected " << expected.name(QColor::HexArgb).toStdString();
}

// The largest difference of any channel of any pixel of two pictures of one size.
inline int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({ largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha()) });
        }
    return largest;
}

// Two pictures of one size that show the same within antialiasing noise: no channel differs by
// more than `largest`, and at most one pixel in a thousand by more than 2 (edges and text
// rasterized from another starting pixel).
inline ::testing::AssertionResult sameWithinNoise(const QImage& a, const QImage& b, int largest = 8)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int worst = 0;
    qint64 noisy = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int difference = std::max({ std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha()) });
            worst = std::max(worst, difference);
            noisy += difference > 2 ? 1 : 0;
        }
    const qint64 allowed = qint64(a.width()) * a.height() / 1000;
    if (worst <= largest && noisy <= allowed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest difference " << worst << ", " << noisy << " pixels differ by more than 2 (at most "
                                         << allowed << ")";
}

// Keeps a picture in the temporary folder ("kiteline-NAME.png") to look at after a run.
inline void keepPicture(const QImage& image, const QString& name)
{
    image.save(QDir::temp().filePath(QStringLiteral("kiteline-%1.png").arg(name)));
}

}
