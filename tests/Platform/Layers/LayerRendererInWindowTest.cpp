// test-label: canvas
// test-widgets
#include "Platform/Layers/LayerRenderer.h"
#include "PixelChecks.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace kiteline {
namespace {

using testing::hasColor;
using testing::keepPicture;

// A widget that paints a green layer as large as itself, as the canvas paints its own layer.
class LayerWidget : public QWidget
{
public:
    explicit LayerWidget(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_root->setAnchorPoint(QPointF(0, 0));
        m_root->setBackgroundColor(Color::sRGB(0, 1, 0));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        m_root->setBounds(QRectF(rect()));
        QPainter painter(this);
        m_renderer.render(*m_root, painter, QRectF(event->rect()));
    }

private:
    std::shared_ptr<Layer> m_root = std::make_shared<Layer>();
    LayerRenderer m_renderer;
};

// Where a widget sits in its window moves it in the window's backing store, not in its own pixels.
TEST(LayerRenderingInAWindow, AWidgetBelowOrBesideOthersIsPaintedToItsEdges)
{
    for (const QPoint at : { QPoint(0, 0), QPoint(0, 60), QPoint(90, 0), QPoint(90, 60) }) {
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::red);
        window.setPalette(palette);
        window.resize(at.x() + 200, at.y() + 120);
        auto* widget = new LayerWidget(&window);
        widget->setGeometry(QRect(at, QSize(200, 120)));
        window.show();
        QApplication::processEvents();

        const QImage image = window.grab().toImage();
        keepPicture(image, QStringLiteral("renderer-in-window-%1-%2").arg(at.x()).arg(at.y()));
        for (const QPoint corner : { QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119), QPoint(100, 60) })
            EXPECT_TRUE(hasColor(image, at.x() + corner.x(), at.y() + corner.y(), Qt::green))
                << "widget at " << at.x() << ", " << at.y() << "; its pixel " << corner.x() << ", " << corner.y();
    }
}

}
}
