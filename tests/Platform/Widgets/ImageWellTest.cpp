// test-widgets
#include "Platform/Widgets/ImageWell.h"

#include <QBuffer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Checks which dropped or pasted data an image well accepts, how large the resulting picture is,
// and which changes send its action. The helper encodes a plain picture of a given size as PNG
// bytes in memory; the first test feeds them in directly and through a temporary file. The second
// test tells changes made in code from those made with the keyboard.
QByteArray pngBytes(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST(ImageWellTest, TakesPictureBytesAndLocalFilesOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(QSize(2048, 512)));
    // Closing flushes the bytes to disk, so the well can read the complete file by its path.
    file.close();

    struct Case
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        // The expected size, or nothing when the data has to be refused.
        std::optional<QSize> picture;
    };
    // Pictures are fitted into 1024 by 1024 with their proportions kept: 3000 x 4000 is scaled by
    // 0.256 to 768 x 1024, and 2048 x 512 is halved to 1024 x 256.
    const QList<Case> cases {
        { "picture bytes, fitted while decoding",
            [](QMimeData& data) { data.setData(QStringLiteral("image/png"), pngBytes(QSize(3000, 4000))); },
            QSize(768, 1024) },
        { "a local file", [&](QMimeData& data) { data.setUrls({ QUrl::fromLocalFile(path) }); }, QSize(1024, 256) },
        { "a web address is never fetched",
            [](QMimeData& data) { data.setUrls({ QUrl(QStringLiteral("https://example.org/photo.png")) }); },
            std::nullopt },
        { "bytes that are no picture", [](QMimeData& data) { data.setData(QStringLiteral("image/png"), "junk"); },
            std::nullopt },
        { "plain text", [](QMimeData& data) { data.setText(QStringLiteral("hello")); }, std::nullopt },
    };
    for (const Case& test : cases) {
        QMimeData data;
        test.fill(data);
        const std::optional<QImage> picture = ImageWell::pictureFromMimeData(data);
        // Stops the test on a mismatch, so `*test.picture` below is read only when it holds a
        // value.
        ASSERT_EQ(picture.has_value(), test.picture.has_value()) << test.name;
        if (picture) {
            EXPECT_EQ(picture->size(), *test.picture) << test.name;
        }
    }
}

TEST(ImageWellTest, OnlyTheUsersChangesSendTheAction)
{
    ImageWell well;
    QSignalSpy actions(&well, &ImageWell::action);
    QImage picture(QSize(10, 10), QImage::Format_RGB32);
    // The pixels stay unset, since only the presence of a picture matters here.
    well.setImage(picture);
    EXPECT_TRUE(well.image());
    EXPECT_EQ(actions.count(), 0);

    // The same key is sent to the well disabled and then enabled, so the enabled state alone
    // explains the different outcome.
    well.setEnabled(false);
    QTest::keyClick(&well, Qt::Key_Delete);
    EXPECT_TRUE(well.image()) << "a disabled well takes no change";

    well.setEnabled(true);
    QTest::keyClick(&well, Qt::Key_Delete);
    EXPECT_FALSE(well.image());
    EXPECT_EQ(actions.count(), 1);
    QTest::keyClick(&well, Qt::Key_Delete);
    EXPECT_EQ(actions.count(), 1) << "nothing left to delete";
}

}
