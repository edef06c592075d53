/*
 * Checks the behaviour of Node apart from its encoding: how ids are handed out, what the
 * constructors fill in, what counts as equal, and how pictures, affinities and styled text are
 * derived. The id tests share one process-wide counter that building a node can raise, so they
 * measure from its current value, and the test that exhausts it runs in forked children. Equality
 * and hashing look at the uid, while separate comparisons look at the contents. Pictures pass
 * through setImage, which fits them, so expected sizes are those after fitting.
 */
#include "Platform/Runtime/MessageError.h"
#include "Model/Foundation/Uniqued.h"
#include "Model/Graph/Node.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <unordered_set>

using namespace kiteline;

// Runs first in a fresh process (ctest starts one per test); skipped when others ran before.
TEST(NodeUIDCounter, FirstNewNodesOfAProcessGetOneAndTwo)
{
    // Ids 1 and 2 come out only if no node has raised the counter yet, as it lasts for the whole
    // process.
    if (nodeUIDCounter() != 0)
        GTEST_SKIP() << "counter already used in this process";
    EXPECT_EQ(Node(QStringLiteral("a"), NodeStyle(), QPointF(), QSizeF()).uid, 1);
    EXPECT_EQ(Node(QStringLiteral("b"), NodeStyle(), QPointF(), QSizeF()).uid, 2);
    // The counter holds the last id handed out, not the next one.
    EXPECT_EQ(nodeUIDCounter(), 2);
}

// A known id at or above the counter sets it to that id plus one, and the parent's id counts in
// the same way; lower ids change nothing. The expectations are relative to `base`, because earlier
// tests may have used the counter.
TEST(NodeUIDCounter, KnownIdsRaiseTheCounterAboveThemAndTheirParent)
{
    const NodeID base = nodeUIDCounter();
    Node known(base + 31, std::nullopt, NodeStyle());
    EXPECT_EQ(known.uid, base + 31);
    EXPECT_EQ(nodeUIDCounter(), base + 32);
    // New ids are the counter plus one: 31 raised it to 32, so 33 comes next and 32 stays unused.
    EXPECT_EQ(Node(QString(), NodeStyle(), QPointF(), QSizeF()).uid, base + 33) << "leaves a gap of one";

    Node below(base + 5, std::nullopt, NodeStyle());
    EXPECT_EQ(nodeUIDCounter(), base + 33);

    // The uid of base + 7 is below the counter; the parent's base + 99 is what raises it.
    Node withParent(base + 7, base + 99, NodeStyle());
    EXPECT_EQ(withParent.parentUID, base + 99);
    EXPECT_EQ(nodeUIDCounter(), base + 100);

    // An id equal to the counter still raises it, from 100 to 101.
    Node equalToCounter(base + 100, std::nullopt, NodeStyle());
    EXPECT_EQ(nodeUIDCounter(), base + 101);

    // The placeholder id -1 leaves the counter alone, whether it is passed in or comes from the
    // default constructor.
    Node placeholder(-1, std::nullopt, NodeStyle());
    Node defaultPlaceholder;
    EXPECT_EQ(defaultPlaceholder.uid, -1);
    EXPECT_EQ(nodeUIDCounter(), base + 101);

    EXPECT_EQ(nextNodeUID(), base + 102);
    EXPECT_EQ(nodeUIDCounter(), base + 102);
}

TEST(NodeUIDCounter, NeverWrapsRoundOrRepeatsAnIdAtTheTopOfTheRange)
{
    // Forked, so the exhausted counter does not reach the other tests.
    constexpr NodeID top = std::numeric_limits<NodeID>::max();
    constexpr NodeID bottom = std::numeric_limits<NodeID>::min();
    // The child raises the counter with top - 2, which leaves it at top - 1, so the next id is the
    // top itself. After that, ids run downwards from the lowest one seen: -50 gives -51, then -52.
    // Once bottom + 1 has been seen, bottom is the last id. The child reports through its exit
    // code, because EXPECT failures inside it would not reach the parent process.
    EXPECT_EXIT(
        {
            raiseNodeUIDCounter(top - 2);
            bool ok = nextNodeUID() == top;
            ok = ok && nodeUIDCounter() == top;
            // Nothing is left above: new nodes take ids below every id seen, and a document that
            // held the top id can still be edited.
            raiseNodeUIDCounter(-50);
            ok = ok && nextNodeUID() == -51;
            ok = ok && Node(QString(), NodeStyle(), QPointF(), QSizeF()).uid == -52;
            ok = ok && nodeUIDCounter() == top;
            // Only with both ends taken are there no ids left.
            raiseNodeUIDCounter(bottom + 1);
            ok = ok && nextNodeUID() == bottom;
            try {
                // With both ends used up, the call has to throw rather than return an id.
                nextNodeUID();
                ok = false;
            } catch (const MessageError&) {
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Here one constructor call takes the top id both as uid and as parent. Adding one to it would
    // overflow, so the counter must stop at the top and the next new id comes from the negative
    // side.
    EXPECT_EXIT(
        {
            Node known(top, top, NodeStyle());
            bool ok = nodeUIDCounter() == top && known.uid == top;
            // Below the placeholder -1, which is never handed out.
            ok = ok && nextNodeUID() < -1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Both constructors must agree on the defaults, so one loop checks a node made with a fresh id and
// one built with a known id. The fields that depend on the constructor's arguments are checked
// after it.
TEST(Node, InitialisersGiveTheDefaults)
{
    // The two clock readings enclose the moment of creation, so createdTimestamp can be checked
    // without knowing its exact value.
    const double before = currentTimestamp();
    const Node made(QStringLiteral("Title"), NodeStyle(), QPointF(3, 4), QSizeF(50, 20));
    const Node known(5000000, 17, NodeStyle());
    const double after = currentTimestamp();

    for (const Node* node : { &made, &known }) {
        EXPECT_TRUE(node->childrenUIDs.isEmpty());
        EXPECT_TRUE(node->autoSize);
        EXPECT_FALSE(node->isFolded);
        EXPECT_EQ(node->horizontalAffinity, HorizontalAffinity::right);
        EXPECT_EQ(node->verticalAffinity, VerticalAffinity::below);
        EXPECT_TRUE(node->url.isEmpty());
        EXPECT_TRUE(node->note.isEmpty());
        EXPECT_EQ(node->shape, NodeShape::underline);
        EXPECT_FALSE(node->layoutOptions.has_value());
        EXPECT_GE(node->createdTimestamp, before);
        EXPECT_LE(node->createdTimestamp, after);
        EXPECT_EQ(node->modifiedTimestamp, -1.0);
        EXPECT_FALSE(node->image().has_value());
        EXPECT_FALSE(node->childrenShouldInheritShape);
        EXPECT_EQ(node->style, NodeStyle());
    }
    EXPECT_FALSE(made.parentUID.has_value());
    EXPECT_EQ(made.title, QStringLiteral("Title"));
    EXPECT_EQ(made.center, QPointF(3, 4));
    EXPECT_EQ(made.size, QSizeF(50, 20));
    EXPECT_EQ(known.uid, 5000000);
    EXPECT_EQ(known.parentUID, 17);
    EXPECT_EQ(known.center, QPointF(0, 0));
    EXPECT_EQ(known.size, QSizeF(0, 0));
    EXPECT_TRUE(known.title.isEmpty());
}

// Two records with the same uid are equal and share a hash even when their titles differ;
// contentDiffers is what tells them apart. A node with the same title but a fresh uid is unequal.
TEST(Node, EqualityAndHashingUseTheUidAlone)
{
    Node a(QStringLiteral("one"), NodeStyle(), QPointF(), QSizeF());
    Node b = a;
    b.title = QStringLiteral("two");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(std::hash<Node>()(a), std::hash<Node>()(b));
    EXPECT_TRUE(a.contentDiffers(b));
    EXPECT_NE(a, Node(QStringLiteral("one"), NodeStyle(), QPointF(), QSizeF()));
    // A hash set needs hash and equality to agree. With both resting on the uid, the second record
    // is dropped.
    std::unordered_set<Node> set { a, b };
    EXPECT_EQ(set.size(), 1u);
}

// The node list form keeps the first record of each uid, whatever its contents, in the given order.
TEST(Node, UniquedKeepsTheFirstRecordOfEachUid)
{
    // The title records which occurrence of a uid this is. Nodes compare equal by uid, so
    // comparing the nodes themselves would not reveal which one survived.
    auto titled = [](NodeID uid, const char* title) {
        Node node(uid, std::nullopt, NodeStyle());
        node.title = QString::fromLatin1(title);
        return node;
    };
    const QList<Node> nodes { titled(3, "first 3"), titled(1, "first 1"), titled(3, "second 3"), titled(2, "2"),
        titled(1, "second 1") };
    const QList<Node> result = uniqued(nodes);
    QStringList titles;
    for (const Node& node : result)
        titles.append(node.title);
    EXPECT_EQ(titles, (QStringList { "first 3", "first 1", "2" }));
    EXPECT_TRUE(uniqued(QList<Node>()).isEmpty());
    // The uid stays the same, so differsInContent must go by more than equality.
    Node retitled = nodes[0];
    EXPECT_FALSE(retitled.differsInContent(nodes[0]));
    retitled.title = QStringLiteral("other");
    EXPECT_TRUE(retitled.differsInContent(nodes[0]));
}

namespace {

// fill() sets each pixel, as a new QImage starts uninitialised.
QImage filledImage(int width, int height, QColor colour = Qt::blue)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

}

// Changes one field at a time on a copy and expects contentDiffers to notice. The second
// comparison, differsBesidesPlace, must notice the same changes except those to the centre and the
// two affinities, which are the cases marked as place.
TEST(Node, ContentDiffersOnEveryComparedFieldButNotOnModifiedTimestamp)
{
    Node base(400, std::nullopt, NodeStyle());
    base.createdTimestamp = 1000.5;

    using Change = void (*)(Node&);
    const struct {
        const char* field;
        Change change;
        bool place = false; // a move changes it, so the comparison besides the place skips it
    } cases[] = {
        { "uid", [](Node& n) { n.uid = 401; } },
        { "parentUID", [](Node& n) { n.parentUID = 1; } },
        { "childrenUIDs", [](Node& n) { n.childrenUIDs = { 1 }; } },
        { "center.x", [](Node& n) { n.center.setX(1); }, true },
        { "center.y", [](Node& n) { n.center.setY(1); }, true },
        { "size.width", [](Node& n) { n.size.setWidth(1); } },
        { "size.height", [](Node& n) { n.size.setHeight(1); } },
        { "autoSize", [](Node& n) { n.autoSize = false; } },
        { "isFolded", [](Node& n) { n.isFolded = true; } },
        { "title", [](Node& n) { n.title = QStringLiteral("t"); } },
        { "url", [](Node& n) { n.url = QStringLiteral("u"); } },
        { "note", [](Node& n) { n.note = QStringLiteral("n"); } },
        { "shape", [](Node& n) { n.shape = NodeShape::cloud; } },
        { "image", [](Node& n) { n.setImage(filledImage(4, 4)); } },
        { "childrenShouldInheritShape", [](Node& n) { n.childrenShouldInheritShape = true; } },
        { "style", [](Node& n) { n.style.isUnderlined = true; } },
        { "createdTimestamp", [](Node& n) { n.createdTimestamp = 1000.25; } },
        { "horizontalAffinity", [](Node& n) { n.horizontalAffinity = HorizontalAffinity::left; }, true },
        { "verticalAffinity", [](Node& n) { n.verticalAffinity = VerticalAffinity::above; }, true },
        { "layoutOptions", [](Node& n) { n.layoutOptions = LayoutOptions(); } },
    };
    // Both directions are tried, since a comparison that looked at an optional on one side only
    // could pass one way and fail the other.
    for (const auto& c : cases) {
        Node changed = base;
        c.change(changed);
        EXPECT_TRUE(changed.contentDiffers(base)) << c.field;
        EXPECT_TRUE(base.contentDiffers(changed)) << c.field;
        EXPECT_EQ(changed.differsBesidesPlace(base), !c.place) << c.field;
        EXPECT_EQ(base.differsBesidesPlace(changed), !c.place) << c.field;
    }

    // modifiedTimestamp is excluded from both comparisons, so a node that was only stamped counts
    // as unchanged.
    Node stamped = base;
    stamped.modifiedTimestamp = 5;
    EXPECT_FALSE(stamped.contentDiffers(base));
    EXPECT_FALSE(base.contentDiffers(base));
    EXPECT_FALSE(stamped.differsBesidesPlace(base));
}

// Pictures count as the same when their pixels are, whether the nodes share one or hold separately
// made ones. Layout options are compared by value and not merely by presence.
TEST(Node, ContentComparisonOfImagesAndLayoutOptions)
{
    Node a(401, std::nullopt, NodeStyle());
    a.setImage(filledImage(8, 8, Qt::red));
    Node b = a;
    EXPECT_FALSE(a.contentDiffers(b)) << "shared picture";
    // A newly made image of the same colour, so being the same object cannot be what makes it
    // equal.
    b.setImage(filledImage(8, 8, Qt::red));
    EXPECT_FALSE(a.contentDiffers(b)) << "equal pictures";
    b.setImage(filledImage(8, 8, Qt::green));
    EXPECT_TRUE(a.contentDiffers(b));

    a.layoutOptions = LayoutOptions();
    b = a;
    b.layoutOptions->isManual = true;
    EXPECT_TRUE(a.contentDiffers(b));
}

// NaN is unequal to itself, so a node with NaN in its centre or size differs even from itself. A
// shortcut that treated an object as equal to its own address would break this.
TEST(Node, NaNGeometryAlwaysDiffers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Node a(402, std::nullopt, NodeStyle());
    a.center = QPointF(nan, 0);
    EXPECT_TRUE(a.contentDiffers(a));
    Node b(403, std::nullopt, NodeStyle());
    b.size = QSizeF(10, nan);
    EXPECT_TRUE(b.contentDiffers(b));
}

// An affinity becomes left or above only when the node's centre is strictly smaller than the
// other's on that axis. Ties, and comparisons with NaN, which are false, give right and below. For
// example, (9, 11) against (10, 10) is left and below.
TEST(Node, UpdateAffinitiesFromTheTwoCentres)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QPointF centre;
        QPointF other;
        HorizontalAffinity horizontal;
        VerticalAffinity vertical;
    } cases[] = {
        { { 10, 10 }, { 10, 10 }, HorizontalAffinity::right, VerticalAffinity::below },
        { { 11, 11 }, { 10, 10 }, HorizontalAffinity::right, VerticalAffinity::below },
        { { 9, 9 }, { 10, 10 }, HorizontalAffinity::left, VerticalAffinity::above },
        { { 9, 11 }, { 10, 10 }, HorizontalAffinity::left, VerticalAffinity::below },
        { { nan, nan }, { 10, 10 }, HorizontalAffinity::right, VerticalAffinity::below },
        { { 0, 0 }, { nan, nan }, HorizontalAffinity::right, VerticalAffinity::below },
    };
    for (const auto& c : cases) {
        Node node(404, std::nullopt, NodeStyle());
        // Starts from the opposite values, so a call that changed nothing would fail.
        node.horizontalAffinity = c.horizontal == HorizontalAffinity::left ? HorizontalAffinity::right
                                                                          : HorizontalAffinity::left;
        node.verticalAffinity = c.vertical == VerticalAffinity::above ? VerticalAffinity::below : VerticalAffinity::above;
        node.center = c.centre;
        Node other(405, std::nullopt, NodeStyle());
        other.center = c.other;
        const QPointF before = node.center;
        node.updateAffinities(other);
        EXPECT_EQ(node.horizontalAffinity, c.horizontal) << c.centre.x() << " vs " << c.other.x();
        EXPECT_EQ(node.verticalAffinity, c.vertical) << c.centre.y() << " vs " << c.other.y();
        // The centre must stay as it was. NaN is let through, as it would not compare equal to
        // itself.
        EXPECT_TRUE(std::isnan(before.x()) || node.center == before);
    }
}

// fittingSize scales the longer side to the limit in either direction and truncates the other. 500
// x 300 grows to 1024 x 614, from 300 * 1024 / 500 = 614.4, and 5000 x 2 falls to a height of 0.
TEST(ImageFitting, LongerSideBecomesTheLimit)
{
    const struct {
        int w, h;
        double fittedW, fittedH;
    } cases[] = {
        { 4000, 3000, 1024, 768 },
        { 3000, 4000, 768, 1024 },
        { 1500, 1000, 1024, 682 },
        { 500, 300, 1024, 614 },
        { 2048, 2048, 1024, 1024 },
        { 5000, 2, 1024, 0 },
    };
    for (const auto& c : cases) {
        const QSizeF fitted = fittingSize(QImage(c.w, c.h, QImage::Format_ARGB32), 1024, 1024);
        EXPECT_EQ(fitted, QSizeF(c.fittedW, c.fittedH)) << c.w << "x" << c.h;
    }
    // A null image has no longer side to divide by, and the result must be a plain 0 x 0.
    EXPECT_EQ(fittingSize(QImage(), 1024, 1024), QSizeF(0, 0));
}

// Unlike fittingSize, setImage leaves a picture within the limit at its own size, so 500 x 300
// stays. A picture whose shorter side truncates to 0 is not stored at all.
TEST(NodeImage, PicturesAreStoredFittedNeverEnlargedAtOnePixelPerPoint)
{
    const struct {
        int w, h;
        std::optional<QSize> stored;
    } cases[] = {
        { 500, 300, QSize(500, 300) },
        { 4000, 3000, QSize(1024, 768) },
        { 2048, 2048, QSize(1024, 1024) },
        { 1500, 1000, QSize(1024, 682) },
        { 1, 1, QSize(1, 1) },
        { 5000, 2, std::nullopt },
    };
    for (const auto& c : cases) {
        Node node(406, std::nullopt, NodeStyle());
        QImage source = filledImage(c.w, c.h, QColor(10, 200, 30));
        // At a ratio of 2, a 500 x 300 picture covers 250 x 150 points. The stored one must be
        // measured in pixels and carry a ratio of 1.
        source.setDevicePixelRatio(2.0);
        node.setImage(source);
        if (!c.stored) {
            EXPECT_FALSE(node.image().has_value()) << c.w << "x" << c.h;
            continue;
        }
        ASSERT_TRUE(node.image().has_value()) << c.w << "x" << c.h;
        EXPECT_EQ(node.image()->size(), *c.stored);
        EXPECT_EQ(node.image()->devicePixelRatio(), 1.0);
        EXPECT_EQ(node.image()->pixelColor(0, 0), QColor(10, 200, 30));
        // The far corner would show a border that scaling left unpainted or blended.
        EXPECT_EQ(node.image()->pixelColor(c.stored->width() - 1, c.stored->height() - 1), QColor(10, 200, 30));
    }
}

TEST(NodeImage, AbsentOrEmptyPictureClearsTheImage)
{
    Node node(407, std::nullopt, NodeStyle());
    node.setImage(filledImage(4, 4));
    ASSERT_TRUE(node.image().has_value());
    node.setImage(std::nullopt);
    EXPECT_FALSE(node.image().has_value());
    // Set again, so that the null QImage has a picture to clear.
    node.setImage(filledImage(4, 4));
    node.setImage(QImage());
    EXPECT_FALSE(node.image().has_value());
}

// resized() keeps a picture smaller than the target at its own size, here 2 x 1 within 10 x 10,
// and returns nothing for a target of zero width or a null source.
TEST(NodeImage, ResizedKeepsTransparencyAndCopiesPixels)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    source.setPixelColor(1, 0, QColor(0, 0, 255, 255));
    const auto result = resized(source, QSizeF(10, 10));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), QSize(2, 1));
    // Only alpha is compared, as the colour under a fully transparent pixel is not visible.
    EXPECT_EQ(result->pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(result->pixelColor(1, 0), QColor(0, 0, 255, 255));
    EXPECT_FALSE(resized(source, QSizeF(0, 5)).has_value());
    EXPECT_FALSE(resized(QImage(), QSizeF(5, 5)).has_value());
}

// Font, text colour and alignment come from the node's style. The underline follows the text
// colour, whereas the strike-through has a fixed colour of its own.
TEST(Node, AttributedTitleCarriesTheStyle)
{
    NodeStyle style;
    style.textColor = Color::calibratedRGB(0.2, 0.3, 0.4, 1);
    style.font = Font::named(QStringLiteral("Helvetica"), 20);
    style.textAlignment = 1;
    style.isStrikeThrough = true;
    style.isUnderlined = true;
    Node node(QStringLiteral("Budget"), style, QPointF(), QSizeF());

    const NodeAttributedText title = node.attributedTitle();
    EXPECT_EQ(title.string, QStringLiteral("Budget"));
    EXPECT_EQ(title.font, style.font);
    EXPECT_EQ(title.foregroundColor, style.textColor);
    EXPECT_EQ(title.paragraphStyle.alignment, 1);
    EXPECT_TRUE(title.paragraphStyle.wrapsByWord);
    // Compares the whole paragraph style, so a non-zero value in one of the remaining fields would
    // be caught too.
    EXPECT_EQ(title.paragraphStyle, (ParagraphStyle { 1, true, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(title.isUnderlined);
    EXPECT_EQ(title.underlineColor, style.textColor);
    EXPECT_TRUE(title.isStrikeThrough);
    EXPECT_EQ(title.strikeThroughColor, Color::sRGB(1, 0, 0, 1)) << "red, not the text colour";

    // The flags are read on each call, so a change to the style shows in the next title.
    node.style.isUnderlined = false;
    node.style.isStrikeThrough = false;
    EXPECT_FALSE(node.attributedTitle().isUnderlined);
    EXPECT_FALSE(node.attributedTitle().isStrikeThrough);
}

// The note ignores the node's own font: with Helvetica 40 set, it still comes out in the system
// font at 16.
TEST(Node, AttributedNoteUsesTheSystemFontAndTextColour)
{
    Node node(408, std::nullopt, NodeStyle());
    node.note = QStringLiteral("Remember the milk");
    node.style.font = Font::named(QStringLiteral("Helvetica"), 40);
    const NodeAttributedText note = node.attributedNote();
    EXPECT_EQ(note.string, node.note);
    EXPECT_EQ(note.font, Font::system(16));
    EXPECT_FALSE(note.foregroundColor.has_value()) << "the appearance-following text colour";
    EXPECT_EQ(note.paragraphStyle.alignment, 0);
    EXPECT_TRUE(Node().attributedNote().string.isEmpty());
}

// A connection has a direction, so swapping its ends makes a different one.
TEST(NodeConnection, ComparesBothEndsInOrder)
{
    EXPECT_EQ((NodeConnection { 1, 2 }), (NodeConnection { 1, 2 }));
    EXPECT_NE((NodeConnection { 1, 2 }), (NodeConnection { 2, 1 }));
}
