// test-widgets
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspectorTestSupport.h"

#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/OnlyIntegerValueFormatter.h"

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Partial text is judged as a whole number, so a lone sign is refused although it begins an
// accepted entry such as "-3". Blanks around the digits are refused too, while leading zeros pass.
TEST(OnlyIntegerValueFormatter, AcceptsOnlyEmptyTextOrAWholeSigned64BitInteger)
{
    const char* accepted[] = { "", "12", "+12", "-3", "007", "-9223372036854775808", "9223372036854775807" };
    for (const char* text : accepted)
        EXPECT_TRUE(OnlyIntegerValueFormatter::isPartialStringValid(QString::fromLatin1(text))) << text;
    // The two 19-digit entries lie one past either end of the signed 64-bit range, so a check on
    // length or digits alone would let them through.
    const char* refused[] = { "1.5", " 12", "12 ", "12a", "+", "-", "+-3", "--3", "9223372036854775808",
        "-9223372036854775809", "\xd9\xa3" };
    // The last entry is a two-byte UTF-8 sequence, so this loop decodes with fromUtf8; fromLatin1
    // would split it into two other characters.
    for (const char* text : refused)
        EXPECT_FALSE(OnlyIntegerValueFormatter::isPartialStringValid(QString::fromUtf8(text))) << text;
    EXPECT_EQ(OnlyIntegerValueFormatter::integerValue(QStringLiteral("+12")), 12);
    // Empty text passes the check above, so it needs a value as well, and that value is 0.
    EXPECT_EQ(OnlyIntegerValueFormatter::integerValue(QString()), 0);
}

TEST(NodeStyleInspectorFontList, FamiliesAreListedOnceInCodePointOrder)
{
    // Three Zeta Sans faces must fold into one family, while "alpha sans" and "Alpha Sans" differ
    // in case and stay apart.
    ScopedFontCatalog fonts(FontCatalog::pinned({ QStringLiteral("Zeta Sans"), QStringLiteral("Zeta Sans Bold"),
        QStringLiteral("Zeta Sans Italic"), QStringLiteral("alpha sans"), QStringLiteral("Alpha Sans") }));
    // Code point order puts "Zeta Sans" before "alpha sans", because Z is 0x5A and a is 0x61.
    EXPECT_EQ(NodeStyleInspector::buildFontFamilyList(),
        (QStringList { "Alpha Sans", "DejaVu Sans", "DejaVu Sans Mono", "Zeta Sans", "alpha sans" }));
}

TEST(NodeStyleInspectorFontList, InstalledFamiliesAndThemeFacesAreListed)
{
    QStringList families = NodeStyleInspector::buildFontFamilyList();
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(families.contains(QStringLiteral("Helvetica Neue"))) << "theme faces under their own names";
    // removeDuplicates returns how many entries it took out, so 0 means the list had no repeats.
    EXPECT_EQ(families.removeDuplicates(), 0);
}

class NodeStyleInspectorFontMenuTest : public NodeStyleInspectorFixture { };

TEST_F(NodeStyleInspectorFontMenuTest, ListArrivingLateSelectsTheNodesFamily)
{
    editNode(a, [](Node& n) { n.style.font = fontWithName(QStringLiteral("Duo Sans Bold"), 14).value(); });
    select({ a });
    EXPECT_EQ(inspector->fontNameDropdown->titleOfSelectedItem(), QStringLiteral("Duo Sans"));
    // This list lacks the node's family, so the refill at the end can only find "Duo Sans" again
    // from the node, not from the menu's earlier entries.
    inspector->fillFontNameDropdown({ QStringLiteral("Helvetica Neue") });
    EXPECT_EQ(itemTitles(inspector->fontNameDropdown), QStringList { "Helvetica Neue" });
    inspector->fillFontNameDropdown(NodeStyleInspector::buildFontFamilyList());
    EXPECT_EQ(inspector->fontNameDropdown->titleOfSelectedItem(), QStringLiteral("Duo Sans"));
    // Refilling the menu must not count as a font choice, which would leave an undo step.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(NodeStyleInspectorFontMenuTest, OpenMenuShowsFamiliesInTheirFacesUntilClosed)
{
    PopUpButton* popUp = inspector->fontNameDropdown;
    // An item has a face of its own only while its font role holds a valid value.
    const auto hasFace = [popUp](const char* title) {
        return popUp->itemData(popUp->indexOfItemWithTitle(QString::fromLatin1(title)), Qt::FontRole).isValid();
    };
    ASSERT_TRUE(popUp->selectItemWithTitle(QStringLiteral("Helvetica Neue")));
    inspector->menuWillOpen();
    EXPECT_TRUE(hasFace("Helvetica Neue"));
    EXPECT_TRUE(hasFace("Duo Sans"));
    EXPECT_FALSE(hasFace("Odd Sans")) << "a family without a regular face has no font of its bare name";
    // Closing takes the face from the selected item alone; "Duo Sans" keeps its own, and the next
    // opening has to give "Helvetica Neue" its face back.
    inspector->menuDidClose();
    EXPECT_FALSE(hasFace("Helvetica Neue")) << "the selected item shows in the control's font";
    EXPECT_TRUE(hasFace("Duo Sans"));
    inspector->menuWillOpen();
    EXPECT_TRUE(hasFace("Helvetica Neue"));
}

}
