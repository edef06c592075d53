// test-widgets
#include "EditorWindow/ToolbarController.h"
#include "EditorWindow/ValidateableToolbarItem.h"
#include "Model/Foundation/Settings.h"

#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Checks the toolbar that ToolbarController builds: the identifiers it offers, what each created
// item carries, how a changed arrangement reaches the next controller, and where the items land at
// several window widths. Each test makes its own controller on the fixture's splitter and reads
// results back through toolBar() or the items themselves. The arrangement passes between
// controllers through Settings::standard(), so one controller has to save it before the next is
// built.
const QString flexible = Toolbar::flexibleSpaceItemIdentifier;
const QString space = Toolbar::spaceItemIdentifier;
const QString sidebarSeparator = Toolbar::sidebarTrackingSeparatorItemIdentifier;

class ToolbarTest : public ::testing::Test
{
protected:
    ToolbarTest()
    {
        // The splitter becomes the parent of each pane and deletes it. Three panes leave two
        // dividers between them, and the tracking separator is later expected to hold index 1.
        for (int i = 0; i < 3; ++i)
            splitter.addWidget(new QWidget);
    }

    // Declared ahead of the splitter, so it is set up first and torn down last.
    ScopedSettings scoped;
    QSplitter splitter;
};

TEST_F(ToolbarTest, DefaultAndAllowedLists)
{
    // Order matters here, and the flexible space appears three times; the layout test counts on
    // those three.
    const QStringList defaults { sidebarSeparator, flexible, "ToggleNodeFocusItem", "centerNodeItem", "OrvaEmojisItem",
        "OrvaPhotosItem", flexible, "BalanceItem", "SortItem", flexible, "OrvaHelpItem", "OrvaExportItem",
        "TrackingSplitItem", "ToggleNotesItem", "ToggleInspectorItem" };
    // The two lists differ in both directions: the sidebar toggle is allowed but not a default,
    // while the centre, balance, sort and tracking items are defaults that are not in the allowed
    // list.
    const QStringList allowed { "MyToggleSidebarItem", flexible, space, "ToggleNodeFocusItem", "ToggleNotesItem",
        "ToggleInspectorItem", "OrvaPhotosItem", "OrvaEmojisItem", "OrvaHelpItem", "OrvaExportItem" };
    EXPECT_EQ(ToolbarController::defaultItemIdentifiers(), defaults);
    EXPECT_EQ(ToolbarController::allowedItemIdentifiers(), allowed);
    // Passing false must drop the photo item alone and leave the order of the rest untouched.
    QStringList withoutPhotos = defaults;
    withoutPhotos.removeAll(QStringLiteral("OrvaPhotosItem"));
    EXPECT_EQ(ToolbarController::defaultItemIdentifiers(false), withoutPhotos);
    // The full list has 15 entries with repeats counted, and the photo item occurs once, so 14
    // remain.
    EXPECT_EQ(ToolbarController::defaultItemIdentifiers(false).size(), 14);
    QStringList allowedWithoutPhotos = allowed;
    allowedWithoutPhotos.removeAll(QStringLiteral("OrvaPhotosItem"));
    EXPECT_EQ(ToolbarController::allowedItemIdentifiers(false), allowedWithoutPhotos);

    ToolbarController controller(&splitter);
    Toolbar* toolbar = controller.toolBar();
    EXPECT_EQ(toolbar->identifier(), QStringLiteral("MyMainToolbar"));
    EXPECT_EQ(toolbar->itemIdentifiers(), defaults);
    EXPECT_TRUE(toolbar->allowsUserCustomization());
    EXPECT_TRUE(toolbar->autosavesConfiguration());
    EXPECT_EQ(toolbar->displayMode(), Toolbar::DisplayMode::iconOnly);
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Compared as a set, so the order of the two centred identifiers does not matter.
    EXPECT_EQ(toolbar->centeredItemIdentifiers(),
        (QSet<QString> { QStringLiteral("ToggleNodeFocusItem"), QStringLiteral("centerNodeItem") }));
}

TEST_F(ToolbarTest, ItemsCarryTheirLabelsTagsAndActions)
{
    // One row per item that has a button. The tracking separator has no row and is checked after
    // the loop.
    struct Case
    {
        const char* identifier;
        QString label;
        const char* action;
        int tag;
        // Whether the item must be a ValidateableToolbarItem; a plain ToolbarItem is expected
        // otherwise.
        bool validated;
    };
    const Case cases[] = {
        { "MyToggleSidebarItem", "Toggle Sidebar", "toggleSidebar:", 123, false },
        { "ToggleNodeFocusItem", "Focus Selected Nodes", "toggleNodeFocus:", 0, true },
        { "centerNodeItem", "Center Selected Node", "centerSelectedNode:", 0, true },
        { "OrvaEmojisItem", "Add Emoji", "pickEmoji:", 0, false },
        { "OrvaPhotosItem", "Add Photo", "pickPhoto:", 0, false },
        { "SortItem", "Sort Children", "sortSelectedNodeChildren:", 0, true },
        { "BalanceItem", "Balance Children", "balanceSelectedNode:", 0, true },
        { "OrvaHelpItem", QString::fromUtf8("Keyboard Shortcuts\u2026"), "showCheatSheet:", 0, false },
        { "OrvaExportItem", QString::fromUtf8("Export\u2026"), "showExportWindow:", 0, false },
        { "ToggleNotesItem", "Show Notes View", "toggleNoteView:", 0, false },
        { "ToggleInspectorItem", "Toggle Inspector", "myToggleInspector:", 0, false },
    };
    ToolbarController controller(&splitter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // The unique_ptr takes over the created item, so every row builds and frees its own.
        std::unique_ptr<ToolbarItem> item(controller.toolbarItemForItemIdentifier(
            controller.toolBar(), QString::fromLatin1(c.identifier), false));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->label(), c.label);
        EXPECT_EQ(item->paletteLabel(), c.label);
        EXPECT_EQ(item->toolTip(), c.label);
        EXPECT_EQ(item->tag(), c.tag);
        EXPECT_EQ(item->selector(), QString::fromLatin1(c.action));
        // Compares both ways: a row marked false fails if its item turns out to be validateable.
        EXPECT_EQ(qobject_cast<ValidateableToolbarItem*>(item.get()) != nullptr, c.validated);
        // An assertion rather than an expectation, because the following lines dereference the
        // button.
        ASSERT_TRUE(item->button());
        EXPECT_FALSE(item->button()->icon().isNull()) << "each symbol is drawn";
        EXPECT_EQ(item->button()->isCheckable(), QString::fromLatin1(c.identifier) == "ToggleNodeFocusItem");
        // Without a focus policy, a click on the button leaves keyboard focus where it was.
        EXPECT_EQ(item->button()->focusPolicy(), Qt::NoFocus);
        ASSERT_TRUE(item->menuFormRepresentation());
        EXPECT_EQ(item->menuFormRepresentation()->text(), c.label);
    }
    // An unknown identifier gives null instead of an empty item.
    EXPECT_EQ(controller.toolbarItemForItemIdentifier(controller.toolBar(), QStringLiteral("NoSuchItem"), true), nullptr);

    std::unique_ptr<ToolbarItem> tracking(
        controller.toolbarItemForItemIdentifier(controller.toolBar(), QStringLiteral("TrackingSplitItem"), true));
    auto* separator = qobject_cast<TrackingSeparatorToolbarItem*>(tracking.get());
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->splitView(), &splitter);
    EXPECT_EQ(separator->dividerIndex(), 1);
    // The controller remembers the separator it created, even though the test's pointer owns it
    // here.
    EXPECT_EQ(controller.inspectorSplitter(), separator);
}

TEST_F(ToolbarTest, CustomisationIsKeptUnderTheToolbarIdentifier)
{
    {
        // The inner block destroys this controller before the next one is built, so the
        // arrangement can only come from the settings.
        ToolbarController controller(&splitter);
        Toolbar* toolbar = controller.toolBar();
        // Removal works by position, so the identifier is looked up first.
        toolbar->removeItemAtIndex(int(toolbar->itemIdentifiers().indexOf(QStringLiteral("SortItem"))));
        toolbar->insertItemWithItemIdentifier(QStringLiteral("MyToggleSidebarItem"), 0);
        // Inserted last at position 0, so it would come first if it were accepted; the next check
        // shows that it is ignored.
        toolbar->insertItemWithItemIdentifier(QStringLiteral("NoSuchItem"), 0);
        EXPECT_EQ(toolbar->itemIdentifiers().first(), QStringLiteral("MyToggleSidebarItem"));
        EXPECT_FALSE(toolbar->itemIdentifiers().contains(QStringLiteral("SortItem")));
    }
    const auto saved = Settings::standard().object(QStringLiteral("MyMainToolbar"));
    ASSERT_TRUE(saved);
    ToolbarController reopened(&splitter);
    QStringList expected = ToolbarController::defaultItemIdentifiers();
    expected.removeAll(QStringLiteral("SortItem"));
    expected.prepend(QStringLiteral("MyToggleSidebarItem"));
    EXPECT_EQ(reopened.toolBar()->itemIdentifiers(), expected) << "a new window opens with the arrangement";
    // The tag shows that a restored item is fully set up, not just listed by its identifier.
    EXPECT_EQ(reopened.toolBar()->itemWithIdentifier(QStringLiteral("MyToggleSidebarItem"))->tag(), 123);

    reopened.toolBar()->restoreDefaultItems();
    EXPECT_EQ(reopened.toolBar()->itemIdentifiers(), ToolbarController::defaultItemIdentifiers());
}

TEST_F(ToolbarTest, TheFocusAndCentreItemsSitInTheMiddleOfTheToolbar)
{
    ToolbarController controller(&splitter);
    QMainWindow window;
    Toolbar* toolbar = controller.toolBar();
    window.addToolBar(toolbar);
    window.setCentralWidget(new QWidget);
    const auto view = [toolbar](const char* identifier) {
        return toolbar->itemWithIdentifier(QString::fromLatin1(identifier))->view();
    };
    // Positions are mapped into the toolbar's coordinates, so views can be compared whatever their
    // direct parent is.
    const auto left = [toolbar](QWidget* widget) { return widget->mapTo(toolbar, QPoint(0, 0)).x(); };
    // Averages the left edge of the first item and the right edge of the second. With lefts 600
    // and 640 and a width of 40, the middle is (600 + 640 + 40) / 2 = 640.
    const auto runMiddle = [&] {
        return (left(view("ToggleNodeFocusItem")) + left(view("centerNodeItem")) + view("centerNodeItem")->width()) / 2.0;
    };
    // Walks the items while keeping the right edge of the last one. An item at 25 after one ending
    // at 30 overlaps and fails, as does a last item that ends beyond the toolbar.
    const auto inOrder = [&] {
        int end = 0;
        for (ToolbarItem* item : toolbar->items()) {
            QWidget* widget = item->view();
            if (left(widget) < end)
                return false;
            end = left(widget) + widget->width();
        }
        return end <= toolbar->width();
    };
    window.show();
    for (const int width : { 1400, 900 }) {
        SCOPED_TRACE(width);
        window.resize(width, 500);
        // Lets the pending layout work run before positions are read.
        QApplication::processEvents();
        EXPECT_NEAR(runMiddle(), toolbar->width() / 2.0, 1.0);
        EXPECT_TRUE(inOrder());
    }

    // Too narrow to centre them: they sit as near the middle as the items before them allow.
    window.resize(view("ToggleNodeFocusItem")->parentWidget()->minimumSizeHint().width() + 60, 500);
    QApplication::processEvents();
    EXPECT_TRUE(inOrder());
    // Two default entries precede the pair and eleven follow it, so in a tight toolbar the pair
    // ends up left of the middle.
    EXPECT_LT(runMiddle(), toolbar->width() / 2.0);

    // Without centred items the flexible spaces share the room alike.
    window.resize(1400, 500);
    toolbar->setCenteredItemIdentifiers({});
    QApplication::processEvents();
    QList<int> spaces;
    for (ToolbarItem* item : toolbar->items())
        if (item->itemIdentifier() == flexible)
            spaces.append(item->view()->width());
    // Guards the indexing below.
    ASSERT_EQ(spaces.size(), 3);
    EXPECT_GT(spaces[0], 0);
    // Whole pixels may not divide evenly: 100 over three spaces gives 34, 33 and 33.
    EXPECT_NEAR(spaces[0], spaces[1], 1);
    EXPECT_NEAR(spaces[1], spaces[2], 1);
    EXPECT_TRUE(inOrder());
}

}
