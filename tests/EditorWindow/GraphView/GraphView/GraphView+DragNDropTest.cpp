// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace kiteline {
namespace {

// Sends made-up drag events to a canvas that shows the small map, so that the tests can check what
// the recording delegate is handed. A full drop goes through enter, move and drop, as a real drag
// does. Requests pile up in the delegate, so a test with several drops clears them before the next
// one.
class CanvasDrops : public testing::CanvasMapFixture
{
protected:
    // What the window system delivers for a drag that ends over a canvas point.
    bool drop(QMimeData& data, QPointF point)
    {
        const QPoint local = at(point);
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        // A drag refused on entry gets no move and no drop, so the helper ends here.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QDropEvent dropped(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &dropped);
        // True means that the event was accepted, not that the delegate was called: the test with
        // a web address gets true and no request.
        return dropped.isAccepted();
    }

    QString pictureFile(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The size is in the name, so pictures of different sizes lie side by side, and the suffix
        // makes save() write PNG.
        const QString path = m_folder.filePath(QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height()));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(CanvasDrops, ALocalPictureOnANodeArrivesReducedAndOnEmptyCanvasAsANewNode)
{
    QMimeData onNode;
    // The longer side is brought down to 1024: 1024 / 4000 = 0.256, and 1000 * 0.256 = 256, so the
    // proportions hold. The 300 x 200 picture further down is smaller than that and keeps its
    // size.
    onNode.setUrls({ QUrl::fromLocalFile(pictureFile(QSize(4000, 1000))) });
    EXPECT_TRUE(drop(onNode, centerOf(2)));
    ASSERT_EQ(delegate.names(), QStringList { "dropOnNode" });
    EXPECT_EQ(delegate.requests[0].node->uid, 2);
    ASSERT_TRUE(delegate.requests[0].node->image());
    EXPECT_EQ(delegate.requests[0].node->image()->size(), QSize(1024, 256));

    delegate.requests.clear();
    QMimeData small;
    small.setUrls({ QUrl::fromLocalFile(pictureFile(QSize(300, 200))) });
    EXPECT_TRUE(drop(small, QPointF(100, 200)));
    ASSERT_EQ(delegate.names(), QStringList { "dropImage" });
    EXPECT_EQ(delegate.requests[0].image.size(), QSize(300, 200));
    // at() rounds to whole pixels, so the point that comes back can differ slightly from the one
    // dropped on.
    EXPECT_NEAR(delegate.requests[0].point->x(), 100, 1);
    EXPECT_NEAR(delegate.requests[0].point->y(), 200, 1);
}

TEST_F(CanvasDrops, WebAddressesAreNotFetchedAndOtherFilesGiveNothing)
{
    QFile text(m_folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("https://example.invalid/picture.png")), QUrl::fromLocalFile(text.fileName()) });
    EXPECT_TRUE(drop(data, centerOf(2)));
    EXPECT_TRUE(delegate.requests.empty());
}

TEST_F(CanvasDrops, TextBecomesAPictureAndColoursAloneAreRefused)
{
    QMimeData text;
    text.setText(QStringLiteral("Hello"));
    EXPECT_TRUE(drop(text, QPointF(100, 200)));
    ASSERT_EQ(delegate.names(), QStringList { "dropImage" });
    // One line of text is wider than it is high, which tells that words were drawn without fixing
    // a size that depends on the font.
    EXPECT_GT(delegate.requests[0].image.width(), delegate.requests[0].image.height());

    delegate.requests.clear();
    QMimeData colour;
    colour.setColorData(QColor(Qt::blue));
    EXPECT_FALSE(drop(colour, centerOf(2)));
    EXPECT_TRUE(delegate.requests.empty());
}

TEST_F(CanvasDrops, TheNodeUnderTheDragIsHighlightedAndTheSelectionReturnsWhenItLeaves)
{
    select({ 3 });
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // Sent by hand because drop() would go on to the drop itself; here the drag has to stop over
    // node 2 and then leave.
    QDragEnterEvent enter(at(centerOf(2)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    QDragMoveEvent move(at(centerOf(2)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    EXPECT_TRUE(layerOf(2)->isFocused());
    EXPECT_FALSE(layerOf(2)->focusRingLayer()->isHidden());
    EXPECT_TRUE(layerOf(3)->focusRingLayer()->isHidden());

    QDragLeaveEvent leave;
    QApplication::sendEvent(canvas, &leave);
    EXPECT_FALSE(layerOf(2)->isFocused());
    EXPECT_TRUE(layerOf(2)->focusRingLayer()->isHidden());
    // Node 3 was selected before the drag and gets its ring back without another call to select().
    EXPECT_FALSE(layerOf(3)->focusRingLayer()->isHidden());
}

TEST_F(CanvasDrops, ALinkFromABrowserBecomesAPictureOfItsText)
{
    // Browsers offer the address as text beside the address list; the page is never fetched.
    struct Case {
        const char* name;
        QString text;
    };
    // Both rows expect the same: a web address in the text is drawn as words, unlike the paths of
    // local files in the next test.
    const Case cases[] = {
        { "the address as text", QStringLiteral("https://example.invalid/page.html") },
        { "the link's words as text", QStringLiteral("An example page") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.requests.clear();
        QMimeData link;
        link.setUrls({ QUrl(QStringLiteral("https://example.invalid/page.html")) });
        link.setText(c.text);
        EXPECT_TRUE(drop(link, QPointF(100, 200)));
        ASSERT_EQ(delegate.names(), QStringList { "dropImage" });
        EXPECT_GT(delegate.requests[0].image.width(), delegate.requests[0].image.height()) << "a line of text";
    }
}

TEST_F(CanvasDrops, TheFileManagersTextOfTheDroppedFilesStandsForTheFiles)
{
    const QString first = pictureFile(QSize(30, 20));
    const QString second = pictureFile(QSize(40, 50));
    const QList<QUrl> urls { QUrl::fromLocalFile(first), QUrl::fromLocalFile(second) };
    struct Case {
        const char* name;
        QString text;
        QList<QSize> pictures;
    };
    // The files count when the lines of the text name dropped files, as paths or addresses; line
    // ends may be CR LF, and not every file has to be named. The default QSize(), -1 by -1, is no
    // picture's size and marks the rows where one drawn text is expected.
    const Case cases[] = {
        { "paths", first + QLatin1Char('\n') + second, { QSize(30, 20), QSize(40, 50) } },
        { "addresses, one a line", urls[0].toString() + QStringLiteral("\r\n") + urls[1].toString() + QLatin1Char('\n'),
            { QSize(30, 20), QSize(40, 50) } },
        { "one of the paths", second, { QSize(30, 20), QSize(40, 50) } },
        // Anything else in the text is words to draw.
        { "a path among words", QStringLiteral("see ") + first, { QSize() } },
        { "another file's path", m_folder.filePath(QStringLiteral("other.png")), { QSize() } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.requests.clear();
        QMimeData data;
        data.setUrls(urls);
        data.setText(c.text);
        EXPECT_TRUE(drop(data, QPointF(100, 200)));
        QList<QSize> sizes;
        for (const auto& request : delegate.requests)
            sizes.append(request.image.size());
        if (c.pictures == QList<QSize> { QSize() }) {
            ASSERT_EQ(sizes.size(), 1);
            // The files are 30 and 40 wide, so a width above 100 cannot be either of them.
            EXPECT_GT(sizes[0].width(), 100) << "the text drawn at 64 points";
        } else {
            EXPECT_EQ(sizes, c.pictures);
        }
    }
}

TEST_F(CanvasDrops, EachOfferedPictureFormatIsTriedUntilOneDecodes)
{
    QImage image(QSize(64, 32), QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    QMimeData data;
    data.setData(QStringLiteral("image/tiff"), QByteArray("not a picture at all"));
    // The TIFF entry holds no picture, so these bytes have to be tried as well. The caption set
    // next must not win over a format that decodes.
    data.setData(QStringLiteral("image/png"), png);
    data.setText(QStringLiteral("a caption"));
    EXPECT_TRUE(drop(data, centerOf(2)));
    ASSERT_EQ(delegate.names(), QStringList { "dropOnNode" });
    ASSERT_TRUE(delegate.requests[0].node->image());
    EXPECT_EQ(delegate.requests[0].node->image()->size(), QSize(64, 32));
    EXPECT_EQ(delegate.requests[0].node->image()->pixelColor(10, 10), QColor(Qt::green));

    // None decodes: the text is what the drop holds.
    delegate.requests.clear();
    QMimeData broken;
    broken.setData(QStringLiteral("image/png"), QByteArray("truncated"));
    broken.setText(QStringLiteral("a caption"));
    EXPECT_TRUE(drop(broken, QPointF(100, 200)));
    ASSERT_EQ(delegate.names(), QStringList { "dropImage" });
    EXPECT_GT(delegate.requests[0].image.width(), 100);
}

}
}
