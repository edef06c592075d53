// test-label: canvas
// test-widgets
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/GridLayer.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "PixelChecks.h"
#include "Themes/BuiltInThemes.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kiteline {
namespace {

using testing::hasColor;
using testing::keepPicture;

QColor paint(const Color& color) { return color.toQColor(); }

// An offscreen canvas over `bounds`, as the image export makes one.
std::unique_ptr<GraphView> offscreenCanvas(const QRectF& bounds)
{
    // The frame starts at (0, 0) and only the bounds carry the map origin. For bounds at (-1000,
    // -1000), that map point falls on the view's top left corner.
    auto canvas = std::make_unique<GraphView>(QRectF(QPointF(0, 0), bounds.size()));
    canvas->setPrintingMode(true);
    canvas->setBounds(bounds);
    return canvas;
}

// Records what the event adapter delivers.
class RecordingCanvas : public GraphView
{
public:
    using GraphView::GraphView;
    // The mouse and key handlers record without calling the base class, so these events have no
    // effect on the canvas. `updateContentsScale` does call it, because the tests also check the
    // scale the layers end up with.
    void mouseDown(const InputEvent& event) override { downs.push_back(event.clickCount); }
    void mouseUp(const InputEvent& event) override { ups.push_back(event.clickCount); }
    void keyDown(const InputEvent& event) override { keys.push_back(event.keyCode); }
    // Stored in canvas coordinates, converted at the time of the event, so later scrolling or
    // zooming doesn't change it.
    void rightMouseDown(const InputEvent& event) override { rightDowns.push_back(location(event)); }
    void updateContentsScale() override
    {
        ++scaleUpdates;
        GraphView::updateContentsScale();
    }
    std::vector<int> downs;
    std::vector<int> ups;
    std::vector<int> keys;
    std::vector<QPointF> rightDowns;
    int scaleUpdates = 0;
};

TEST(GraphViewSetUp, ANewCanvasShowsTheDefaultThemeAndNothingElse)
{
    const GraphView canvas(QRectF(0, 0, 300, 200));
    const ProjectStyle omaha = omahaTheme();
    EXPECT_EQ(canvas.projectStyle(), omaha);
    EXPECT_EQ(canvas.backgroundLayer()->backgroundColor(), omaha.current.backgroundColor);
    EXPECT_EQ(canvas.gridLayer()->documentBackgroundColor(), omaha.current.backgroundColor);
    EXPECT_EQ(canvas.grid(), (Grid { GridType::noGrid, QSizeF(24, 24) }));
    EXPECT_EQ(canvas.graph().nodeBin().size(), 0);
    EXPECT_EQ(canvas.baseLayoutOptions(),
        LayoutOptions(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
            LayoutOptions::BranchType::rounded, false));
    EXPECT_FALSE(canvas.printingMode());
    EXPECT_FALSE(canvas.isSynclocked());
    EXPECT_EQ(canvas.delegate(), nullptr);
    EXPECT_EQ(canvas.inputPhase(), GraphView::GraphViewInputPhase::idle);
    EXPECT_EQ(canvas.bounds(), QRectF(0, 0, 300, 200));

    // Root layer, then the background, then the grid inside the background.
    ASSERT_EQ(canvas.layer()->sublayers().front(), canvas.backgroundLayer());
    // The grid is a child of the background, not its sibling, so it shares the background's
    // visibility.
    EXPECT_EQ(canvas.gridLayer()->superlayer(), canvas.backgroundLayer().get());
    EXPECT_EQ(canvas.backgroundLayer()->zPosition(), -100.0);
    EXPECT_EQ(canvas.gridLayer()->zPosition(), -99.0);
    EXPECT_EQ(canvas.backgroundLayer()->frame(), QRectF(0, 0, 300, 200));
    EXPECT_EQ(canvas.gridLayer()->parentView(), &canvas);
    EXPECT_TRUE(canvas.gridLayer()->masksToBounds());
    EXPECT_EQ(canvas.backgroundLayer()->borderWidth(), 0.0);

    // Drops, cursors and the right button are set up; Qt's own context menu is kept away.
    EXPECT_TRUE(canvas.acceptDrops());
    EXPECT_EQ(GraphView::registeredDraggedTypes(),
        (QStringList { QStringLiteral("text/plain"), QStringLiteral("image/tiff"), QStringLiteral("text/uri-list") }));
    EXPECT_EQ(canvas.contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_FALSE(canvas.cursorNESW().pixmap().isNull());
    EXPECT_EQ(canvas.cursorNWSE().hotSpot(), QPoint(8, 8));
    EXPECT_TRUE(canvas.isFlipped());
}

TEST(GraphViewSyncLock, LockedWritersOnlyStoreAndUnlockingRefreshesOnce)
{
    GraphView canvas(QRectF(0, 0, 100, 100));
    const ProjectStyle dark = darkTheme();
    // If both themes had the same background, the checks for a stale and a refreshed colour below
    // would prove nothing.
    ASSERT_NE(dark.current.backgroundColor, omahaTheme().current.backgroundColor);
    canvas.setSynclocked(true);
    canvas.setProjectStyle(dark);
    canvas.setGrid(Grid { GridType::dots, QSizeF(10, 10) });
    // Even an explicit refresh does nothing under the lock. The getters already return the new
    // theme and grid, while the layers still show the old ones.
    canvas.updateLayers();
    EXPECT_EQ(canvas.projectStyle(), dark);
    EXPECT_EQ(canvas.backgroundLayer()->backgroundColor(), omahaTheme().current.backgroundColor);
    EXPECT_EQ(canvas.gridLayer()->grid().type, GridType::noGrid);

    // Unlocking brings the layers up to date with what was stored, with no further call to
    // `updateLayers()`.
    canvas.syncUnlock();
    EXPECT_FALSE(canvas.isSynclocked());
    EXPECT_EQ(canvas.backgroundLayer()->backgroundColor(), dark.current.backgroundColor);
    EXPECT_EQ(canvas.gridLayer()->grid().type, GridType::dots);
}

TEST(GraphViewRefresh, TheGridIsLaidOutAgainOnlyWhenItsTypeOrSizeChanged)
{
    GraphView canvas(QRectF(0, 0, 100, 100));
    canvas.setGrid(Grid { GridType::dots, QSizeF(24, 24) });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Grid grid;
        bool redrawn;
    };
    // Each case is compared with the grid the one before left behind, so their order matters: the
    // same grid, then a new width of 24.5, then a new type, then a width that is NaN.
    const Case cases[] = {
        { { GridType::dots, QSizeF(24, 24) }, false },
        { { GridType::dots, QSizeF(24.5, 24) }, true },
        { { GridType::quad, QSizeF(24.5, 24) }, true },
        { { GridType::quad, QSizeF(nan, 24) }, true },
        { { GridType::quad, QSizeF(nan, 24) }, true }, // NaN is never equal
    };
    for (const Case& c : cases) {
        // Clears the redraw mark, so that a mark found after `setGrid` comes from that call.
        canvas.gridLayer()->displayIfNeeded();
        canvas.setGrid(c.grid);
        EXPECT_EQ(canvas.gridLayer()->needsDisplay(), c.redrawn) << c.grid.size.width();
    }
    // Changing the grid in place refreshes as assigning does.
    canvas.gridLayer()->displayIfNeeded();
    canvas.modifyGrid([](Grid& grid) { grid.type = GridType::noGrid; });
    EXPECT_EQ(canvas.gridLayer()->grid().type, GridType::noGrid);
    EXPECT_TRUE(canvas.gridLayer()->needsDisplay());
}

TEST(GraphViewOffscreen, AnEmptyMapWithItsGridRendersAtTheBoundsSizeTopDown)
{
    // Bounds in map coordinates, far from the origin, 130 x 70: the first grid points lie at 16.
    auto canvas = offscreenCanvas(QRectF(-1000, -1000, 130, 70));
    // Grid points lie on multiples of 24 in map coordinates. The first one inside the bounds is
    // -984, or -41 x 24, and -984 + 1000 = 16 in the image.
    canvas->setGrid(Grid { GridType::dots, QSizeF(24, 24) });
    canvas->updateLayers();
    // Moves the map by (1000, 1000), which brings the top left corner of the bounds to the image's
    // (0, 0).
    const QImage image = canvas->snapshotImage(-canvas->bounds().topLeft());
    keepPicture(image, QStringLiteral("graphview-empty"));
    ASSERT_EQ(image.size(), QSize(130, 70));
    const QColor background = paint(canvas->projectStyle().current.backgroundColor);
    const QColor mark = paint(*gridColor(canvas->projectStyle().current.backgroundColor));
    EXPECT_TRUE(hasColor(image, 5, 5, background));
    // Dots 2 x 2 at (16, 16), (40, 16), (16, 40): top-down, as the canvas shows it.
    for (const QPoint dot : { QPoint(16, 16), QPoint(17, 17), QPoint(40, 16), QPoint(16, 40), QPoint(112, 64) })
        EXPECT_TRUE(hasColor(image, dot.x(), dot.y(), mark)) << dot.x() << ", " << dot.y();
    // (15, 15) and (18, 18) touch the first dot from outside and so fix its size at 2 x 2. Row 52
    // is where a picture drawn bottom-up would put that dot: its row 17 would land on 69 - 17 =
    // 52.
    for (const QPoint gap : { QPoint(15, 15), QPoint(18, 18), QPoint(16, 52), QPoint(16, 70 - 18) })
        EXPECT_TRUE(hasColor(image, gap.x(), gap.y(), background)) << gap.x() << ", " << gap.y();

    // The same picture drawn into a painter of that size.
    QImage drawn(130, 70, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&drawn);
        // `render` fits the bounds into the target rectangle itself, so no translation is needed
        // here, unlike for the snapshot.
        canvas->render(painter, QRectF(0, 0, 130, 70));
    }
    EXPECT_EQ(drawn, image);

    // Without translation the snapshot shows the canvas from (0, 0), here nothing.
    const QImage untranslated = canvas->snapshotImage();
    EXPECT_TRUE(hasColor(untranslated, 60, 30, QColor(0, 0, 0, 0)));
}

TEST(GraphViewOffscreen, HidingTheBackgroundHidesTheGridWithIt)
{
    auto canvas = offscreenCanvas(QRectF(0, 0, 60, 60));
    canvas->setGrid(Grid { GridType::quad, QSizeF(24, 24) });
    // Only the background is hidden; the grid's own flag is left alone.
    canvas->backgroundLayer()->setHidden(true);
    canvas->updateLayers();
    const QImage image = canvas->snapshotImage();
    // A step of 3 divides the grid spacing of 24, so the samples include 0, 24 and 48 in both
    // directions.
    for (int y = 0; y < 60; y += 3)
        for (int x = 0; x < 60; x += 3)
            ASSERT_TRUE(hasColor(image, x, y, QColor(0, 0, 0, 0))) << x << ", " << y;
}

TEST(GraphViewOffscreen, EmptyOrEnormousBoundsMakeNoSnapshot)
{
    // No area, more pixels than an image can hold, and a width that isn't a number. NaN compares
    // false with everything, so a plain test for "not positive" would let it through. Each of them
    // gives a null image.
    for (const QRectF& bounds : { QRectF(0, 0, 0, 0), QRectF(0, 0, 1e9, 1e9),
             QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 10) }) {
        auto canvas = offscreenCanvas(bounds);
        EXPECT_TRUE(canvas->snapshotImage().isNull());
    }
}

TEST(GraphViewOffscreen, PdfPagesHaveTheRectanglesSizeInPoints)
{
    auto canvas = offscreenCanvas(QRectF(-50, -50, 130, 70));
    canvas->setGrid(Grid { GridType::quad, QSizeF(24, 24) });
    const QByteArray pdf = canvas->dataWithPDFInsideRect(canvas->bounds());
    QFile file(QDir::temp().filePath(QStringLiteral("kiteline-graphview.pdf")));
    // The copy on disk is only for looking at; if it can't be opened, the test goes on with the
    // data in memory.
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_EQ(box.captured(1).toDouble(), 130.0);
    EXPECT_EQ(box.captured(2).toDouble(), 70.0);
    // An empty rectangle gives no data rather than a document with an empty page.
    EXPECT_TRUE(canvas->dataWithPDFInsideRect(QRectF()).isEmpty());
}

// The editor window's menu bar and toolbar sit above the scroll view: the canvas still fills the
// viewport to its bottom edge.
TEST(GraphViewInWindow, TheViewportBelowABarShowsTheBackgroundToItsBottomRow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Created without a parent; adding it to the layout makes it a child of `window`, which then
    // deletes it.
    auto* bar = new QWidget;
    bar->setFixedHeight(52);
    layout->addWidget(bar);
    auto* scrollView = new ScrollView;
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scrollView);
    auto* canvas = new GraphView();
    // Frame and bounds are the same rectangle, so map coordinates are also the scroll view's
    // document coordinates at magnification 1.
    canvas->setFrame(QRectF(-1000, -1000, 3000, 3000));
    canvas->setBounds(QRectF(-1000, -1000, 3000, 3000));
    scrollView->setDocumentView(canvas);
    canvas->awakeFromNib();
    canvas->updateLayers();
    window.resize(400, 300);
    window.show();
    // Showing and resizing take effect through events, which have to be handled before the window
    // is grabbed.
    RunLoop::drain();

    const QImage image = window.grab().toImage();
    keepPicture(image, QStringLiteral("graphview-below-bar"));
    const QWidget* viewport = scrollView->viewport();
    // The viewport's rectangle in window pixels, since the grabbed image shows the whole window
    // including the bar.
    const QRect shown(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
    ASSERT_GE(shown.top(), 52);
    const QColor background = paint(canvas->projectStyle().current.backgroundColor);
    // Steps of 4 can miss the last row: from 52 they reach 296, while a viewport ending at 299 has
    // three more rows. The bottom row therefore gets its own check after the loop.
    for (int y = shown.top(); y <= shown.bottom(); y += 4)
        for (const int x : { shown.left(), shown.center().x(), shown.right() })
            ASSERT_TRUE(hasColor(image, x, y, background)) << "window pixel " << x << ", " << y;
    EXPECT_TRUE(hasColor(image, shown.center().x(), shown.bottom(), background));
}

class GraphViewInScrollView : public ::testing::Test
{
protected:
    // With the scroll bars off, the viewport takes the full 400 x 300, which the expected visible
    // rectangle relies on. The canvas is given its frame and bounds before it becomes the document
    // view, and `awakeFromNib` is called after that.
    void SetUp() override
    {
        m_scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView.resize(400, 300);
        m_canvas->setFrame(QRectF(-1000, -500, 3000, 2000));
        m_canvas->setBounds(QRectF(-1000, -500, 3000, 2000));
        m_scrollView.setDocumentView(m_canvas);
        m_canvas->awakeFromNib();
        m_scrollView.show();
        RunLoop::drain();
    }

    ScrollView m_scrollView;
    RecordingCanvas* m_canvas = new RecordingCanvas();
};

TEST_F(GraphViewInScrollView, ScrollingRedrawsTheGridAndEventsLandOnCanvasPoints)
{
    // Clears the mark left from showing the view, so that the next check sees only the effect of
    // scrolling.
    m_canvas->gridLayer()->displayIfNeeded();
    m_scrollView.setBoundsOrigin(QPointF(-900, -400));
    EXPECT_TRUE(m_canvas->gridLayer()->needsDisplay());
    // At magnification 1 the visible part is as large as the viewport and starts at the scrolled
    // origin.
    EXPECT_EQ(m_canvas->visibleRect(), QRectF(-900, -400, 400, 300));

    m_scrollView.setMagnification(2.0, QPointF(-900, -400));
    QTest::mousePress(m_canvas, Qt::RightButton, Qt::NoModifier, QPoint(100, 50));
    ASSERT_EQ(m_canvas->rightDowns.size(), 1u);
    // The zoom keeps (-900, -400) in the top left corner, and at magnification 2 the click at
    // (100, 50) is (50, 25) in map units: -900 + 50 and -400 + 25.
    EXPECT_EQ(m_canvas->rightDowns.front(), QPointF(-850, -375));
    // Without mouse tracking Qt reports movement only while a button is held.
    EXPECT_TRUE(m_canvas->hasMouseTracking());
}

TEST_F(GraphViewInScrollView, DoubleClicksAndTabReachTheCanvasHandlers)
{
    m_canvas->setFocus();
    // What the window system sends for a double click: press, release, double click, release.
    const QPoint at(20, 20);
    QTest::mousePress(m_canvas, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_canvas, Qt::LeftButton, Qt::NoModifier, at);
    // Qt sends a double click event in place of the second press. The canvas must still get it as
    // a `mouseDown`, now with a click count of 2, and the release after it must carry the same
    // count.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, m_canvas->mapToGlobal(QPointF(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_canvas, &second);
    QTest::mouseRelease(m_canvas, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(m_canvas->downs, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(m_canvas->ups, (std::vector<int> { 1, 2 }));

    QTest::keyClick(m_canvas, Qt::Key_Tab);
    QTest::keyClick(m_canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(m_canvas, Qt::Key_Escape);
    std::erase(m_canvas->keys, int(InputEvent::noKey)); // the Shift key itself
    // Tab and Shift+Tab arrive with the same key code, 48, so a handler can tell them apart only
    // by the modifier; the last entry is Escape.
    EXPECT_EQ(m_canvas->keys, (std::vector<int> { 48, 48, 53 }));
    EXPECT_EQ(m_scrollView.focusWidget(), m_canvas); // Tab moved no focus
}

TEST_F(GraphViewInScrollView, BackingNoticesApplyTheScaleOnceAfterTheLast)
{
    InputEvent click;
    click.type = InputEvent::Type::leftMouseUp;
    // The current event is state shared by the whole program. The canvas consults it when a
    // backing notice arrives, so each part of this test sets its own.
    CurrentEvent::setCurrent(click);
    // Reset because showing the view in `SetUp` may already have applied a scale.
    m_canvas->scaleUpdates = 0;
    m_scrollView.setMagnification(0.5);
    m_canvas->viewDidChangeBackingProperties();
    m_canvas->viewDidChangeBackingProperties();
    // Neither the zoom nor the two notices have changed anything yet: the update is put off, and a
    // run of notices ends in a single one.
    EXPECT_EQ(m_canvas->scaleUpdates, 0);
    EXPECT_EQ(m_canvas->gridLayer()->contentsScale(), 1.0);
    // Waits longer than the delay, with the event loop running so that the postponed update can
    // happen.
    QTest::qWait(250);
    EXPECT_EQ(m_canvas->scaleUpdates, 1);
    EXPECT_EQ(m_canvas->gridLayer()->contentsScale(), 0.5);
    EXPECT_EQ(m_canvas->backgroundLayer()->contentsScale(), 0.5);

    // During a pinch only its end applies the scale, at once.
    InputEvent pinch;
    pinch.type = InputEvent::Type::magnify;
    pinch.phase = InputEvent::Phase::changed;
    CurrentEvent::setCurrent(pinch);
    m_scrollView.setMagnification(2.0);
    QTest::qWait(250);
    // The wait shows that a notice in the middle of a pinch is dropped, not merely postponed.
    EXPECT_EQ(m_canvas->scaleUpdates, 1);
    pinch.phase = InputEvent::Phase::ended;
    CurrentEvent::setCurrent(pinch);
    m_canvas->viewDidChangeBackingProperties();
    // Checked without a wait: the end of the pinch applies the scale inside the call.
    EXPECT_EQ(m_canvas->scaleUpdates, 2);
    EXPECT_EQ(m_canvas->gridLayer()->contentsScale(), 2.0);

    // Without a current event nothing happens.
    CurrentEvent::setCurrent(std::nullopt);
    m_canvas->viewDidChangeBackingProperties();
    QTest::qWait(250);
    EXPECT_EQ(m_canvas->scaleUpdates, 2);
}

TEST(GraphViewBackingScale, ACanvasWithoutAWindowIgnoresBackingNotices)
{
    RecordingCanvas canvas(QRectF(0, 0, 100, 100));
    InputEvent click;
    click.type = InputEvent::Type::leftMouseUp;
    CurrentEvent::setCurrent(click);
    canvas.viewDidChangeBackingProperties();
    // Waiting rules out a postponed update as well as an immediate one. The click set above is one
    // that does lead to an update when the canvas is in a window, so the missing window makes the
    // difference.
    QTest::qWait(200);
    EXPECT_EQ(canvas.scaleUpdates, 0);
}

}
}
