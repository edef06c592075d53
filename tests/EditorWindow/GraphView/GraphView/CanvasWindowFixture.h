#pragma once

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/ScrollView.h"
#include "Platform/Widgets/Sound.h"
#include "Platform/Widgets/WindowCommandRouter.h"
#include "RecordingGraphViewDelegate.h"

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
        window.resize(400, 300);
        canvas = new GraphView();
        canvas->setFrame(QRectF(-1000, -1000, 3000, 3000));
        canvas->setBounds(QRectF(-1000, -1000, 3000, 3000));
        scrollView->setDocumentView(canvas);
        canvas->awakeFromNib();
        canvas->setDelegate(&delegate);
        new WindowCommandRouter(&window);
        ResponderRegistry::addResponder(&window, &deselectAll);
        window.show();
        scrollView->setBoundsOrigin(QPointF(-100, -100));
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
