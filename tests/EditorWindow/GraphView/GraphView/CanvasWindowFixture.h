#pragma once

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/ScrollView.h"
#include "Platform/Widgets/Sound.h"
#include "Platform/Widgets/WindowCommandRouter.h"
#include "RecordingGraphViewDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace kiteline::testing {

// Counts the "deselectAll:" commands that reach it.
class DeselectAllResponder : public Responder
{
public:
    DeselectAllResponder()
    {
        addAction(QStringLiteral("deselectAll:"), [this](const Sender&) { ++count; });
    }
    int count = 0;
};

// An editor window's canvas in its scroll view, with the recording delegate, a command router
// and a responder that takes "deselectAll:" as the canvas controller would.
class CanvasWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentEvent::install();
        CurrentEvent::setCurrent(std::nullopt);
        Sound::setMuted(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scrollView = new ScrollView;
        scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(scrollView);
        window.resize(700, 600);
        canvas = new GraphView();
        canvas->setFrame(QRectF(-1000, -1000, 3000, 3000));
        canvas->setBounds(QRectF(-1000, -1000, 3000, 3000));
        scrollView->setDocumentView(canvas);
        canvas->awakeFromNib();
        canvas->setDelegate(&delegate);
        new WindowCommandRouter(&window);
        ResponderRegistry::addResponder(&window, &deselectAll);
        window.show();
        QApplication::setActiveWindow(&window);
        scrollView->setBoundsOrigin(QPointF(-150, -200));
        canvas->setFocus();
        RunLoop::drain();
    }

    // Canvas points to the canvas widget's pixels, as the user clicks them.
    QPoint at(QPointF canvasPoint) const { return scrollView->viewportPointFromDocument(canvasPoint).toPoint(); }

    QWidget window;
    ScrollView* scrollView = nullptr;
    GraphView* canvas = nullptr;
    RecordingGraphViewDelegate delegate;
    DeselectAllResponder deselectAll;
};

}

namespace kiteline::testing {

// A canvas window showing a small map: root 1 with children 2 (with child 4) and 3, and a second
// root 9, in a horizontal tree.
class CanvasMapFixture : public CanvasWindowFixture
{
protected:
    void SetUp() override
    {
        CanvasWindowFixture::SetUp();
        canvas->setGraph(mapOf({ { 1, {}, { 0, 0 }, { 80, 30 } }, { 2, 1, { 200, -60 }, { 80, 30 } },
            { 3, 1, { 200, 60 }, { 80, 30 } }, { 4, 2, { 400, -60 }, { 80, 30 } },
            { 9, {}, { 0, 300 }, { 80, 30 } } }));
    }

    std::shared_ptr<NodeLayer> layerOf(NodeID uid) const { return canvas->nodeLayerUIDCache().value(uid); }
    QPointF centerOf(NodeID uid) const { return canvas->graph().node(uid)->center; }

    void select(const QList<NodeID>& uids)
    {
        canvas->setSelectedNodeUIDs(uids);
        canvas->updateSelectionIndicators(canvas->graph().nodes(uids));
    }

    // Mouse events as the window system sends them, all with global positions of one mapping.
    void send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local = at(point);
        QMouseEvent event(type, local, canvas->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void press(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
        m_buttons = Qt::LeftButton;
    }
    void dragTo(QPointF point) { send(QEvent::MouseMove, point, Qt::NoButton, m_buttons); }
    void release(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
        m_buttons = Qt::NoButton;
    }
    void doubleClick(QPointF point)
    {
        press(point);
        release(point);
        send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
        release(point);
    }
    Qt::MouseButtons m_buttons = Qt::NoButton;
    // Moves in steps, as a hand does: every step is one drag event.
    void dragAlong(QPointF from, QPointF to, int steps = 4)
    {
        for (int i = 1; i <= steps; ++i)
            dragTo(from + (to - from) * (double(i) / steps));
    }
};

}
