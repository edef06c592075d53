// test-label: controller
// test-widgets
#include "CommandTestSupport.h"
#include "Platform/Widgets/ValidatedAction.h"

namespace kiteline::testing {
namespace {

using State = UserInterfaceItem::State;

// The four canvas buttons of the toolbar, made as the window's toolbar makes them: items of their
// own, apart from the menu's, asking the controller through the window's router.
class ToolbarValidationTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the items below are built with its router and
        // window.
        CommandFixture::SetUp();
        for (const char* selector :
            { "toggleNodeFocus:", "centerSelectedNode:", "sortSelectedNodeChildren:", "balanceSelectedNode:" }) {
            auto* item = new ValidatedAction(QString::fromLatin1(selector), QString::fromLatin1(selector), router,
                window.get(), 0, UserInterfaceItem::Kind::toolbarItem);
            items.insert(QString::fromLatin1(selector), item);
        }
        // The focus button goes on and off.
        items.value(QStringLiteral("toggleNodeFocus:"))->setCheckable(true);
    }

    // Asks the controller anew through validate(). The tests call this before state() on the same
    // button, so the state is read after a validation. Pass one of the four selectors from SetUp:
    // an unknown one finds a null pointer in items.
    bool enabled(const char* selector) { return items.value(QString::fromLatin1(selector))->validate(); }
    State state(const char* selector) { return items.value(QString::fromLatin1(selector))->state(); }

    // Changes a copy of the project and sets it back whole. A tree uid of -1 stands for root, and
    // any other uid names the node that gets the options. Passing nullopt clears the node's own
    // options, so the base options apply.
    void setOptions(std::optional<LayoutOptions> rootOptions, const LayoutOptions& base, const Node& tree = Node())
    {
        KLProject project = document.project();
        project.baseLayoutOptions = base;
        Node rootRecord = *project.graph.node(tree.uid == -1 ? root.uid : tree.uid);
        rootRecord.layoutOptions = rootOptions;
        project.graph.insertNode(rootRecord);
        document.setProject(project);
    }

    QHash<QString, ValidatedAction*> items;
};

const LayoutOptions ascending { LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::ascending,
    LayoutOptions::BranchType::rounded, false };
const LayoutOptions balanced { LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
    LayoutOptions::BranchType::rounded, false };
// Same direction as ascending, with just the last flag different. A button enabled under these
// options is therefore enabled by that flag and not by a balanced direction.
const LayoutOptions manual { LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::ascending,
    LayoutOptions::BranchType::rounded, true };

// The options that count are the root's own if it has any, otherwise the project's base options.
// One fitting tree among those selected is enough.
TEST_F(ToolbarValidationTest, BalancingNeedsASelectedTreeWhoseRootIsManualOrBalanced)
{
    struct Case {
        const char* name;
        std::optional<LayoutOptions> rootOptions;
        LayoutOptions base;
        QList<NodeID> selection;
        bool enabled;
    };
    // In the fifth row root is ascending, so the tree of a does not qualify, but other has no
    // options of its own and takes the balanced base, which enables the button. The first row has
    // the same options without other, and stays off.
    const Case cases[] = {
        { "the root's own options win over balanced base options", ascending, balanced, { a.uid }, false },
        { "no options of its own and manual base options", std::nullopt, manual, { a.uid }, true },
        { "balanced base options", std::nullopt, balanced, { a1.uid }, true },
        { "laid out in one direction", std::nullopt, ascending, { a.uid }, false },
        { "the second of two trees balanced", ascending, balanced, { a.uid, other.uid }, true },
        { "nothing selected", std::nullopt, balanced, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOptions(c.rootOptions, c.base);
        editProjectSelection(c.selection);
        EXPECT_EQ(enabled("balanceSelectedNode:"), c.enabled);
    }
    // Options on the selected node itself do not count, only its root's.
    setOptions(ascending, ascending);
    // Root keeps the ascending options from the call before, while a, the parent of the selected
    // a1, becomes balanced. The button stays off because the lookup goes up to the root and does
    // not stop at a.
    setOptions(balanced, ascending, a);
    editProjectSelection({ a1.uid });
    EXPECT_FALSE(enabled("balanceSelectedNode:"));
}

TEST_F(ToolbarValidationTest, CentringIsAlwaysOnAndSortingNeedsASelection)
{
    editProjectSelection({});
    EXPECT_TRUE(enabled("centerSelectedNode:"));
    EXPECT_FALSE(enabled("sortSelectedNodeChildren:"));
    EXPECT_FALSE(enabled("toggleNodeFocus:"));
    EXPECT_EQ(state("toggleNodeFocus:"), State::off);
    // The second id belongs to no node. One existing node in the selection is enough to enable
    // both buttons.
    editProjectSelection({ a.uid, 999'999 });
    EXPECT_TRUE(enabled("sortSelectedNodeChildren:"));
    EXPECT_TRUE(enabled("toggleNodeFocus:"));
}

TEST_F(ToolbarValidationTest, TheFocusButtonShowsFocusModeEvenWithNothingSelected)
{
    editProjectSelection({ a.uid });
    send(QStringLiteral("toggleNodeFocus:"));
    // The selection is emptied while focus mode is on. The button must stay enabled then, or the
    // mode could not be left through it.
    editProjectSelection({});
    EXPECT_TRUE(enabled("toggleNodeFocus:"));
    EXPECT_EQ(state("toggleNodeFocus:"), State::on);
    EXPECT_TRUE(items.value(QStringLiteral("toggleNodeFocus:"))->isChecked());
    // Every other button's state is off.
    EXPECT_EQ(controller->validateToolbarItemState(*items.value(QStringLiteral("centerSelectedNode:"))), State::off);
    // With focus mode off and still nothing selected, the button falls back to the ordinary rule
    // and is disabled.
    send(QStringLiteral("toggleNodeFocus:"));
    EXPECT_FALSE(enabled("toggleNodeFocus:"));
    EXPECT_EQ(state("toggleNodeFocus:"), State::off);
}

TEST_F(ToolbarValidationTest, ButtonsStayOnWhileATitleIsTypedThoughTheMenuItemsAreOff)
{
    // Balanced base options and a selected node meet the conditions of all four buttons, so a
    // disabled one could only come from the open editing session.
    setOptions(std::nullopt, balanced);
    editProjectSelection({ b.uid });
    send(QStringLiteral("newChildNode:"));
    ASSERT_TRUE(document.isInEditingSession());
    for (const char* selector :
        { "toggleNodeFocus:", "centerSelectedNode:", "sortSelectedNodeChildren:", "balanceSelectedNode:" }) {
        EXPECT_TRUE(enabled(selector)) << selector;
        ValidatedAction* menuItem = nullptr;
        // Searching below the menu bar finds the menu's own item for the selector and not the
        // toolbar item made in SetUp, so both can be validated at the same moment with opposite
        // results.
        for (ValidatedAction* action : window->menuBar()->findChildren<ValidatedAction*>())
            if (action->selector() == QLatin1String(selector))
                menuItem = action;
        ASSERT_TRUE(menuItem) << selector;
        EXPECT_FALSE(menuItem->validate()) << selector;
    }
}

}
}
