// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"
#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "Model/Graph/Grid.h"
#include "Platform/Values/Geometry.h"
#include "PixelChecks.h"

#include <QPaintEvent>

namespace kiteline {
namespace {

using testing::keepPicture;
using testing::sameWithinNoise;

// Collects the areas the canvas widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
    QRegion painted;
};

class CanvasPainting : public testing::CanvasMapFixture
{
protected:
    void SetUp() override
    {
        CanvasMapFixture::SetUp();
        canvas->setGrid(Grid { GridType::dots, QSizeF(24, 24) });
        select({ 2 });
        RunLoop::drain();
    }

    // What the screen shows now, by the tiles or by a full repaint.
    QImage screen(bool tiled)
    {
        canvas->setRetainsTiles(tiled);
        return canvas->grab().toImage();
    }

    // The widget pixels of an area of the canvas.
    QRect shown(const QRectF& canvasRect) const
    {
        const QPointF from = scrollView->viewportPointFromDocument(canvasRect.topLeft());
        const QPointF to = scrollView->viewportPointFromDocument(canvasRect.bottomRight());
        return QRectF(from, to).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
    }
};

TEST_F(CanvasPainting, TheTilesShowWhatAFullRepaintShows)
{
    const QImage tiled = screen(true);
    const QImage full = screen(false);
    keepPicture(tiled, QStringLiteral("canvas-tiled"));
    EXPECT_TRUE(sameWithinNoise(tiled, full));

    // At another zoom and scroll, with a pixel ratio of one.
    scrollView->setMagnification(0.6, QPointF(100, 100));
    scrollView->setBoundsOrigin(QPointF(-233.5, -170.25));
    RunLoop::drain();
    EXPECT_TRUE(sameWithinNoise(screen(true), screen(false)));
}

TEST_F(CanvasPainting, ScrollingReusesTheTilesAndShowsTheSame)
{
    canvas->setRetainsTiles(true);
    canvas->grab();
    const std::size_t before = canvas->tiles().tileCount();
    scrollView->setBoundsOrigin(scrollView->boundsOrigin() + QPointF(300, 280));
    const QImage scrolled = canvas->grab().toImage();
    EXPECT_GT(canvas->tiles().drawnTileCount(), 0);
    EXPECT_LT(std::size_t(canvas->tiles().drawnTileCount()), before);
    EXPECT_TRUE(sameWithinNoise(scrolled, screen(false)));
}

TEST_F(CanvasPainting, ANodeChangeRepaintsTheNodeAndItsBranchesOnly)
{
    canvas->setRetainsTiles(true);
    canvas->repaint();
    RunLoop::drain();
    // On a window system the window's first exposes (mapping, the window manager) can come late and
    // repaint everything: wait until the canvas has been quiet for a while before recording.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int quiet = 0, tries = 0; quiet < 3 && tries < 60; ++tries) {
        PaintRecorder settling(canvas);
        QTest::qWait(50);
        quiet = settling.painted.isEmpty() ? quiet + 1 : 0;
    }
    PaintRecorder recorder(canvas);
    const NodeLayer& edited = *layerOf(3);
    const QRectF before = edited.placedExtent();
    std::vector<QRectF> branchesBefore;
    for (const auto& branch : canvas->branchLayers())
        if (branch->childNodeUID() == 3)
            branchesBefore.push_back(branch->placedExtent());
    ASSERT_FALSE(branchesBefore.empty());

    // As the controller pushes each key of the title editor: the node refitted to a longer title.
    Graph graph = canvas->graph();
    Node node = *graph.node(3);
    node.title = QStringLiteral("A longer title");
    node.size = QSizeF(140, 30);
    node.center += QPointF(30, 0);
    graph.insertNode(node);
    canvas->setGraph(graph);
    RunLoop::drain();
    // On a window system the repaint comes with the window's next update request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.painted.intersects(shown(edited.placedExtent())); }, 2000));
    QApplication::processEvents();

    QRegion allowed(shown(before));
    allowed += shown(edited.placedExtent());
    for (const QRectF& rect : branchesBefore)
        allowed += shown(rect);
    for (const auto& branch : canvas->branchLayers())
        if (branch->childNodeUID() == 3 || branch->parentNodeUID() == 3)
            allowed += shown(branch->placedExtent());
    EXPECT_TRUE(recorder.painted.intersects(shown(edited.placedExtent())));
    EXPECT_TRUE(recorder.painted.subtracted(allowed).isEmpty())
        << "painted " << recorder.painted.boundingRect().width() << "x" << recorder.painted.boundingRect().height();
    EXPECT_LT(qint64(recorder.painted.boundingRect().width()) * recorder.painted.boundingRect().height(),
        qint64(canvas->width()) * canvas->height() / 4);
    // And what shows is what a full repaint shows.
    EXPECT_TRUE(sameWithinNoise(canvas->grab().toImage(), screen(false)));
}

TEST_F(CanvasPainting, HoverFollowsThePointerThroughTheIndex)
{
    const QPointF right = centerOf(3) + QPointF(40 + 20, 0);
    send(QEvent::MouseMove, right, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(layerOf(3)->isHovered());
    EXPECT_FALSE(layerOf(2)->isHovered());
    send(QEvent::MouseMove, centerOf(2), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(layerOf(3)->isHovered());
    EXPECT_TRUE(layerOf(2)->isHovered());
    send(QEvent::MouseMove, QPointF(-600, -600), Qt::NoButton, Qt::NoButton);
    for (const auto& layer : canvas->nodeLayers())
        EXPECT_FALSE(layer->isHovered());
}

}
}
