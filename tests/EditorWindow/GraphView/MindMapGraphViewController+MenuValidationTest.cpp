// test-label: controller
// test-widgets
// test-lock: clipboard
#include "CommandTestSupport.h"
#include "KLDocument/ClipboardTestSupport.h"
#include "KLDocument/PasteboardTypes.h"
#include "Platform/Values/FontManager.h"
#include "Platform/Widgets/ValidatedAction.h"

namespace kiteline::testing {
namespace {

using State = UserInterfaceItem::State;

// The menu items of the window's menu bar as the user meets them: validated through the window's
// router, which finds the controller behind the canvas.
class MenuValidationTest : public CommandFixture
{
protected:
    // Empties the clipboard after the base set-up, because content left by an earlier test or
    // another program would enable the paste items.
    void SetUp() override
    {
        CommandFixture::SetUp();
        putOnClipboard({});
    }

    // Finds the first action with this selector at any depth of the menu bar. A missing item fails
    // the test but still returns a usable object, so the caller's remaining checks run; it is
    // static because a reference to it leaves the function.
    ValidatedAction& item(const QString& selector) const
    {
        for (ValidatedAction* action : window->menuBar()->findChildren<ValidatedAction*>())
            if (action->selector() == selector)
                return *action;
        ADD_FAILURE() << "no menu item for " << selector.toStdString();
        static ValidatedAction none(QString(), QString(), nullptr);
        return none;
    }
    // Validation does more than answer: it also updates the item's title, check state and hidden
    // flag. Tests that read one of those straight from item() depend on an earlier validation.
    bool enabled(const QString& selector) { return item(selector).validate(); }
    // Validates first, since the title would otherwise be the one left by the previous selection.
    QString title(const QString& selector)
    {
        item(selector).validate();
        return item(selector).title();
    }
};

TEST_F(MenuValidationTest, ItemsFollowTheSelectionTheyRead)
{
    // Selections: none, the root, a node with children, a leaf, two nodes, a node and a removed id.
    struct Row {
        // The flags are in the order of the selections list below, one column for each of its six
        // entries.
        const char* selector;
        std::array<bool, 6> enabled;
    };
    // The differences between rows show what an item needs. Detaching is off for the root, which
    // has no parent. Items such as newChildNode: need exactly one node that exists: two nodes
    // disable them, but a node plus an unknown id counts as one. The paste items stay off because
    // the clipboard is empty and no style has been copied.
    const Row rows[] = {
        { "newChildNode:", { false, true, true, true, false, true } },
        { "deselectAll:", { false, true, true, true, true, true } },
        { "selecNodeTree:", { false, true, true, true, true, true } },
        { "newSiblingNode:", { true, true, true, true, true, true } },
        { "autoLayoutSelectedNode:", { false, true, true, true, true, true } },
        { "autolayoutPartialTree:", { false, true, true, true, true, true } },
        { "toggleDebugDrawing:", { true, true, true, true, true, true } },
        { "newParentNode:", { false, true, true, true, false, true } },
        { "detachNodeFromParent:", { false, false, true, true, false, true } },
        { "toggleNodeFocus:", { false, true, true, true, true, true } },
        { "editSelectedNode:", { false, true, true, true, false, true } },
        { "resetNodeStyle:", { false, true, true, true, true, true } },
        { "resetNodeSize:", { false, true, true, true, true, true } },
        { "resetNodeColors:", { false, true, true, true, true, true } },
        { "resetNodeStyleAndSize:", { false, true, true, true, true, true } },
        { "toggleNodeBold:", { false, true, true, true, true, true } },
        { "toggleNodeItalic:", { false, true, true, true, true, true } },
        { "toggleNodeUnderline:", { false, true, true, true, true, true } },
        { "copy:", { false, true, true, true, true, true } },
        { "cut:", { false, true, true, true, true, true } },
        { "paste:", { false, false, false, false, false, false } },
        { "pasteAsPlainText:", { false, false, false, false, false, false } },
        { "copyNodeStyle:", { false, true, true, true, false, true } },
        { "pasteNodeStyle:", { false, false, false, false, false, false } },
        { "delete:", { false, true, true, true, true, true } },
        { "deleteSingle:", { false, true, true, true, true, true } },
        { "duplicateNodeTree:", { false, true, true, true, true, true } },
        { "duplicateSingleNode:", { false, true, true, true, true, true } },
        { "balanceSelectedNode:", { false, true, true, true, true, true } },
        // Answered by the controller but not among its rules.
        { "zoomIn:", { true, true, true, true, true, true } },
        { "centerSelectedNode:", { true, true, true, true, true, true } },
    };
    // The id 999'999 belongs to no node and stands for one removed while selected.
    const QList<QList<NodeID>> selections
        = { {}, { root.uid }, { a.uid }, { a1.uid }, { a.uid, b.uid }, { a.uid, 999'999 } };
    // The title says "Sibling" only when one existing node is selected. Two nodes fall back to the
    // root title, while a node with an unknown id does not.
    const QStringList siblingTitles = { "New Root Node", "New Sibling Node", "New Sibling Node", "New Sibling Node",
        "New Root Node", "New Sibling Node" };
    // This title names the root of the tree the selection lies in, so it reads the same for the
    // root, a branch and a leaf.
    const QStringList treeTitles = { "Auto Layout", "Layout \"Root\" and Children", "Layout \"Root\" and Children",
        "Layout \"Root\" and Children", "Layout \"Root\" and Children", "Layout \"Root\" and Children" };
    // A leaf has no subtree to lay out, so a1 yields the name of its parent A. With a and b
    // selected, the first one gives the name.
    const QStringList partialTitles = { "Auto Layout", "Layout \"Root\" and Children",
        "Layout only \"A\" and Children", "Layout only \"A\" and Children", "Layout only \"A\" and Children",
        "Layout only \"A\" and Children" };
    for (int s = 0; s < selections.size(); ++s) {
        SCOPED_TRACE(s);
        editProjectSelection(selections[s]);
        for (const Row& row : rows)
            EXPECT_EQ(enabled(QString::fromLatin1(row.selector)), row.enabled[s]) << row.selector;
        EXPECT_EQ(title(QStringLiteral("newSiblingNode:")), siblingTitles[s]);
        EXPECT_EQ(title(QStringLiteral("autoLayoutSelectedNode:")), treeTitles[s]);
        EXPECT_EQ(title(QStringLiteral("autolayoutPartialTree:")), partialTitles[s]);
        EXPECT_EQ(title(QStringLiteral("toggleNodeFocus:")), QStringLiteral("Focus on Node"));
        // The whole-tree item hides for a root, which the partial-tree item names alike.
        if (s > 0) {
            // Only index 1 selects the root itself. The empty selection is left out because
            // validating with it keeps the hidden flag as it was, which the next test pins down.
            EXPECT_EQ(item(QStringLiteral("autoLayoutSelectedNode:")).isHidden(), s == 1);
        }
    }
}

TEST_F(MenuValidationTest, TheWholeTreeItemStaysHiddenWhenTheSelectionEmpties)
{
    editProjectSelection({ root.uid });
    // Called for its effect on the hidden flag; the answer is not needed.
    enabled(QStringLiteral("autoLayoutSelectedNode:"));
    ASSERT_TRUE(item(QStringLiteral("autoLayoutSelectedNode:")).isHidden());
    // Emptying the selection disables the item but doesn't bring it back into view, so the flag
    // set for the root survives this validation.
    editProjectSelection({});
    EXPECT_FALSE(enabled(QStringLiteral("autoLayoutSelectedNode:")));
    EXPECT_TRUE(item(QStringLiteral("autoLayoutSelectedNode:")).isHidden());
}

// Selecting a1 makes one item name the root and the other name the parent a, so a title with an
// ampersand and a missing title are checked with one selection.
TEST_F(MenuValidationTest, TitlesKeepTheirTextAsItIs)
{
    document.beginEditingSession(QStringLiteral("Rename"));
    Node renamed = stored(root);
    renamed.title = QStringLiteral("R&D");
    document.updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateTitle, false);
    Node untitled = stored(a);
    untitled.title = QString();
    document.updateNodes({ untitled }, ProjectUpdateOperation::nodeUpdateTitle, false);
    document.commitEditingSession();
    editProjectSelection({ a1.uid });
    EXPECT_EQ(title(QStringLiteral("autoLayoutSelectedNode:")), QStringLiteral("Layout \"R&D\" and Children"));
    // Qt takes a single ampersand in an action's text as the mark of a mnemonic, so text() must
    // double it for the menu to show "R&D". The title() accessor returns the plain form.
    EXPECT_EQ(item(QStringLiteral("autoLayoutSelectedNode:")).text(), QStringLiteral("Layout \"R&&D\" and Children"));
    EXPECT_EQ(title(QStringLiteral("autolayoutPartialTree:")), QStringLiteral("Layout only \"\" and Children"));
}

TEST_F(MenuValidationTest, AnOpenEditingSessionDisablesEveryItemAndKeepsItsTitle)
{
    editProjectSelection({ b.uid });
    // Text on the clipboard makes the paste item available beforehand. The assertions that follow
    // confirm this, so its being disabled later can only come from the open session.
    putOnClipboard({ { QStringLiteral("text/plain"), "pasted" } });
    ASSERT_TRUE(enabled(QStringLiteral("paste:")));
    ASSERT_EQ(title(QStringLiteral("newSiblingNode:")), QStringLiteral("New Sibling Node"));
    // A new node's title being typed.
    send(QStringLiteral("newChildNode:"));
    ASSERT_TRUE(document.isInEditingSession());
    // An empty selection would normally turn the sibling item into "New Root Node". The old title
    // at the end of the test therefore shows that validation during a session leaves titles alone.
    editProjectSelection({});
    for (ValidatedAction* action : window->menuBar()->findChildren<ValidatedAction*>()) {
        // Items that the router sends elsewhere are skipped, since the controller's open session
        // does not govern them here.
        if (router->targetForAction(action->selector()) == controller.get()) {
            EXPECT_FALSE(action->validate()) << action->selector().toStdString();
        }
    }
    EXPECT_EQ(item(QStringLiteral("newSiblingNode:")).title(), QStringLiteral("New Sibling Node"));
}

TEST_F(MenuValidationTest, ThePasteItemsFollowWhatTheClipboardHolds)
{
    // The second flag belongs to pasteAsPlainText:, which despite its selector is enabled for
    // copied nodes and not for plain text.
    struct Case {
        const char* name;
        std::function<void()> fill;
        bool paste;
        bool pasteAndMatchStyle;
    };
    const Case cases[] = {
        { "nothing", [] { putOnClipboard({}); }, false, false },
        { "plain text", [] { putOnClipboard({ { QStringLiteral("text/plain"), "text" } }); }, true, false },
        { "rich text", [] { putOnClipboard({ { QStringLiteral("text/rtf"), "{\\rtf1 text}" } }); }, true, false },
        { "OPML", [] { putOnClipboard({ { QStringLiteral("org.opml.opml"), "<opml/>" } }); }, true, false },
        { "copied nodes", [this] { send(QStringLiteral("copy:")); }, true, true },
    };
    // Must come before the loop: the last case fills the clipboard by sending copy:, which needs a
    // selected node.
    editProjectSelection({ b.uid });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        EXPECT_EQ(enabled(QStringLiteral("paste:")), c.paste);
        EXPECT_EQ(enabled(QStringLiteral("pasteAsPlainText:")), c.pasteAndMatchStyle);
    }
    // A node style needs a selection to go onto.
    send(QStringLiteral("copyNodeStyle:"));
    EXPECT_TRUE(enabled(QStringLiteral("pasteNodeStyle:")));
    // The copied style is still there, so only the missing selection can disable the item now.
    editProjectSelection({});
    EXPECT_FALSE(enabled(QStringLiteral("pasteNodeStyle:")));
}

TEST_F(MenuValidationTest, FocusModeRetitlesItsItemAndKeepsItUsable)
{
    editProjectSelection({ a.uid });
    send(QStringLiteral("toggleNodeFocus:"));
    // Removing the selection shows that the item stays usable in focus mode for another reason,
    // namely that it is the way out of that mode.
    editProjectSelection({});
    EXPECT_TRUE(enabled(QStringLiteral("toggleNodeFocus:")));
    EXPECT_EQ(item(QStringLiteral("toggleNodeFocus:")).title(), QStringLiteral("Unfocus Node"));
    send(QStringLiteral("toggleNodeFocus:"));
    // Outside focus mode the item depends on the selection again, and that is still empty.
    EXPECT_FALSE(enabled(QStringLiteral("toggleNodeFocus:")));
    EXPECT_EQ(item(QStringLiteral("toggleNodeFocus:")).title(), QStringLiteral("Focus on Node"));
}

TEST_F(MenuValidationTest, TextStyleItemsShowWhetherAllSomeOrNoneOfTheSelectionHaveTheStyle)
{
    const Font plain = Font::named(QStringLiteral("DejaVuSans-Book"), 20);
    const Font bold = Font::named(QStringLiteral("DejaVuSans-Bold"), 20);
    const Font italic = Font::named(QStringLiteral("DejaVuSans-Oblique"), 20);
    // Checks that the named fonts resolved to faces with the expected traits. If a font were
    // missing and another took its place, the states in the table below would mean nothing.
    ASSERT_TRUE(FontManager::traitsOfFont(bold) & FontManager::boldTrait);
    ASSERT_TRUE(FontManager::traitsOfFont(italic) & FontManager::italicTrait);
    ASSERT_EQ(FontManager::traitsOfFont(plain), 0u);
    // Bold must carry no other trait, or the expected "off" for italic would be wrong.
    ASSERT_EQ(FontManager::traitsOfFont(bold), unsigned(FontManager::boldTrait));
    // Works on a copy of the stored node, so the record keeps its other fields and only font and
    // underline change.
    const auto style = [&](const Node& node, const Font& font, bool underlined) {
        Node styled = stored(node);
        styled.style.font = font;
        styled.style.isUnderlined = underlined;
        return styled;
    };
    struct Case {
        const char* name;
        std::array<std::pair<Font, bool>, 3> styles;
        State bold, italic, underline;
    };
    // A state is on when all three nodes have the style, off when none has it and mixed otherwise.
    // In the first case two of three are bold and underlined, so both are mixed, and italic is
    // off.
    const Case cases[] = {
        { "two of three", { { { bold, true }, { bold, true }, { plain, false } } }, State::mixed, State::off,
            State::mixed },
        { "all three", { { { bold, true }, { bold, true }, { bold, true } } }, State::on, State::off, State::on },
        { "none", { { { plain, false }, { italic, false }, { italic, false } } }, State::off, State::mixed,
            State::off },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.beginEditingSession(QStringLiteral("Style"));
        document.updateNodes({ style(a, c.styles[0].first, c.styles[0].second),
                                 style(b, c.styles[1].first, c.styles[1].second),
                                 style(other, c.styles[2].first, c.styles[2].second) },
            ProjectUpdateOperation::nodeSetFontStyle, false);
        document.commitEditingSession();
        editProjectSelection({ a.uid, b.uid, other.uid });
        for (const auto& [selector, state] : { std::pair { "toggleNodeBold:", c.bold },
                 std::pair { "toggleNodeItalic:", c.italic }, std::pair { "toggleNodeUnderline:", c.underline } }) {
            // Has to precede the next check, because this validation is what sets the state read
            // there.
            EXPECT_TRUE(enabled(QString::fromLatin1(selector)));
            EXPECT_EQ(item(QString::fromLatin1(selector)).state(), state) << selector;
        }
    }
    // Ids on the canvas, none of them in the document's selection: neither on nor off.
    editProjectSelection({ 999'999 });
    // Set on the canvas alone, so it disagrees with the document's selection. The item is enabled
    // by the canvas ids, while the state finds no node to read a style from.
    canvas()->setSelectedNodeUIDs({ a.uid });
    EXPECT_TRUE(enabled(QStringLiteral("toggleNodeBold:")));
    EXPECT_EQ(item(QStringLiteral("toggleNodeBold:")).state(), State::mixed);
}

TEST_F(MenuValidationTest, WithoutADocumentNothingIsEnabled)
{
    // The zoom item is enabled for each selection in the table above, so a refusal here can only
    // be due to the missing document.
    ValidatedAction loose(QStringLiteral("Zoom In"), QStringLiteral("zoomIn:"), router);
    controller->setDocument(nullptr);
    EXPECT_FALSE(controller->validateMenuItem(loose));
    EXPECT_FALSE(controller->validateToolbarItem(loose));
}

}
}
