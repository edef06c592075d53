// test-label: app
// test-widgets
#include "Platform/Widgets/Alert.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace kiteline;

namespace {

// Presses the button at `position` once the sheet is up and waiting.
void pressLater(Alert& alert, int position, bool* shownAsSheet = nullptr)
{
    // A zero timer fires only once an event loop runs, so the click lands inside the wait that the
    // caller starts right after this call. With the alert as context object, the timer is dropped
    // if the alert is destroyed first. `shownAsSheet` is captured as a pointer, so the flag has to
    // outlive the wait.
    QTimer::singleShot(0, &alert, [&alert, position, shownAsSheet] {
        if (shownAsSheet)
            *shownAsSheet = alert.window() && alert.window()->isVisible()
                && alert.window()->windowModality() == Qt::WindowModal;
        // The click ends the wait and hides the window, so the sheet state has to be sampled
        // before it.
        alert.buttons().at(position)->click();
    });
}

}

TEST(AlertSynchronousSheet, AnswersByTheOrderButtonsWereAddedIn)
{
    QMainWindow window;
    window.show();
    struct Case {
        QStringList titles;
        int pressed;
        int expected;
    };
    // Answers count up from 1000 in the order of adding: "Stop" is at position 3 of its list, so
    // it answers 1000 + 3 = 1003.
    const Case cases[] = {
        { { "Save", "Cancel" }, 0, 1000 },
        { { "Save", "Cancel" }, 1, 1001 },
        { { "Replace", "Keep Both", "Cancel", "Stop" }, 3, 1003 },
        // "Cancel" added first keeps its place, whatever role the dialog gives it.
        { { "Cancel", "Delete", "Keep" }, 0, 1000 },
        { { "Cancel", "Delete", "Keep" }, 2, 1002 },
    };
    for (const Case& c : cases) {
        Alert alert;
        alert.setMessageText(QStringLiteral("The file changed on disk."));
        for (const QString& title : c.titles)
            alert.addButton(title);
        bool shownAsSheet = false;
        pressLater(alert, c.pressed, &shownAsSheet);
        EXPECT_EQ(alert.runModalSheetForWindow(&window), c.expected) << c.titles.join(u',').toStdString();
        EXPECT_TRUE(shownAsSheet);
        // After an ordinary answer the window still exists and is merely hidden, unlike the case
        // below where it is destroyed along with its parent.
        EXPECT_FALSE(alert.window()->isVisible());
    }
}

TEST(AlertSynchronousSheet, AnAlertWithoutButtonsAnswersItsOkButton)
{
    QMainWindow window;
    window.show();
    Alert alert;
    QTimer::singleShot(0, &alert, [&alert] {
        // No button was added by the test, so the one found here was supplied by the alert itself
        // before the loop began to run. The size check guards the `at(0)` calls below it.
        ASSERT_EQ(alert.buttons().size(), 1);
        EXPECT_EQ(alert.buttons().at(0)->text(), QStringLiteral("OK"));
        alert.buttons().at(0)->click();
    });
    EXPECT_EQ(alert.runModalSheetForWindow(&window), 1000);
}

TEST(AlertSynchronousSheet, ClosingTheWindowUnderTheSheetEndsTheWait)
{
    // Allocated on the heap because it is deleted in the middle of the wait; the test must not
    // touch it after the run returns.
    auto* window = new QMainWindow;
    window->show();
    Alert alert;
    alert.addButton(QStringLiteral("OK"));
    QTimer::singleShot(0, window, [window] { delete window; });
    EXPECT_EQ(alert.runModalSheetForWindow(window), Alert::abortResponse);
    EXPECT_EQ(alert.window(), nullptr);
}

TEST(AlertSynchronousSheet, DeferredStepsRunWhileTheQuestionIsAsked)
{
    QMainWindow window;
    window.show();
    Alert alert;
    alert.addButton(QStringLiteral("OK"));
    bool ranDuringTheWait = false;
    // The test spins no event loop of its own, so the flag can turn true only if the wait handles
    // timers other than those of the alert.
    QTimer::singleShot(0, &window, [&] { ranDuringTheWait = true; });
    pressLater(alert, 0);
    EXPECT_EQ(alert.runModalSheet(), 1000);
    EXPECT_TRUE(ranDuringTheWait);
}
