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

// Keeps a picture in the temporary folder ("kiteline-NAME.png") to look at after a run.
inline void keepPicture(const QImage& image, const QString& name)
{
    image.save(QDir::temp().filePath(QStringLiteral("kiteline-%1.png").arg(name)));
}

}
