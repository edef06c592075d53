// test-label: controller
// test-widgets
#include "ControllerTestSupport.h"

#include "Platform/Values/FontManager.h"

namespace kiteline::testing {
namespace {

// B and Other carry fonts of an installed family with bold and italic faces.
class TextStyleTest : public ControllerFixture
{
protected:
    // Gives b the first font at size 20 and other the second at size 24, in one editing session.
    // The undo stack is cleared last, after queued work has run, so the tests count their own
    // steps from zero.
    void setFonts(const QString& first, const QString& second)
    {
        document.beginEditingSession(QStringLiteral("Fonts"));
        Node one = stored(b);
        one.style.font = Font::named(first, 20);
        Node two = stored(other);
        two.style.font = Font::named(second, 24);
        document.updateNodes({ one, two }, ProjectUpdateOperation::nodeSetFontStyle, false);
        document.commitEditingSession();
        RunLoop::drain();
        undo().clear();
    }
    // The traits are a bit mask, and a font can carry bold and italic together, so each helper
    // tests its own bit.
    static bool isBold(const Node& node) { return FontManager::traitsOfFont(node.style.font) & FontManager::boldTrait; }
    static bool isItalic(const Node& node)
    {
        return FontManager::traitsOfFont(node.style.font) & FontManager::italicTrait;
    }
};

// The new value is the opposite of the first selected node's trait and is given to the whole
// selection. It is not a toggle per node: bold and plain become plain and plain, not plain and
// bold.
TEST_F(TextStyleTest, TheFirstSelectedNodeDecidesForAll)
{
    struct Case {
        const char* name;
        QString selector;
        QString first;
        QString second;
        // The value both nodes must have afterwards, as seen through read, which picks the trait
        // the row is about.
        bool expected;
        std::function<bool(const Node&)> read;
        QString label;
    };
    // In each row the two fonts differ in the tested trait, so a command that toggled each node by
    // itself would fail on the second node. The last row starts from a bold upright font, which
    // shows that bold does not count as italic.
    const Case cases[] = {
        { "first bold: both plain", QStringLiteral("toggleNodeBold:"), QStringLiteral("DejaVuSans-Bold"),
            QStringLiteral("DejaVuSans"), false, isBold, QStringLiteral("Toggle Bold") },
        { "first plain: both bold", QStringLiteral("toggleNodeBold:"), QStringLiteral("DejaVuSans"),
            QStringLiteral("DejaVuSans-Bold"), true, isBold, QStringLiteral("Toggle Bold") },
        { "first italic: both upright", QStringLiteral("toggleNodeItalic:"), QStringLiteral("DejaVuSans-Oblique"),
            QStringLiteral("DejaVuSerif"), false, isItalic, QStringLiteral("Toggle Italic") },
        { "first upright: both italic", QStringLiteral("toggleNodeItalic:"), QStringLiteral("DejaVuSans-Bold"),
            QStringLiteral("DejaVuSerif-Italic"), true, isItalic, QStringLiteral("Toggle Italic") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFonts(c.first, c.second);
        // Taken after setFonts, so the size and centre compared below belong to the font in place
        // before the toggle. Changing the face may neither resize nor move the node.
        const Node before = stored(b);
        select({ stored(b), stored(other) });
        send(c.selector);
        EXPECT_EQ(c.read(stored(b)), c.expected);
        EXPECT_EQ(c.read(stored(other)), c.expected);
        // One step for two nodes. The count is 1 in each pass because setFonts clears the stack.
        EXPECT_EQ(undo().count(), 1);
        EXPECT_EQ(undo().undoText(), c.label);
        EXPECT_EQ(stored(b).size, before.size);
        EXPECT_EQ(stored(b).center, before.center);
    }
}

TEST_F(TextStyleTest, EachNodeKeepsItsOwnFamilyAndTheOtherTrait)
{
    setFonts(QStringLiteral("DejaVuSans-Oblique"), QStringLiteral("DejaVuSerif"));
    select({ stored(b), stored(other) });
    send(QStringLiteral("toggleNodeBold:"));
    // Bold is added to the oblique face instead of replacing it, and the size of 20 stays. The
    // other node goes to the bold face of its own serif family at 24.
    EXPECT_EQ(stored(b).style.font, Font::named(QStringLiteral("DejaVuSans-BoldOblique"), 20));
    EXPECT_EQ(stored(other).style.font, Font::named(QStringLiteral("DejaVuSerif-Bold"), 24));
    // The first node is now bold, so the second toggle takes bold away again and leaves the
    // oblique face it started with, as a second undo step.
    send(QStringLiteral("toggleNodeBold:"));
    EXPECT_EQ(stored(b).style.font, Font::named(QStringLiteral("DejaVuSans-Oblique"), 20));
    EXPECT_EQ(undo().count(), 2);
}

TEST_F(TextStyleTest, AFamilyWithoutTheFaceKeepsItsFont)
{
    const Font mono = Font::named(QStringLiteral("NoSuchFamily-Regular"), 18);
    // A conversion that finds no matching face hands back the font it was given, so the command
    // below has nothing to change in the node.
    EXPECT_EQ(FontManager::convertFont(mono, FontManager::boldTrait), mono);
    setFonts(QStringLiteral("NoSuchFamily-Regular"), QStringLiteral("DejaVuSans"));
    select({ stored(b) });
    send(QStringLiteral("toggleNodeBold:"));
    // The size is 20 because setFonts sets it; the 18 above belongs to the direct conversion
    // alone.
    EXPECT_EQ(stored(b).style.font, Font::named(QStringLiteral("NoSuchFamily-Regular"), 20));
    EXPECT_EQ(undo().count(), 1) << "the step is recorded all the same";
}

TEST_F(TextStyleTest, UnderlineFollowsTheFirstNode)
{
    // Both passes start with the two nodes in opposite states. With the first underlined both end
    // without a line, and with the first plain both end underlined.
    for (const bool firstUnderlined : { true, false }) {
        document.beginEditingSession(QStringLiteral("Underline"));
        Node one = stored(b);
        one.style.isUnderlined = firstUnderlined;
        Node two = stored(other);
        two.style.isUnderlined = !firstUnderlined;
        document.updateNodes({ one, two }, ProjectUpdateOperation::nodeSetFontStyle, false);
        document.commitEditingSession();
        // Drops the step made by the preparation, so the undo text read below comes from the
        // toggle.
        undo().clear();
        select({ stored(b), stored(other) });
        send(QStringLiteral("toggleNodeUnderline:"));
        EXPECT_EQ(stored(b).style.isUnderlined, !firstUnderlined);
        EXPECT_EQ(stored(other).style.isUnderlined, !firstUnderlined);
        EXPECT_EQ(undo().undoText(), QStringLiteral("Toggle Underlined"));
    }
}

TEST_F(TextStyleTest, NothingSelectedNoStepAndAnOpenSessionIsJoined)
{
    select({});
    send(QStringLiteral("toggleNodeBold:"));
    send(QStringLiteral("toggleNodeUnderline:"));
    EXPECT_EQ(undo().count(), 0);

    select({ stored(b) });
    // A new child opens an editing session together with its title editor. The underline command
    // then joins that session and ends it, so the latest step carries the session's name and not
    // "Toggle Underlined".
    send(QStringLiteral("newChildNode:"));
    ASSERT_TRUE(isEditing());
    send(QStringLiteral("toggleNodeUnderline:"));
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Child Node"));
}

}
}
