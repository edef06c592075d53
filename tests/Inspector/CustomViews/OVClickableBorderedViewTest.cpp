// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVClickableBorderedView.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Sends mouse events to a clickable view and records who receives its action. The fixture builds a
// window with a text field, the view and a command router, and registers a recorder for the
// window; a test then sets an action, with or without a target, and clicks. A living target gets
// the action itself, otherwise it goes to the window's chain, and the recorders' sender lists show
// which way it went.
class Recorder : public Responder
{
public:
    explicit Recorder(const QString& selector)
    {
        addAction(selector, [this](const Sender& sender) { senders.append(sender); });
    }
    QList<Sender> senders;
};

// Sends a press and a release at the view's centre. sendEvent() delivers before it returns, so a
// test can check the recorders straight after. The release carries no held buttons, because the
// button is already up by then.
void click(QWidget& view)
{
    const QPointF centre(view.width() / 2.0, view.height() / 2.0);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, centre, view.mapToGlobal(centre), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
}

class OVClickableBorderedViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        view = new OVClickableBorderedView;
        view->setMinimumSize(40, 20);
        layout->addWidget(field);
        layout->addWidget(view);
        router = new WindowCommandRouter(&window);
        ResponderRegistry::addResponder(&window, &chainResponder);
        window.show();
        field->setFocus();
    }

    QWidget window;
    QLineEdit* field = nullptr;
    OVClickableBorderedView* view = nullptr;
    WindowCommandRouter* router = nullptr;
    Recorder chainResponder { QStringLiteral("showNoteView:") };
};

}

TEST_F(OVClickableBorderedViewTest, WithoutATargetTheActionTravelsTheWindowsChain)
{
    view->setProperty("action", QStringLiteral("showNoteView:"));
    click(*view);
    ASSERT_EQ(chainResponder.senders.size(), 1);
    EXPECT_EQ(chainResponder.senders.at(0).kind, Sender::Kind::view);
    EXPECT_EQ(chainResponder.senders.at(0).object, view);
}

TEST_F(OVClickableBorderedViewTest, ATargetGetsTheActionItself)
{
    QObject controller;
    Recorder targetResponder(QStringLiteral("showNoteView:"));
    ResponderRegistry::addResponder(&controller, &targetResponder);
    view->setTarget(&controller);
    view->setAction(QStringLiteral("showNoteView:"));
    click(*view);
    EXPECT_EQ(targetResponder.senders.size(), 1);
    EXPECT_TRUE(chainResponder.senders.isEmpty());
}

TEST_F(OVClickableBorderedViewTest, ATargetThatIsGoneLeavesTheChainToAnswer)
{
    auto* controller = new QObject;
    view->setTarget(controller);
    view->setAction(QStringLiteral("showNoteView:"));
    // The target dies between being set and the click, so the view has to notice that the object
    // is gone.
    delete controller;
    click(*view);
    EXPECT_EQ(chainResponder.senders.size(), 1);
}

TEST_F(OVClickableBorderedViewTest, WithoutAnActionAClickDoesNothing)
{
    click(*view);
    // The second click has an action, but one that the recorder was not set up for.
    view->setAction(QStringLiteral("noOneAnswersThis:"));
    click(*view);
    EXPECT_TRUE(chainResponder.senders.isEmpty());
}
