// test-widgets
#include "App/DocumentResponder.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/UndoStack.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

class Item : public UserInterfaceItem
{
public:
    explicit Item(QString selector)
        : m_selector(std::move(selector))
    {
    }
    Kind itemKind() const override { return Kind::menuItem; }
    QString selector() const override { return m_selector; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    bool isHidden() const override { return false; }
    void setHidden(bool) override { }
    State state() const override { return State::off; }
    void setState(State) override { }

private:
    QString m_selector;
    // The redo item starts with this title as well, so reading "Redo New Child Node & Title" later
    // shows that validation replaces the whole title.
    QString m_title = QStringLiteral("Undo");
};

TEST(DocumentResponderTest, UndoAndRedoReadTheStepTheyWouldTakeAndWaitForAnOpenSession)
{
    KLDocument document;
    auto* controller = new WindowController;
    document.addWindowController(controller);
    QWidget window;
    DocumentResponder responder(controller, &window);
    Item undo(QStringLiteral("undo:"));
    Item redo(QStringLiteral("redo:"));

    EXPECT_FALSE(responder.validateMenuItem(undo));
    EXPECT_EQ(undo.title(), QStringLiteral("Undo"));

    int swaps = 0;
    // The block only counts its runs. The ampersand in the name must reach the title as it is,
    // neither doubled nor dropped.
    document.undoManager()->pushAction(QStringLiteral("New Child Node & Title"), [&swaps](const QString&) { ++swaps; });
    EXPECT_TRUE(responder.validateMenuItem(undo));
    EXPECT_EQ(undo.title(), QStringLiteral("Undo New Child Node & Title"));
    EXPECT_FALSE(responder.validateMenuItem(redo));

    // The step is still on the stack; the open session alone makes validation refuse it, and
    // closing the session lifts that.
    document.setIsInEditingSession(true);
    EXPECT_FALSE(responder.validateMenuItem(undo));
    document.setIsInEditingSession(false);

    // Undoing runs the block once and moves the only step over to redo, so the two items swap
    // their answers.
    responder.perform(QStringLiteral("undo:"), Sender::none());
    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(responder.validateMenuItem(redo));
    EXPECT_EQ(redo.title(), QStringLiteral("Redo New Child Node & Title"));
    EXPECT_FALSE(responder.validateMenuItem(undo));
}

}
