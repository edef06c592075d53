// test-widgets
#include "ExportSheet/MapPrintOperation.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "ExportSheetTestSupport.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

// Checks that a map prints on one landscape A4 page without margins. Constructing a
// MapPrintOperation sets up the printer's page and works out the paper size and the visible part
// of the map; print() then draws at once, while runOperationModalForWindow() asks the print panel
// first. The printer writes to a PDF file, so the tests need no device and can inspect the result.
class MapPrinting : public ExportSheetFixture
{
protected:
    void SetUp() override
    {
        ExportSheetFixture::SetUp();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        // What an earlier print dialog may have left.
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Point);
        printer.setFullPage(false);
    }
    // Replaces the map with a single node whose frame is the box; an empty box leaves a map
    // without nodes. sizedNode() takes the centre, so a box of 200 by 100 at the origin is passed
    // as (100, 50) with that size. The vertical layout is there to be found again in the
    // operation's view.
    void useBox(const QRectF& box)
    {
        KLProject project = document.project();
        project.graph = Graph();
        if (!box.isEmpty())
            project.graph.insertNode(sizedNode(QStringLiteral("Box"), box.center(), box.size()));
        project.baseLayoutOptions.layoutType = LayoutOptions::LayoutType::vertical;
        document.setProject(project);
    }

    QPrinter printer { QPrinter::HighResolution };
};

}

TEST_F(MapPrinting, OneLandscapePageWithoutMarginsWhateverWasChosenBefore)
{
    useBox(QRectF(0, 0, 200, 100));
    MapPrintOperation operation(document.project(), printer);
    // These checks come before print(), as the constructor alone has to override the portrait page
    // and the margins from SetUp().
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Point), QMarginsF(0, 0, 0, 0));
    EXPECT_GT(operation.paperSize().width(), operation.paperSize().height());
    // The map's base options reach the canvas, so branches dock as they do on screen.
    EXPECT_EQ(operation.view().baseLayoutOptions().layoutType, LayoutOptions::LayoutType::vertical);
    ASSERT_TRUE(operation.print());

    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    const QMap<QString, QString> info = pdfInfo(path(QStringLiteral("printed.pdf")));
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    // Landscape A4 is 842 by 595 points. Only the start is compared because pdfinfo may add the
    // name of the paper size.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595 pts")))
        << qPrintable(info.value(QStringLiteral("Page size")));
}

TEST_F(MapPrinting, SmallMapsKeepTheirSizeLargeOnesAreShrunkToThePage)
{
    struct Case
    {
        QRectF box;
        bool shrunk;
    };
    for (const Case& test :
        { Case { QRectF(0, 0, 200, 100), false }, Case { QRectF(0, 0, 4000, 1000), true }, Case { QRectF(), false } }) {
        useBox(test.box);
        MapPrintOperation operation(document.project(), printer);
        const QSizeF paper = operation.paperSize();
        // The rectangle depends on the proportions of the page, so the test passes the same
        // width-to-height ratio as the operation's paper has.
        const QRectF printRect = document.project().graph.printRect(paper.width() / paper.height());
        EXPECT_EQ(operation.viewBounds().topLeft(), printRect.topLeft());
        // The frame is always the paper, so the bounds decide the scale. For the 200 by 100 box
        // they equal the paper size and the map keeps its size; for the 4000 by 1000 box they take
        // the larger print rectangle, which is squeezed into the frame.
        if (test.shrunk)
            EXPECT_EQ(operation.viewBounds().size(), printRect.size());
        else
            EXPECT_EQ(operation.viewBounds().size(), paper);
        EXPECT_EQ(operation.view().frame(), QRectF(QPointF(0, 0), paper));
        EXPECT_TRUE(operation.print());
    }
}

TEST_F(MapPrinting, ThePrintPanelDecides)
{
    useBox(QRectF(0, 0, 200, 100));
    int asked = 0;
    bool confirm = false;
    // The panel is shared by all operations and this one refers to local variables, so the
    // previous one must be put back before the test returns.
    const MapPrintOperation::PrintPanel previous = MapPrintOperation::setPrintPanel([&](QPrinter&, QWidget*) {
        ++asked;
        return confirm;
    });
    MapPrintOperation operation(document.project(), printer);
    EXPECT_FALSE(operation.runOperationModalForWindow(nullptr));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("printed.pdf"))));
    // The same operation is run again: a refusal does not use it up, and the panel is asked each
    // time.
    confirm = true;
    EXPECT_TRUE(operation.runOperationModalForWindow(nullptr));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("printed.pdf"))));
    MapPrintOperation::setPrintPanel(previous);
}
