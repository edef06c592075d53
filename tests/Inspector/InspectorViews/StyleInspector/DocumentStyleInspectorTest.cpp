// test-widgets
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

#include "Inspector/CustomViews/OVColorWell.h"
#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/Settings.h"
#include "PixelChecks.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Widgets/Popover.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/Preview/ThemeGalleryCell.h"
#include "Themes/Preview/ThemeGalleryViewController.h"
#include "Themes/Preview/ThemePreviewView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kiteline;
using namespace kiteline::testing;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;
using Branch = LayoutOptions::BranchType;

namespace {

QStringList itemTitles(const QComboBox* popUp)
{
    QStringList titles;
    for (int i = 0; i < popUp->count(); ++i)
        titles << popUp->itemText(i);
    return titles;
}

// The user choosing an item: the pop-up's own signal, as a click in its menu sends it.
void choose(QComboBox* popUp, const QString& title)
{
    // The match is exact, so "Omaha" can't pick "Omaha Light". Setting the index from code doesn't
    // send activated, which is why the signal is emitted by hand afterwards. A missing title fails
    // the test but returns from this helper alone; the caller goes on.
    const int index = popUp->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << title.toStdString();
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
}

// Settings of their own with the registered defaults, in place before any inspector reads them.
struct RegisteredSettings {
    // Members are built before the constructor body runs, so the scoped settings are already in
    // place when the defaults are registered in them.
    RegisteredSettings() { scoped.settings().registerDefaults(defaultSettings()); }
    ScopedSettings scoped;
};

// Drives a DocumentStyleInspector against a real document with a small four-node tree. Tests act
// through the inspector's controls or its handlers, then compare four things: the project, the
// undo stack, the messages the listener recorded and the stored settings. Document messages arrive
// through the run loop, so a test drains it before it expects the controls to have followed a
// change, unless it calls syncWithDocument itself.
class DocumentStyleInspectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages still queued from earlier work are delivered now, before this test's listener
        // and inspector are registered.
        RunLoop::drain();
        // A root with a main node on each side and a sub node, styled by the dark theme.
        KLProject project = document.project();
        project.projectStyle = darkTheme();
        project.graph = Graph();
        // The returned nodes are copies made before the theme is applied, so later checks use them
        // for their IDs and titles and fetch the current state with stored().
        root = insertListed(project.graph, plainNode(QStringLiteral("Root"), std::nullopt, QPointF(0, 0)));
        left = insertListed(project.graph, plainNode(QStringLiteral("Left"), root.uid, QPointF(-200, 0)));
        right = insertListed(project.graph, plainNode(QStringLiteral("Right child"), root.uid, QPointF(200, 0)));
        sub = insertListed(project.graph, plainNode(QStringLiteral("Sub"), right.uid, QPointF(400, 0)));
        // The nodes really take the dark theme's style here, not just its name, so undoing a later
        // theme can be checked against the dark theme's own node styles.
        project.apply(project.projectStyle, true, true, true);
        document.setProject(project);
        // Registered after the project is set, so the setup itself isn't recorded. This listener
        // and the inspector make two entries in the document's table, the number that the listener
        // test counts from.
        document.registerEventListener(&listener);
        inspector.setDocument(&document);
        inspector.inspectorDidShow();
    }

    UndoStack& undo() { return *document.undoManager(); }
    // Gives a copy of the node as it is now; changing it doesn't touch the document. A node that
    // is no longer in the graph makes value() throw.
    Node stored(const Node& node) const { return document.project().graph.node(node.uid).value(); }
    const ProjectStyle& theme() const { return document.project().projectStyle; }
    QString setting(QLatin1String key) const { return Settings::standard().string(key).value_or(QString()); }
    int indexOfTheme(const QString& name) const
    {
        // A name without a built-in style gives -1, which matches no row.
        return DocumentStyleInspector::indexOfStyle(name, builtInStyles()).value_or(-1);
    }

    // The order of these members matters. The settings are built first, so the inspector reads the
    // registered defaults, and the inspector is destroyed before the document, which is still
    // there when the inspector leaves its listener table.
    RegisteredSettings settings;
    KLDocument document;
    RecordingListener listener;
    DocumentStyleInspector inspector;
    Node root;
    Node left;
    Node right;
    Node sub;
};

}

TEST_F(DocumentStyleInspectorTest, ShowsTheDocumentsThemeBackgroundGridAndLayout)
{
    EXPECT_EQ(inspector.themeSelector()->count(), 24);
    EXPECT_EQ(itemTitles(inspector.themeSelector()).at(12), QStringLiteral("Omaha"));
    EXPECT_FALSE(inspector.themeSelector()->itemIcon(0).isNull());
    EXPECT_EQ(inspector.themeSelector()->currentText(), QStringLiteral("Dark"));
    EXPECT_EQ(inspector.themePreview()->selectedStyleIndex(), indexOfTheme(QStringLiteral("Dark")));
    EXPECT_EQ(inspector.backgroundColorWell()->selectedColor(), darkTheme().current.backgroundColor);
    // The well offers the theme's own swatches with white added at the end.
    EXPECT_EQ(inspector.backgroundColorWell()->swatchPaletteSeed(),
        appendingWhiteColor(darkTheme().backgroundColorSwatches()));
    EXPECT_EQ(inspector.gridSelector()->currentIndex(), 0);
    // The size is read from the item's data, a plain number, and not from its title such as "24
    // pt".
    EXPECT_EQ(inspector.gridSizeSelector()->currentData().toInt(), 24);
    EXPECT_EQ(inspector.layoutTypeSelector()->currentText(), QStringLiteral("Horizontal"));
    EXPECT_EQ(inspector.layoutDirectionSelector()->currentText(), QStringLiteral("Balanced"));
    EXPECT_EQ(inspector.branchTypeSelector()->currentText(), QStringLiteral("Rounded"));
    EXPECT_TRUE(inspector.isLayoutManualCheckbox()->isChecked());
    EXPECT_TRUE(inspector.applyShapesCheckbox()->isChecked());
    EXPECT_TRUE(inspector.autosizeNodesCheckbox()->isChecked());

    // It fits the scroll view of the editor window's inspector bar, 280 points less its tab bar.
    EXPECT_LE(inspector.sizeHint().width(), 250);

    // Following the document opens no session and makes no undo step.
    const int steps = undo().count();
    // Syncing sets the controls from code. If that ran their edit handlers, looking at a document
    // would change it, so neither an undo step nor a message may follow.
    inspector.syncWithDocument();
    EXPECT_EQ(undo().count(), steps);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(DocumentStyleInspectorTest, ChoosingAThemeAppliesItToEveryNodeAsOneUndoStep)
{
    // The expected result is worked out on a copy before the choice is made. All three flags are
    // true because both checkboxes start checked.
    KLProject expected = document.project();
    expected.apply(omahaTheme(), true, true, true);

    choose(inspector.themeSelector(), QStringLiteral("Omaha"));

    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Apply Theme \"Omaha\""));
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(theme(), omahaTheme());
    // Each node takes the theme's style and shape for its level.
    for (const Node& node : { root, left, right, sub }) {
        SCOPED_TRACE(node.title.toStdString());
        const Node want = expected.graph.node(node.uid).value();
        EXPECT_EQ(stored(node).style, want.style);
        EXPECT_EQ(stored(node).shape, want.shape);
        EXPECT_EQ(stored(node).size, want.size);
    }
    EXPECT_EQ(stored(root).style.fillColor, omahaTheme().current.rootNodeStyle.fillColor);
    EXPECT_EQ(stored(sub).shape, omahaTheme().current.subNodeShape);
    EXPECT_EQ(setting(settingsKey::defaultProjectStyle), QStringLiteral("Omaha"));

    // Four nodes change, yet there is just one style message, framed by the begin and the commit
    // of a single session.
    EXPECT_EQ(listener.drained(),
        QStringList({ QStringLiteral("beginEditingSession"), QStringLiteral("changeStyle"),
            QStringLiteral("commitEditingSession") }));
    EXPECT_EQ(inspector.themeSelector()->currentText(), QStringLiteral("Omaha"));
    EXPECT_EQ(inspector.themePreview()->selectedStyleIndex(), indexOfTheme(QStringLiteral("Omaha")));

    // Undo brings the theme and the styles back; the setting stays as written.
    undo().undo();
    // The document is already restored at this point; the drain is for the inspector, whose pop-up
    // is checked below.
    RunLoop::drain();
    EXPECT_EQ(theme(), darkTheme());
    EXPECT_EQ(stored(root).style, darkTheme().current.rootNodeStyle);
    EXPECT_EQ(setting(settingsKey::defaultProjectStyle), QStringLiteral("Omaha"));
    EXPECT_EQ(inspector.themeSelector()->currentText(), QStringLiteral("Dark"));
}

TEST_F(DocumentStyleInspectorTest, TheTwoCheckboxesDecideShapesStrokesAndSizes)
{
    struct Case {
        bool shapes;
        bool autosize;
    };
    // All four combinations run, so neither checkbox can stand in for the other. The case with
    // both off comes last, and the checks after the loop rely on that.
    for (const Case c : { Case { true, true }, Case { false, true }, Case { true, false }, Case { false, false } }) {
        SCOPED_TRACE(::testing::Message() << "shapes " << c.shapes << ", autosize " << c.autosize);
        // Sizes and shapes of its own that a theme could take away.
        KLProject project = document.project();
        // Each pass starts again from these values, since the pass before may have replaced them.
        // Both the shape and the size are the ones expected back when their checkbox is off.
        for (Node& node : project.graph.nodeBin()) {
            node.size = QSizeF(300, 90);
            node.shape = NodeShape::cloud;
            node.style.borderWidth = StrokeThickness::thickest;
        }
        document.setProject(project);
        KLProject expected = project;
        // The shapes checkbox feeds two arguments, so it decides the strokes together with the
        // shapes; autosizing has its own.
        expected.apply(sunsetTheme(), c.shapes, c.shapes, c.autosize);

        inspector.applyShapesCheckbox()->setChecked(c.shapes);
        inspector.autosizeNodesCheckbox()->setChecked(c.autosize);
        // The checkboxes are read when a theme is applied, and that is also when their values are
        // written to the settings.
        inspector.themePreviewDidSelect(sunsetTheme());

        for (const Node& node : { root, left, right, sub }) {
            const Node want = expected.graph.node(node.uid).value();
            EXPECT_EQ(stored(node).style, want.style) << node.title.toStdString();
            EXPECT_EQ(stored(node).shape, c.shapes ? want.shape : NodeShape::cloud);
            EXPECT_EQ(stored(node).size, c.autosize ? want.size : QSizeF(300, 90));
        }
        EXPECT_EQ(Settings::standard().boolValue(settingsKey::shouldApplyThemeShapes), c.shapes);
        EXPECT_EQ(Settings::standard().boolValue(settingsKey::shouldAutosizeNodesOnThemeChange), c.autosize);
    }

    // A checkbox changed without a theme applied leaves its setting as it was, and a new inspector
    // shows the stored value.
    inspector.applyShapesCheckbox()->click();
    EXPECT_FALSE(Settings::standard().boolValue(settingsKey::shouldApplyThemeShapes));
    DocumentStyleInspector another;
    EXPECT_FALSE(another.applyShapesCheckbox()->isChecked());
    EXPECT_FALSE(another.autosizeNodesCheckbox()->isChecked());
}

TEST_F(DocumentStyleInspectorTest, NextAndPreviousWrapAndEachPressAppliesItsTheme)
{
    // This moves the carousel to the last theme without applying it: the two presses below account
    // for both undo steps. From the last theme, next wraps to the first, and previous wraps back
    // to the last.
    inspector.themePreview()->selectStyle(builtInStyles().last().name, false, false);
    inspector.selectNextTheme();
    EXPECT_EQ(theme().name, builtInStyles().first().name);
    inspector.selectPreviousTheme();
    EXPECT_EQ(theme().name, builtInStyles().last().name);
    EXPECT_EQ(undo().count(), 2);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Apply Theme \"%1\"").arg(builtInStyles().last().name));

    // The theme the document has already is applied again, as one more step.
    RunLoop::drain();
    // From the last theme this wraps to the first and makes step three. Selecting that same theme
    // again makes step four.
    inspector.nextThemeButton()->click();
    inspector.themePreviewDidSelect(theme());
    EXPECT_EQ(undo().count(), 4);
}

TEST_F(DocumentStyleInspectorTest, AThemeNameDifferingInCaseSelectsOnlyTheCarousel)
{
    KLProject project = document.project();
    project.projectStyle = omahaLightTheme();
    // Only the case of the name differs from the built-in theme. The pop-up needs an exact match
    // and shows no item, while the carousel ignores case and finds "Omaha Light".
    project.projectStyle.name = QStringLiteral("omaha light");
    document.setProject(project);
    inspector.syncWithDocument();
    EXPECT_EQ(inspector.themeSelector()->currentIndex(), -1);
    EXPECT_EQ(inspector.themePreview()->selectedStyleIndex(), indexOfTheme(QStringLiteral("Omaha Light")));

    // With no item selected the pop-up applies nothing.
    inspector.applySelectedTheme();
    EXPECT_EQ(undo().count(), 0);
    EXPECT_FALSE(document.isInEditingSession());
}

TEST_F(DocumentStyleInspectorTest, AnOpenSessionIsJoinedAndCommittedByTheApplication)
{
    document.beginEditingSession(QStringLiteral("Outer Edit"));
    // Applying a theme doesn't nest a second session in the open one. It joins that session and
    // commits it, so the single undo step keeps the name given at the outer begin.
    inspector.themePreviewDidSelect(brightTheme());
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Outer Edit"));
}

TEST_F(DocumentStyleInspectorTest, ListensOnlyWhileShownAndOnlyOnce)
{
    // SetUp has shown the inspector already. A second show must not add it to the table again, or
    // each message would reach it twice.
    inspector.inspectorDidShow();
    const auto registrations = [&] { return int(document.eventListeners().count(&inspector)); };
    EXPECT_EQ(registrations(), 1);

    inspector.inspectorDidHide();
    EXPECT_EQ(registrations(), 0);
    document.beginEditingSession(QStringLiteral("Elsewhere"));
    // Changed while hidden: the pop-up still shows its first item after the drain, and the next
    // show catches up with dots at 16.
    document.setGrid(Grid { GridType::dots, QSizeF(16, 16) });
    document.commitEditingSession();
    RunLoop::drain();
    EXPECT_EQ(inspector.gridSelector()->currentIndex(), 0);

    inspector.inspectorDidShow();
    EXPECT_EQ(inspector.gridSelector()->currentIndex(), 1);
    EXPECT_EQ(inspector.gridSizeSelector()->currentData().toInt(), 16);

    // Released while shown, it leaves the document's table.
    {
        DocumentStyleInspector shortLived;
        shortLived.setDocument(&document);
        shortLived.inspectorDidShow();
        // The recording listener, the fixture's inspector and this one.
        EXPECT_EQ(document.eventListeners().size(), 3);
    }
    // No hide was called, so the destructor has to take the entry out; a pointer left in the table
    // would dangle.
    EXPECT_EQ(document.eventListeners().size(), 2);
}

TEST_F(DocumentStyleInspectorTest, WithoutADocumentNothingHappens)
{
    // An inspector that is shown but never given a document. Each handler has to return without
    // touching one, and the settings for new documents must keep their registered defaults.
    DocumentStyleInspector lone;
    lone.inspectorDidShow();
    lone.syncWithDocument();
    lone.themePreviewDidSelect(omahaTheme());
    lone.applySelectedTheme();
    lone.selectNextTheme();
    lone.changeGrid();
    lone.changeGridSize();
    lone.changeLayout(lone.layoutTypeSelector());
    lone.colorWell(lone.backgroundColorWell(), Color::white(), true);
    EXPECT_EQ(setting(settingsKey::defaultProjectStyle), QStringLiteral("Omaha"));
    EXPECT_EQ(setting(settingsKey::defaultGridStyle), QStringLiteral("noGrid"));
}

TEST_F(DocumentStyleInspectorTest, GridSizeItemsFollowTheGridsWidth)
{
    EXPECT_EQ(itemTitles(inspector.gridSizeSelector()).size(), 7);
    struct Case {
        double width;
        std::optional<int> item;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Items run from 8 to 32 in steps of 4, and a width takes the item at or below it: 31 gives
    // (31 - 8) / 4 = 5.75, so item 5, which is 28. Widths outside the range go to the nearest end,
    // infinities included, so 0 gives item 0 and 100 gives item 6. NaN has no place in the order
    // and gives no item.
    const Case cases[] = { { 0, 0 }, { 8, 0 }, { 10, 0 }, { 12, 1 }, { 24, 4 }, { 31, 5 }, { 32, 6 }, { 100, 6 },
        { -infinity, 0 }, { infinity, 6 }, { std::nan(""), std::nullopt } };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentStyleInspector::gridSizeItemIndex(c.width), c.item) << c.width;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(inspector.gridSizeSelector()->itemData(i).toInt(), 8 + 4 * i);
}

TEST_F(DocumentStyleInspectorTest, GridEditsAreOneStepEachAndKeepTheirSettingsOnUndo)
{
    choose(inspector.gridSelector(), QStringLiteral("Dots"));
    EXPECT_EQ(document.grid(), (Grid { GridType::dots, QSizeF(24, 24) }));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Grid Style"));
    EXPECT_EQ(setting(settingsKey::defaultGridStyle), QStringLiteral("dots"));
    // The style shown already: still a step, and the setting written again.
    Settings::standard().removeValue(settingsKey::defaultGridStyle);
    // The stored value was removed just before, so finding "dots" again shows that this choice
    // wrote it, although the document's grid didn't change.
    choose(inspector.gridSelector(), QStringLiteral("Dots"));
    EXPECT_EQ(undo().count(), 2);
    EXPECT_EQ(setting(settingsKey::defaultGridStyle), QStringLiteral("dots"));

    KLProject project = document.project();
    // Width and height differ on purpose. Choosing a size sets both to 16, and undo has to bring
    // back 24 by 40 and not a square.
    project.grid.size = QSizeF(24, 40);
    document.setProject(project);
    choose(inspector.gridSizeSelector(), QStringLiteral("16 pt"));
    EXPECT_EQ(document.grid(), (Grid { GridType::dots, QSizeF(16, 16) }));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Grid Size"));
    EXPECT_EQ(Settings::standard().integer(settingsKey::defaultGridSize), 16);
    // Two choices of dots and one of the size. Replacing the whole project in between adds no
    // style message.
    EXPECT_EQ(listener.drained().count(QStringLiteral("changeStyle")), 3);

    // Undo covers the document alone; the size stored for new documents stays at 16.
    undo().undo();
    EXPECT_EQ(document.grid().size, QSizeF(24, 40));
    EXPECT_EQ(Settings::standard().integer(settingsKey::defaultGridSize), 16);

    // A grid type the pop-up has no item for shows none.
    project = document.project();
    project.grid.type = GridType::hearts;
    document.setProject(project);
    inspector.syncWithDocument();
    EXPECT_EQ(inspector.gridSelector()->currentIndex(), -1);
}

TEST_F(DocumentStyleInspectorTest, APanelDragOfTheBackgroundIsOneUndoStep)
{
    const Color before = document.backgroundColor();
    OVColorWell* well = inspector.backgroundColorWell();
    // False marks a colour that isn't final, as during a drag. The first call opens the session
    // and the next ones reuse it.
    for (const double red : { 0.1, 0.2, 0.3 })
        inspector.colorWell(well, Color::sRGB(red, 0, 0), false);
    EXPECT_TRUE(document.isInEditingSession());
    // The final colour commits the session. Four colour messages went out, but with one begin
    // there is one undo step, which leads back to the colour before the drag and not to the third
    // one.
    inspector.colorWell(well, Color::sRGB(0.4, 0, 0), true);
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(document.backgroundColor(), Color::sRGB(0.4, 0, 0));
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Background Color"));
    const QStringList heard = listener.drained();
    EXPECT_EQ(heard.count(QStringLiteral("changeBackgroundColor")), 4);
    EXPECT_EQ(heard.count(QStringLiteral("beginEditingSession")), 1);
    EXPECT_EQ(well->selectedColor(), Color::sRGB(0.4, 0, 0));

    undo().undo();
    EXPECT_EQ(document.backgroundColor(), before);

    // A change never made final leaves its session open; the next edit joins it.
    inspector.colorWell(well, Color::sRGB(0, 0, 1), false);
    choose(inspector.gridSelector(), QStringLiteral("Squares"));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Background Color"));
    EXPECT_EQ(document.grid().type, GridType::quad);
}

// Adds two trees to the fixture's document to tell apart what a change of the base layout options
// does. Both have four children to the right of their root. One follows the base options, so it
// may be balanced to two on each side; the other carries options of its own and must keep its
// children where they are.
class BaseLayoutEdits : public DocumentStyleInspectorTest
{
protected:
    // A second tree whose four children all stand right of their root, on the base options.
    void SetUp() override
    {
        // The base setup comes first: it builds the project that is extended here and shows the
        // inspector.
        DocumentStyleInspectorTest::SetUp();
        KLProject project = document.project();
        oneSided = insertListed(project.graph, plainNode(QStringLiteral("One-sided"), std::nullopt, QPointF(0, 1000)));
        for (int i = 0; i < 4; ++i)
            insertListed(project.graph,
                plainNode(QStringLiteral("Child %1").arg(i), oneSided.uid, QPointF(200, 1000 + 50 * i)));
        own = insertListed(project.graph, plainNode(QStringLiteral("Own"), std::nullopt, QPointF(0, 3000)));
        for (int i = 0; i < 4; ++i)
            insertListed(project.graph, plainNode(QStringLiteral("Own %1").arg(i), own.uid, QPointF(200, 3000 + 50 * i)));
        // The lookup gives a copy, so the root with its new options has to be inserted again to
        // take effect. Having options at all is what sets this tree apart from the one before it.
        Node ownRoot = project.graph.node(own.uid).value();
        ownRoot.layoutOptions = LayoutOptions { Type::horizontal, Direction::balanced, Branch::line, false };
        project.graph.insertNode(ownRoot);
        document.setProject(project);
    }

    // Replaces the base options without an undo step of the inspector's own, then syncs the
    // controls at once. An edit reads its values from the controls, so they must match the
    // document before a test makes one.
    void setBase(const LayoutOptions& options)
    {
        KLProject project = document.project();
        project.baseLayoutOptions = options;
        document.setProject(project);
        inspector.syncWithDocument();
    }

    // Counts by the side stored on each child, not by its position, and looks the tree up again so
    // that children changed since setup are seen.
    int leftChildren(const Node& tree) const
    {
        int count = 0;
        for (const Node& child : document.project().graph.nodes(stored(tree).childrenUIDs))
            count += child.horizontalAffinity == HorizontalAffinity::left ? 1 : 0;
        return count;
    }

    Node oneSided;
    Node own;
};

TEST_F(BaseLayoutEdits, EachControlChangesTheBaseOptionsAndBalancesByItsRule)
{
    struct Case {
        const char* control;
        Direction direction;
        bool balances;
    };
    // Balancing needs the balanced direction, as the two rows for the manual checkbox show. The
    // branch type only changes how lines are drawn, so it doesn't balance even then.
    const Case cases[] = {
        { "layoutTypeSelector", Direction::balanced, true },
        { "layoutDirectionSelector", Direction::balanced, true },
        { "branchTypeSelector", Direction::balanced, false },
        { "isLayoutManualCheckbox", Direction::balanced, true },
        { "isLayoutManualCheckbox", Direction::ascending, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " " << int(c.direction));
        // Manual starts off in each case, so a click on the checkbox turns it on and the other
        // controls leave it off.
        setBase(LayoutOptions { Type::horizontal, c.direction, Branch::rounded, false });
        KLProject project = document.project();
        // The previous case may have moved two children to the left; all are put back on the right
        // so that a count of 2 can come from this case alone.
        for (Node& node : project.graph.nodeBin())
            if (node.parentUID)
                node.horizontalAffinity = HorizontalAffinity::right;
        document.setProject(project);
        // Steps pile up over the cases, so each case counts from where it starts.
        const int steps = undo().count();

        // A pop-up is handed to the handler with its item unchanged, which is enough for a step
        // and for balancing. The checkbox has to be clicked, because its value must really change.
        const QString name = QString::fromLatin1(c.control);
        if (name == QStringLiteral("isLayoutManualCheckbox"))
            inspector.isLayoutManualCheckbox()->click();
        else
            inspector.changeLayout(inspector.findChild<QComboBox*>(name));

        EXPECT_EQ(undo().count(), steps + 1);
        EXPECT_EQ(undo().undoText(), QStringLiteral("Change Layout Options"));
        // Four children split evenly, two to each side; without balancing all four stay on the
        // right.
        EXPECT_EQ(leftChildren(oneSided), c.balances ? 2 : 0);
        // A tree with options of its own is laid out but never balanced.
        EXPECT_EQ(leftChildren(own), 0);
        EXPECT_EQ(document.project().baseLayoutOptions.isManual, name == QStringLiteral("isLayoutManualCheckbox"));
        // Messages from this case are delivered before the next one replaces the project.
        RunLoop::drain();
    }
}

TEST_F(BaseLayoutEdits, SwitchingToVerticalRetitlesTheDirections)
{
    setBase(LayoutOptions { Type::horizontal, Direction::ascending, Branch::rounded, false });
    EXPECT_EQ(inspector.layoutDirectionSelector()->currentText(), QStringLiteral("Left to Right"));
    // Reading the record also empties it, so the check below sees only what the choice of
    // "Vertical" sends.
    listener.drained();
    choose(inspector.layoutTypeSelector(), QStringLiteral("Vertical"));
    // The direction keeps its value and changes only its title: ascending reads "Left to Right" in
    // a horizontal layout and "Top-Down" in a vertical one.
    EXPECT_EQ(document.project().baseLayoutOptions,
        (LayoutOptions { Type::vertical, Direction::ascending, Branch::rounded, false }));
    // The base options are written with no message of their own.
    EXPECT_EQ(listener.drained(),
        QStringList({ QStringLiteral("beginEditingSession"), QStringLiteral("commitEditingSession") }));
    EXPECT_EQ(itemTitles(inspector.layoutDirectionSelector()),
        QStringList({ QStringLiteral("Top-Down"), QStringLiteral("Bottom-Up"), QStringLiteral("Balanced") }));
    EXPECT_EQ(inspector.layoutDirectionSelector()->currentText(), QStringLiteral("Top-Down"));

    choose(inspector.layoutDirectionSelector(), QStringLiteral("Bottom-Up"));
    choose(inspector.branchTypeSelector(), QStringLiteral("Line"));
    // "Bottom-Up" stands for descending. Back in a horizontal layout the same value reads "Right
    // to Left", as checked below.
    EXPECT_EQ(document.project().baseLayoutOptions,
        (LayoutOptions { Type::vertical, Direction::descending, Branch::line, false }));
    // The pop-ups take up the last edits before the next choice, which again reads all of them.
    RunLoop::drain();
    choose(inspector.layoutTypeSelector(), QStringLiteral("Horizontal"));
    RunLoop::drain();
    EXPECT_EQ(inspector.layoutDirectionSelector()->currentText(), QStringLiteral("Right to Left"));

    // The values shown already: still one step.
    const int steps = undo().count();
    inspector.changeLayout(inspector.layoutTypeSelector());
    EXPECT_EQ(undo().count(), steps + 1);
}

TEST_F(DocumentStyleInspectorTest, AGalleryPickAppliesTheThemeAndNewDocumentsStartWithIt)
{
    inspector.show();
    // Real mouse clicks and a popover need a window on screen. Without one the rest of the test
    // can't work, so it stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    keepPicture(inspector.grab().toImage(), QStringLiteral("document-style-inspector"));

    ThemePreviewView* carousel = inspector.themePreview();
    // A click on the carousel opens the gallery with the current theme selected. It applies
    // nothing yet, hence the empty undo stack below.
    QTest::mouseClick(carousel, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    ThemeGalleryViewController* gallery = carousel->galleryController();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(carousel->galleryPopover()->isShown());
    EXPECT_EQ(gallery->selectedIndex(), indexOfTheme(QStringLiteral("Dark")));
    EXPECT_EQ(undo().count(), 0);

    const int patagonia = indexOfTheme(QStringLiteral("Patagonia"));
    ThemeGalleryCell* tile = gallery->item(patagonia);
    // The tile may lie outside the visible part of the scroll area, so it is scrolled into view
    // before the click.
    gallery->collectionView()->ensureWidgetVisible(tile);
    QTest::mouseClick(tile->imageView(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 95));
    EXPECT_EQ(theme(), patagoniaTheme());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Apply Theme \"Patagonia\""));
    // Picking a theme applies it at once and leaves the gallery open, so another can be tried.
    EXPECT_TRUE(carousel->galleryPopover()->isShown());
    RunLoop::drain();
    EXPECT_EQ(inspector.themeSelector()->currentText(), QStringLiteral("Patagonia"));

    // The new document shares nothing with the first one but the settings, so its theme shows that
    // the pick was stored as the default. The caller owns the returned document, here through the
    // unique_ptr.
    std::unique_ptr<KLDocument> fresh(KLDocument::initWithType(QString::fromLatin1(KLDocument::nativeType)));
    EXPECT_EQ(fresh->project().projectStyle, patagoniaTheme());
}
