// test-label: controller
// test-widgets
// test-lock: clipboard
#include "CommandTestSupport.h"
#include "KLDocument/ClipboardTestSupport.h"
#include "KLDocument/PasteboardTypes.h"

namespace kiteline::testing {
namespace {

// Made on use: the colour space names are not there yet while globals are made.
Color oddColor() { return Color::sRGB(0.8, 0.1, 0.2); }

// A second document window beside the fixture's, holding one root of its own.
struct SecondWindow {
    SecondWindow()
    {
        // The root is made in a committed session and the undo stack is then cleared, so a label a
        // test later reads from this window's undo stack comes from a command it sent here.
        document.beginEditingSession(QStringLiteral("Build"));
        document.createRootNode(QStringLiteral("Second"), QPointF(0, 0), false);
        document.commitEditingSession();
        document.undoManager()->clear();
        controller.setDocument(&document);
        router = new WindowCommandRouter(&window);
        // The callback captures this and builds the list when it is called, so the struct must
        // stay at its address for as long as the router may ask for its tail.
        router->setTail([this] { return QList<Responder*> { &controller }; });
        window.setCentralWidget(controller.view());
        window.resize(800, 600);
        window.show();
        RunLoop::drain();
    }

    // Goes through the router with a menu item as sender, as a menu choice would, rather than
    // calling the controller. The drain lets queued work finish, so results can be read on the
    // next line.
    void send(const QString& selector)
    {
        router->sendAction(selector, Sender { .kind = Sender::Kind::menuItem });
        RunLoop::drain();
    }
    // Returns copies in the order of nodeBin(). Several nodes may share a title once something has
    // been pasted, and the tests take last() as the newest, so they lean on pasted nodes coming
    // after older ones.
    QList<Node> titled(const QString& title) const
    {
        QList<Node> found;
        for (const Node& node : document.project().graph.nodeBin())
            if (node.title == title)
                found.append(node);
        return found;
    }

    // The order of these members matters: they are destroyed from the last up, so the window goes
    // first with the central widget it owns, then the controller, and last the document whose
    // address the controller was given.
    KLDocument document;
    MindMapGraphViewController controller;
    QMainWindow window;
    WindowCommandRouter* router = nullptr;
};

class ClipboardCommandTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The clipboard is shared by the whole system, so what an earlier test or another program
        // left on it has to go before a test can count on its contents.
        putOnClipboard({});
        // A's tree wears a colour and shape no theme gives it, so a paste shows whose style it took.
        document.beginEditingSession(QStringLiteral("Odd"));
        QList<Node> odd;
        // Each node is a copy. The new colour and shape reach the document only through
        // updateNodes below, which is why the changed copies are gathered in a list.
        for (Node node : graph().subtree(a)) {
            node.style.textColor = oddColor();
            node.shape = NodeShape::cloud;
            odd.append(node);
        }
        document.updateNodes(odd, ProjectUpdateOperation::nodeSetStyle, false);
        document.commitEditingSession();
        // Drops the restyling step, so tests can expect an undo count of 0 until their own command
        // adds one.
        undo().clear();
        RunLoop::drain();
        // The member still held A as it was before the restyling. Without reading it again,
        // a.style would be the wrong expectation for a pasted node style.
        a = stored(a);
    }

    QList<Node> titled(const QString& title) const
    {
        QList<Node> found;
        for (const Node& node : graph().nodeBin())
            if (node.title == title)
                found.append(node);
        return found;
    }

    // Moves the pointer over the canvas as the window system reports it.
    void movePointer(QPointF canvasPoint)
    {
        const QPointF local = scrollView()->viewportPointFromDocument(canvasPoint);
        // A move with no button pressed or held is a hover and not a drag.
        QMouseEvent event(QEvent::MouseMove, local, canvas()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
};

TEST_F(ClipboardCommandTest, NodesCopiedHereKeepTheirStyleAndTakeTheOtherDocumentsStyleThere)
{
    // Only A is selected, yet A1 turns up in the other window below: copying a node takes its
    // subtree along.
    select({ a });
    send(QStringLiteral("copy:"));
    EXPECT_TRUE(clipboardFormats().contains(nodesPasteboardType));
    EXPECT_EQ(undo().count(), 0);

    SecondWindow second;
    second.send(QStringLiteral("paste:"));
    ASSERT_EQ(second.titled(QStringLiteral("A")).size(), 1);
    const Node adopted = second.titled(QStringLiteral("A")).first();
    EXPECT_NE(adopted.style.textColor, oddColor());
    // A arrives in the second document as a root, so the style expected is that document's root
    // level style. Comparing the whole style shows that nothing of the old one is left, not just
    // the colour.
    EXPECT_EQ(adopted.style, second.document.project().levelStyle(NodeType::root));
    EXPECT_EQ(second.titled(QStringLiteral("A1")).size(), 1);
    EXPECT_EQ(second.document.undoManager()->undoText(), QStringLiteral("Paste"));

    // The clipboard still holds the one copy made above. Here the colour comes along with the
    // node, where paste: took on the document's style. The earlier paste stays, hence two nodes
    // titled A.
    second.send(QStringLiteral("pasteAsPlainText:"));
    ASSERT_EQ(second.titled(QStringLiteral("A")).size(), 2);
    EXPECT_EQ(second.titled(QStringLiteral("A")).last().style.textColor, oddColor());
    EXPECT_EQ(second.document.undoManager()->undoText(), QStringLiteral("Paste and Match Style"));

    // Back in the window the nodes came from, plain paste: keeps both colour and shape, so the
    // change of style above depends on the target being another document.
    send(QStringLiteral("paste:"));
    ASSERT_EQ(titled(QStringLiteral("A")).size(), 2);
    EXPECT_EQ(titled(QStringLiteral("A")).last().style.textColor, oddColor());
    EXPECT_EQ(titled(QStringLiteral("A")).last().shape, NodeShape::cloud);
}

TEST_F(ClipboardCommandTest, CutNodesLeaveTheirIdsSelectedAndPasteIntoAnotherDocument)
{
    select({ a });
    // Drops what select() caused, so the list checked below holds the messages of the cut alone.
    listener.messages.clear();
    send(QStringLiteral("cut:"));
    EXPECT_FALSE(contains(a));
    EXPECT_FALSE(contains(a1));
    // The selection still holds A's id though its node has left the map, which the helper shows as
    // "(gone)". The canvas has no such node and so reports nothing selected.
    EXPECT_EQ(selectionTitles(), QStringList { "A (gone)" });
    EXPECT_TRUE(canvasIDs().isEmpty());
    EXPECT_EQ(undo().undoText(), QStringLiteral("Cut Nodes"));
    // Cutting announces just the session's start and end. The delete: command also reports its
    // selection changes and the deleted nodes.
    EXPECT_EQ(listener.drained(), QStringList({ "beginEditingSession", "commitEditingSession" }));

    SecondWindow second;
    second.send(QStringLiteral("paste:"));
    EXPECT_EQ(second.titled(QStringLiteral("A")).size(), 1);
    EXPECT_EQ(second.titled(QStringLiteral("A2")).size(), 1);

    // Each document has its own undo stack, so this takes back the cut here and leaves the paste
    // in the second window alone.
    undo().undo();
    RunLoop::drain();
    EXPECT_TRUE(contains(a1));
}

TEST_F(ClipboardCommandTest, APasteLandsAtThePointerWhenItWasLastSeenInView)
{
    // A small window, so the view can be scrolled away from the pointer.
    window->resize(300, 250);
    select({ b });
    send(QStringLiteral("copy:"));
    // Off the middle by (40, 30), so a paste at the pointer cannot be mistaken for the fallback,
    // which is the middle of the view.
    const QPointF pointer = scrollView()->documentVisibleRect().center() + QPointF(40, 30);
    movePointer(pointer);
    // Makes sure the event reached the canvas, as the paste reads its place from what the canvas
    // last saw.
    ASSERT_EQ(canvas()->mouseMoveLocation(), pointer);
    select({});
    send(QStringLiteral("paste:"));
    ASSERT_EQ(titled(QStringLiteral("B")).size(), 2);
    EXPECT_EQ(titled(QStringLiteral("B")).last().center, pointer);

    // Scrolled away from it, the middle of what is shown.
    scrollView()->scrollPoint(canvas()->bounds().bottomRight());
    // Read before the paste, so the expected centre belongs to the view as the command found it.
    // The assertion below then makes sure that the last pointer position is really out of view.
    const QRectF visible = canvas()->visibleRect();
    ASSERT_FALSE(visible.contains(pointer));
    send(QStringLiteral("paste:"));
    ASSERT_EQ(titled(QStringLiteral("B")).size(), 3);
    EXPECT_EQ(titled(QStringLiteral("B")).last().center, visible.center());
}

TEST_F(ClipboardCommandTest, FailuresBeepAndLogUnderTheCommandsName)
{
    struct Case {
        const char* selector;
        QList<QPair<QString, QByteArray>> clipboard;
        bool selectSomething;
        const char* logged; // empty: nothing logged
        bool beeps;
    };
    // Copy and cut fail for want of a selection, the pastes for want of readable contents. The two
    // style commands log nothing: pasteNodeStyle: beeps when there is no style to paste, and
    // copyNodeStyle: with nothing selected is silent.
    const Case cases[] = {
        { "copy:", {}, false, "copy(_:) - copy failed", true },
        { "cut:", {}, false, "cut(_:) - cut failed", true },
        { "paste:", {}, false, "paste(_:) - can't paste from pboard", true },
        { "pasteAsPlainText:", {}, false, "pasteAsPlainText(_:) - can't paste and match style from pboard", true },
        // A node list that does not read: the paste produces nothing.
        { "paste:", { { nodesPasteboardType, "not a list" } }, false, "paste(_:) - paste failed", true },
        { "pasteAsPlainText:", { { nodesPasteboardType, "not a list" } }, false, "pasteAsPlainText(_:) - paste failed",
            true },
        { "pasteNodeStyle:", {}, true, "", true },
        { "copyNodeStyle:", {}, false, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        // Set again for each case, even when empty. Otherwise the unreadable node list would still
        // be there when pasteNodeStyle: runs.
        putOnClipboard(c.clipboard);
        select(c.selectSomething ? QList<Node> { b } : QList<Node> {});
        // The counter runs on through all cases, so each one compares with the count just before
        // its command: one more for a failure that beeps, the same number otherwise.
        const int beeps = Sound::beepCount();
        const QString output = captured([&] { send(QString::fromLatin1(c.selector)); });
        // An empty string stands for no log line. In that case the output must not hold " - ", the
        // separator found in each message expected above.
        if (*c.logged)
            EXPECT_TRUE(output.contains(QString::fromLatin1(c.logged))) << output.toStdString();
        else
            EXPECT_FALSE(output.contains(QLatin1String(" - "))) << output.toStdString();
        EXPECT_EQ(Sound::beepCount(), beeps + (c.beeps ? 1 : 0));
        // A failed command leaves no undo step, no open session and the same seven nodes. Nothing
        // is reset between cases, so a leftover would show in the following ones too.
        EXPECT_EQ(undo().count(), 0);
        EXPECT_FALSE(document.isInEditingSession());
        EXPECT_EQ(graph().nodeBin().size(), 7);
    }
}

TEST_F(ClipboardCommandTest, APastedNodeStyleKeepsEachNodesFontAndSize)
{
    select({ a });
    send(QStringLiteral("copyNodeStyle:"));
    EXPECT_EQ(clipboardFormats().size(), 2);
    // B gets a font of its own, set apart from A's, so the test can tell a kept font from a pasted
    // one.
    const Font ownFont = Font::named(QStringLiteral("Nimbus Sans"), 31);
    document.beginEditingSession(QStringLiteral("Font"));
    Node withFont = stored(b);
    withFont.style.font = ownFont;
    document.updateNodes({ withFont }, ProjectUpdateOperation::nodeSetStyle, false);
    document.commitEditingSession();
    undo().clear();
    RunLoop::drain();
    // Read after the font change has settled, so a difference found later would come from the
    // paste.
    const QSizeF size = stored(b).size;

    select({ b, c });
    send(QStringLiteral("pasteNodeStyle:"));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Paste Node Style"));
    for (const Node& node : { stored(b), stored(c) }) {
        EXPECT_EQ(node.shape, NodeShape::cloud);
        EXPECT_EQ(node.style.textColor, oddColor());
        // What is expected is A's whole style with just the font exchanged: B keeps the font set
        // above, C the one it had from the fixture. The shape belongs to the node and not to its
        // style, so it is checked separately.
        NodeStyle expected = a.style;
        expected.font = node.uid == b.uid ? ownFont : c.style.font;
        EXPECT_EQ(node.style, expected) << node.title.toStdString();
    }
    EXPECT_EQ(stored(b).size, size);

    // With nothing selected the step is still made, and changes nothing.
    select({});
    // A copy of the whole project, to compare each node with after the command.
    const KLProject before = document.project();
    send(QStringLiteral("pasteNodeStyle:"));
    // One step from the paste onto B and C and one from this empty paste, as the stack was cleared
    // before both.
    EXPECT_EQ(undo().count(), 2);
    for (const Node& node : graph().nodeBin())
        EXPECT_FALSE(node.contentDiffers(*before.graph.node(node.uid)));
}

}
}
