// test-label: controller
// test-widgets
#include "CommandTestSupport.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

namespace kiteline::testing {
namespace {

// Bitwise CRC-32 as PNG chunks require it: start from all ones, shift right through the reflected
// polynomial, and return the complement. Decoders commonly check this sum, so a wrong value could
// get the picture refused for a bad checksum and its claimed size would go untested.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The factor 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so
        // the polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Frames data as a PNG chunk: big-endian length, type, data, big-endian CRC. The length counts the
// data alone, while the CRC covers type and data. An empty IEND chunk therefore has length 0 and
// takes 4 + 4 + 0 + 4 = 12 bytes.
QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    bytes += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return bytes + crc;
}

// A few dozen bytes whose header claims a picture of width x height: a decoder that believed it
// would allocate gigabytes.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Width and height fill bytes 0 to 7 in big-endian order. The three bytes after the colour
    // type stay zero, which selects the standard compression and filter methods and no
    // interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 6; // RGBA
    // The array has zero bytes inside and no terminator, so its length has to come from sizeof;
    // reading it as a C string would stop early.
    static const char deflatedNothing[] = { 0x78, char(0x9C), 0x03, 0x00, 0x00, 0x00, 0x00, 0x01 };
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", QByteArray(deflatedNothing, sizeof deflatedNothing)) + chunk("IEND", {});
}

class ImageDropTest : public CommandFixture
{
protected:
    // A picture of `size` saved as a PNG file, dropped as the file manager offers it.
    std::unique_ptr<QMimeData> pictureFile(QSize size)
    {
        // The size is part of the file name, so pictures of different sizes dropped in one test
        // don't overwrite each other. The mime data carries only the URL, which leaves reading the
        // file to the drop.
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = folder.filePath(QStringLiteral("picture-%1x%2.png").arg(size.width()).arg(size.height()));
        EXPECT_TRUE(image.save(path));
        auto data = std::make_unique<QMimeData>();
        data->setUrls({ QUrl::fromLocalFile(path) });
        return data;
    }

    // A point of the canvas no node covers.
    QPointF emptySpot() const { return QPointF(700, -400); }

    // Deleted together with its pictures when the fixture of the test is destroyed.
    QTemporaryDir folder;
};

TEST_F(ImageDropTest, APictureDroppedOnEmptyCanvasBecomesANewRootNode)
{
    struct Case {
        QSize dropped;
        QSize stored;
    };
    // The longer side is brought down to 1024 and the other follows in proportion: 4000 x 2000 is
    // scaled by 0.256 to 1024 x 512, and 3000 x 4000 by the same factor to 768 x 1024.
    const Case cases[] = {
        { { 4000, 2000 }, { 1024, 512 } },
        { { 3000, 4000 }, { 768, 1024 } },
        { { 300, 200 }, { 300, 200 } }, // never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped.width());
        const auto data = pictureFile(c.dropped);
        ASSERT_TRUE(canvas()->performDragOperation(*data, emptySpot()));
        RunLoop::drain();
        const QList<Node> selection = documentSelectionNodes();
        ASSERT_EQ(selection.size(), 1);
        const Node node = selection.first();
        EXPECT_EQ(node.title, QStringLiteral("Image"));
        EXPECT_FALSE(node.parentUID);
        EXPECT_EQ(node.center, emptySpot());
        ASSERT_TRUE(node.image());
        EXPECT_EQ(node.image()->size(), c.stored);
        EXPECT_EQ(canvasIDs(), QList<NodeID> { node.uid });
        EXPECT_EQ(undo().undoText(), QStringLiteral("New Image Node"));
        // Undoing has to take the node away again and leave the seven nodes of the fixture.
        // Clearing the history afterwards lets the next case start from the same state.
        undo().undo();
        RunLoop::drain();
        EXPECT_FALSE(contains(node));
        EXPECT_EQ(graph().nodeBin().size(), 7);
        undo().clear();
    }
}

TEST_F(ImageDropTest, APictureDroppedOnANodeBecomesItsPicture)
{
    const Node before = stored(b);
    // Both drops hit the same node without an undo between them. The first picture is halved to
    // 1024 x 512, the second already fits and keeps 100 x 300.
    for (const QSize size : { QSize(2048, 1024), QSize(100, 300) }) {
        const auto data = pictureFile(size);
        ASSERT_TRUE(canvas()->performDragOperation(*data, stored(b).center));
        RunLoop::drain();
        const Node node = stored(b);
        ASSERT_TRUE(node.image());
        // Fitted into 1024 x 1024; a second drop replaces the first picture.
        EXPECT_EQ(node.image()->size(), size.width() > 1024 ? QSize(1024, 512) : size);
        EXPECT_GT(node.size.height(), before.size.height());
        EXPECT_EQ(selectionTitles(), QStringList { "B" });
        EXPECT_EQ(undo().undoText(), QStringLiteral("Set Node Image"));
    }
    EXPECT_EQ(undo().count(), 2);
    undo().undo();
    undo().undo();
    RunLoop::drain();
    EXPECT_FALSE(stored(b).image());
    // The node grew to hold the picture, so undoing both steps must restore its size as well as
    // remove the image.
    EXPECT_EQ(stored(b).size, before.size);
    EXPECT_EQ(graph().nodeBin().size(), 7);
}

TEST_F(ImageDropTest, DropsThatHoldNoReadablePictureChangeNothing)
{
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
    };
    const QString bombPath = folder.filePath(QStringLiteral("bomb.png"));
    QFile bomb(bombPath);
    ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
    bomb.write(pngClaiming(60000, 60000));
    bomb.close();
    const Case cases[] = {
        { "a decoding bomb as a file", [&](QMimeData& d) { d.setUrls({ QUrl::fromLocalFile(bombPath) }); } },
        { "a decoding bomb as data", [](QMimeData& d) { d.setData(QStringLiteral("image/png"), pngClaiming(60000, 60000)); } },
        // Never fetched.
        { "a web address", [](QMimeData& d) { d.setUrls({ QUrl(QStringLiteral("http://127.0.0.1:9/picture.png")) }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.fill(data);
        // An empty spot would gain a node and b would gain a picture, so both targets are tried
        // before the checks below look for either effect.
        for (const QPointF point : { emptySpot(), stored(b).center })
            canvas()->performDragOperation(data, point);
        RunLoop::drain();
        EXPECT_EQ(graph().nodeBin().size(), 7);
        EXPECT_FALSE(stored(b).image());
        EXPECT_EQ(undo().count(), 0);
    }
}

TEST_F(ImageDropTest, AnEmptyCanvasDropWithoutAPictureStillMakesTheNode)
{
    // Calls the delegate directly with a null image, which skips the reading of mime data. The
    // node is still made, so unreadable drops have to be turned away before this call.
    canvas()->delegate()->graphViewDidDropImage(QImage(), emptySpot());
    RunLoop::drain();
    const QList<Node> selection = documentSelectionNodes();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection.first().title, QStringLiteral("Image"));
    EXPECT_FALSE(selection.first().image());
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Image Node"));
}

}
}
