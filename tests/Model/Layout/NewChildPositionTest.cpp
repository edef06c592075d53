/*
 * Checks the point suggested for a new child, given its parent and the children already there.
 * Each table row describes a small tree; positionFor builds it, creates the layouter for the row's
 * orientation and asks for the point. The rows show the side being taken from the grandparent's
 * position when there is one, and otherwise from the subtype or the children present. On that side
 * the new child goes next to the outermost sibling, or level with the parent when there is none.
 */
#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <functional>

namespace kiteline {
namespace {

using layouttest::Forest;
using HSubtype = HorizontalGraphLayouter::LayoutSubtype;
using VSubtype = VerticalGraphLayouter::LayoutSubtype;

struct Sibling
{
    QPointF center;
    bool descending = false; // left / above
    QSizeF size = QSizeF(80, 30);
};

enum class Kind { horizontal, vertical };

struct Case
{
    const char* name;
    Kind kind;
    // An int because each orientation has its own subtype enumeration. positionFor casts it back
    // according to kind, so the two fields must belong together.
    int subtype;
    QList<Sibling> siblings;
    QPointF expected;
    // Parent 1 at (0, 0) gets its own parent 9 here when set.
    std::optional<QPointF> grandparent = std::nullopt;
    bool childHasParent = true;
    bool manual = false;
};

// Parent 1 (0, 0) 100 x 40 with the given children, then the new child 100 (80 x 30) listed last,
// as the document holds them when it asks; the parent is passed without the new child.
QPointF positionFor(const Case& c)
{
    Forest forest;
    if (c.grandparent)
        forest.add(9, std::nullopt, *c.grandparent, QSizeF(100, 40));
    forest.add(1, c.grandparent ? std::optional<NodeID>(9) : std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    // Siblings take ids from 2 in list order, which leaves 9 and 100 for the grandparent and the
    // new child.
    NodeID uid = 2;
    for (const Sibling& sibling : c.siblings) {
        Node& node = forest.add(uid++, 1, sibling.center, sibling.size);
        node.horizontalAffinity = sibling.descending ? HorizontalAffinity::left : HorizontalAffinity::right;
        node.verticalAffinity = sibling.descending ? VerticalAffinity::above : VerticalAffinity::below;
    }
    // Copied before the new child is added, because add appends the child's id to the stored
    // parent. The layouter is thus given a parent listing only the old children, while the graph's
    // record lists the new one too.
    const Node parent = forest[1];
    Node& child = forest.add(100, 1, QPointF(0, 0), QSizeF(80, 30));
    // Clears only the child's own link; node 1 goes on listing it.
    if (!c.childHasParent)
        child.parentUID.reset();
    const Graph graph = forest.graph();
    if (c.kind == Kind::horizontal)
        return HorizontalGraphLayouter(graph, 60.0, HSubtype(c.subtype), c.manual, 10.0)
            .positionForNewChild(parent, forest[100]);
    return VerticalGraphLayouter(graph, 10.0, VSubtype(c.subtype), c.manual, 100.0)
        .positionForNewChild(parent, forest[100]);
}

// The distance from the parent is half of each box plus the spacing: 50 + 60 + 40 = 150 sideways
// and 20 + 100 + 15 = 135 up or down. Next to a sibling it is half of each box plus twice 10: 40 +
// 20 + 40 = 100 for a child 80 wide, 15 + 20 + 15 = 50 for one 30 high.
TEST(NewChildPositionTest, PointsNextToParentAndSiblings)
{
    const int leftToRight = int(HSubtype::leftToRight);
    const int rightToLeft = int(HSubtype::rightToLeft);
    const int hBalanced = int(HSubtype::balanced);
    const int topDown = int(VSubtype::topDown);
    const int bottomUp = int(VSubtype::bottomUp);
    const int vBalanced = int(VSubtype::balanced);
    // Shared by a top down and a bottom up row, which must give the same point at a root: above,
    // at 0 - 100 = -100.
    const QList<Sibling> threeVertical = { { { 0, 135 } }, { { 100, -135 } }, { { 200, 135 } } };
    // When two siblings share a centre the later one is the edge, so its width of 120 gives 100 +
    // 60 + 20 + 40 = 220, not 200. A new child without a parent id takes the parent's y of 0 and
    // disregards the sibling at 80.
    const Case cases[] = {
        { "vertical root without children", Kind::vertical, topDown, {}, { 0, 135 } },
        { "vertical, one child: above, right of it", Kind::vertical, topDown, { { { 0, 135 } } }, { 100, -135 } },
        { "vertical, two children: below, right of the rightmost", Kind::vertical, topDown,
            { { { 0, 135 } }, { { 100, -135 } } }, { 200, 135 } },
        { "vertical, three children: above, left of the leftmost", Kind::vertical, topDown, threeVertical,
            { -100, -135 } },
        { "bottom up ignores the subtype at a root", Kind::vertical, bottomUp, threeVertical, { -100, -135 } },
        { "horizontal root, left to right", Kind::horizontal, leftToRight, {}, { 150, 0 } },
        { "horizontal root, right to left", Kind::horizontal, rightToLeft, {}, { -150, 0 } },
        { "horizontal, one child: below it", Kind::horizontal, leftToRight, { { { 150, 0 } } }, { 150, 50 } },
        { "horizontal, two children: above the topmost", Kind::horizontal, leftToRight,
            { { { 150, 0 } }, { { 150, 50 } } }, { 150, -50 } },
        { "grandparent to the right: to the left", Kind::horizontal, leftToRight, {}, { -150, 0 }, QPointF(200, 0) },
        { "grandparent level with the parent: ascending", Kind::horizontal, rightToLeft, {}, { 150, 0 },
            QPointF(0, -100) },
        { "vertical, grandparent below: above", Kind::vertical, topDown, {}, { 0, -135 }, QPointF(0, 300) },
        { "vertical balanced, tie goes below, left of the leftmost below", Kind::vertical, vBalanced,
            { { { -100, -135 }, true }, { { 100, -135 }, true }, { { -50, 135 } }, { { 50, 135 } } }, { -150, 135 } },
        { "horizontal balanced, fewer on the left: left, below the only one", Kind::horizontal, hBalanced,
            { { { -150, 0 }, true }, { { 150, -25 } }, { { 150, 25 } } }, { -150, 50 } },
        { "horizontal balanced root without children: right", Kind::horizontal, hBalanced, {}, { 150, 0 } },
        { "equal centres: the later sibling is the last", Kind::vertical, topDown,
            { { { 100, 135 } }, { { 100, 135 }, false, QSizeF(120, 30) } }, { 220, 135 } },
        { "new child without a parent: parent's sibling coordinate", Kind::horizontal, leftToRight, { { { 150, 80 } } },
            { 150, 0 }, std::nullopt, false },
        { "manual tree, same answer", Kind::horizontal, leftToRight, { { { 150, 0 } }, { { 150, 50 } } }, { 150, -50 },
            std::nullopt, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF point = positionFor(c);
        // Comparing the coordinates as doubles is exact, whereas == on QPointF accepts tiny
        // differences.
        EXPECT_EQ(point.x(), c.expected.x());
        EXPECT_EQ(point.y(), c.expected.y());
    }
}

}
}
