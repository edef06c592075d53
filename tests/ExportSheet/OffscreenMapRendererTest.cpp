// test-widgets
#include "ExportSheet/OffscreenMapRenderer.h"

#include "ExportSheetTestSupport.h"
#include "Graphics/Image+PNG.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

class OffscreenRendering : public ExportSheetFixture
{
protected:
    // One node whose frame is the whole bounding box.
    void useBox(const QRectF& box, const Grid& grid = Grid { GridType::quad, QSizeF(100, 100) })
    {
        KLProject project = document.project();
        project.graph = Graph();
        project.graph.insertNode(sizedNode(QStringLiteral("Box"), box.center(), box.size()));
        project.grid = grid;
        document.setProject(project);
    }
    void useEmptyMap()
    {
        KLProject project = document.project();
        project.graph = Graph();
        document.setProject(project);
    }
    QRgb background() const { return document.project().projectStyle.current.backgroundColor.toQColor().rgba(); }
};

}

TEST_F(OffscreenRendering, RenderRectAddsFifteenPercentOnEverySide)
{
    useBox(QRectF(0, 0, 200, 100));
    EXPECT_EQ(OffscreenMapRenderer::renderRect(document.project().graph), QRectF(-30, -15, 260, 130));
    const QImage image = document.renderImage({});
    EXPECT_EQ(image.size(), QSize(260, 130));
    // The background fills it all.
    EXPECT_EQ(image.pixel(0, 0), background());
    EXPECT_EQ(image.pixel(259, 129), background());

    useEmptyMap();
    EXPECT_EQ(OffscreenMapRenderer::renderRect(document.project().graph), QRectF());
    EXPECT_TRUE(document.renderImage({}).isNull());
    EXPECT_FALSE(pngData(document.renderImage({})));
}

TEST_F(OffscreenRendering, PictureIsUprightAndGridAndBackgroundFollowTheOptions)
{
    // Box y from 10 to 110: the rectangle runs from -5 to 125, so the grid line at y = 0 is row 5 and
    // the one at y = 100 row 105; drawn upside down they would be rows 120 and 20.
    useBox(QRectF(0, 10, 200, 100));
    const auto marked = [&](const QImage& image, int row) {
        const QRgb pixel = image.pixel(77, row); // between the vertical lines
        return qAlpha(pixel) > 0 && pixel != background();
    };
    const QImage withGrid = document.renderImage({ false, true });
    ASSERT_EQ(withGrid.size(), QSize(260, 130));
    EXPECT_TRUE(marked(withGrid, 5));
    EXPECT_TRUE(marked(withGrid, 105));
    EXPECT_FALSE(marked(withGrid, 20));
    EXPECT_FALSE(marked(withGrid, 120));

    const QImage withoutGrid = document.renderImage({ false, false });
    EXPECT_FALSE(marked(withoutGrid, 5));
    EXPECT_EQ(withoutGrid.pixel(77, 5), background());

    // Transparent: no background fill, yet the grid asked for is drawn over the empty area.
    const QImage transparentWithGrid = document.renderImage({ true, true });
    EXPECT_EQ(transparentWithGrid.pixelColor(77, 50).alpha(), 0);
    EXPECT_TRUE(marked(transparentWithGrid, 105));
    const QImage transparent = document.renderImage({ true, false });
    EXPECT_EQ(transparent.pixelColor(77, 105).alpha(), 0);

    // The document's own grid is left as it was.
    EXPECT_EQ(document.project().grid.type, GridType::quad);
}

TEST_F(OffscreenRendering, PicturesTooLargeToHoldAreRefused)
{
    useBox(QRectF(0, 0, 20000, 10));
    EXPECT_TRUE(document.renderImage({}).isNull());
    useBox(QRectF(0, 0, 12000, 10)); // 15600 pixels wide
    EXPECT_EQ(document.renderImage({}).width(), 15600);
}

TEST_F(OffscreenRendering, PDFIsOnePageOfTheRenderRectangle)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    struct Case
    {
        std::optional<QRectF> box;
        const char* pageSize;
    };
    const Case cases[] = {
        { QRectF(0, 0, 200, 100), "260 x 130 pts" },
        // Larger than readers take: scaled down to fit.
        { QRectF(0, 0, 20000, 1000), "14400 x 720 pts" },
        // Nothing to draw: still a page.
        { std::nullopt, "1 x 1 pts" },
    };
    for (const Case& test : cases) {
        if (test.box)
            useBox(*test.box);
        else
            useEmptyMap();
        const QByteArray pdf = document.renderPDF({ true, false });
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        const QString file = path(QStringLiteral("map.pdf"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        out.close();
        const QMap<QString, QString> info = pdfInfo(file);
        EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
        EXPECT_EQ(info.value(QStringLiteral("Page size")), QString::fromLatin1(test.pageSize));
    }
}

TEST_F(OffscreenRendering, ANodeAboveTheRootIsAboveItInThePicture)
{
    // The fixture's root and child, and a node up and to the right that nothing mirrors.
    KLProject project = document.project();
    Node root = project.graph.allNodes().first();
    const Node above = sizedNode(QStringLiteral("Above"), QPointF(300, -120), QSizeF(100, 40), root.uid);
    root.childrenUIDs.append(above.uid);
    project.graph.insertNodes({ root, above });
    document.setProject(project);
    const QRectF rect = OffscreenMapRenderer::renderRect(document.project().graph);
    const QImage image = document.renderImage({ true, false });
    ASSERT_FALSE(image.isNull());

    // Whether anything is drawn in the rows and columns of the map's own y and x range.
    const auto inked = [&](double top, double bottom, double left, double right) {
        for (int y = int(top - rect.top()); y < int(bottom - rect.top()); ++y)
            for (int x = int(left - rect.left()); x < int(right - rect.left()); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(-140, -100, 260, 340));
    // Where the node would be drawn upside down, nothing is.
    const double mirroredTop = rect.bottom() - (-100 - rect.top());
    EXPECT_FALSE(inked(mirroredTop, mirroredTop + 40, 260, 340));
}
