/*
 * Pins how titles are measured and wrapped and how the results become node sizes, frames and
 * images. The fixture installs a pinned font catalog and builds the texts and nodes handed to the
 * measuring functions, so many expected numbers can be written in terms of the face's own line
 * height and widths. The earlier tests take one rule at a time, such as the extra line of height,
 * the margin of 40 or the wrap at 300. The last ones compare with OneLayoutPerMeasure, which makes
 * a fresh layout for each measure, so that results kept between calls can't drift from the plain
 * rules.
 */
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Values/FontCatalog.h"

#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace kiteline;

namespace {

// Every measure here runs on DejaVu Sans, so the rules hold the same way on every machine.
class TextMeasuringTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so the catalog is put in place before
    // the test body and given back after it.
    ScopedFontCatalog m_fonts { FontCatalog::pinned() };

    static NodeAttributedText text(const QString& string, double size = 20.0)
    {
        NodeAttributedText t;
        t.string = string;
        t.font = Font::system(size);
        return t;
    }

    // Without a parentUID the node counts as a root, which matters for the minimum size of an
    // empty title. The default size of 0 by 0 keeps the current size from influencing the result,
    // and the fixed centre lets a test see whether sizing moved the node.
    static Node node(const QString& title, double fontSize = 20.0, QSizeF size = QSizeF(0, 0))
    {
        Node n;
        n.title = title;
        n.style.font = Font::system(fontSize);
        n.size = size;
        n.center = QPointF(100, 50);
        return n;
    }

    static QImage picture(int width = 40, int height = 30)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before use.
        image.fill(Qt::red);
        return image;
    }

    // The one-line height of the pinned face at a size.
    static double lineHeight(double size = 20.0) { return attributedStringLineHeight(text(QStringLiteral("x"), size), 300); }

    // The width of one unwrapped line, unrounded, as the longest-word rule measures it.
    static double unwrappedWidth(const QString& string, double size)
    {
        QTextLayout layout(string, qfont(Font::system(size)));
        QTextOption option = textLayoutOption(text(string, size));
        // The wrapping is switched off on a copy of the usual option, so alignment and direction
        // stay as the measuring code sets them. The line width given below then only has to exceed
        // the text.
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return line.naturalTextWidth();
    }
};

}

TEST_F(TextMeasuringTest, EmptyTextsMeasureNothing)
{
    // Even the line height of an empty text is zero, so code that needs a height for an empty
    // title has to supply one: autosizing measures a space in its place.
    EXPECT_EQ(attributedStringWidth(text(QString()), 300), 0.0);
    EXPECT_EQ(attributedStringHeight(text(QString()), 300), 0.0);
    EXPECT_EQ(attributedStringLineHeight(text(QString()), 300), 0.0);
}

TEST_F(TextMeasuringTest, HeightIsTheRoundedLinesPlusOne)
{
    const double lh = lineHeight();
    // With a line height of zero the rows below would all expect the same height of 1 and tell
    // nothing apart.
    ASSERT_GT(lh, 20.0);
    struct Case {
        QString string;
        int lines;
    };
    // LF, CR, the pair CR LF and the paragraph separator U+2029 each count as a single break, so
    // "a\r\nb" has two lines, not three.
    const Case cases[] = {
        { QStringLiteral("abc"), 1 },
        { QStringLiteral("a\nb"), 2 },
        { QStringLiteral("a\rb"), 2 },
        { QStringLiteral("a\r\nb"), 2 },
        { QStringLiteral("a") + QChar(0x2029) + QStringLiteral("b"), 2 },
        { QStringLiteral("a\n\nb"), 3 },
        // A closing break counts its empty last line, through the "-" it is measured with.
        { QStringLiteral("abc\n"), 2 },
        { QStringLiteral("abc\r"), 2 },
        { QStringLiteral("abc\r\n"), 2 },
        { QStringLiteral("\n"), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.string.toStdString());
        // Line heights are rounded up before they are added, so whole multiples come out exactly:
        // "a\n\nb" measures 3 * lh + 1. The line height itself does not include the added 1.
        EXPECT_EQ(attributedStringHeight(text(c.string), 300), c.lines * lh + 1);
        EXPECT_EQ(attributedStringLineHeight(text(c.string), 300), lh);
    }
}

TEST_F(TextMeasuringTest, WidthIsTheWidestLineCappedAndRoundedUp)
{
    const double abc = attributedStringWidth(text(QStringLiteral("abc")), 300);
    // Equal to its own ceiling, so the width is already a whole number.
    EXPECT_EQ(abc, std::ceil(abc));
    EXPECT_GT(abc, 0.0);
    // The widest of the lines, whichever comes first.
    EXPECT_EQ(attributedStringWidth(text(QStringLiteral("abc\nabcabc")), 300),
        attributedStringWidth(text(QStringLiteral("abcabc")), 300));
    // CR LF is one break.
    EXPECT_EQ(attributedStringWidth(text(QStringLiteral("abc\r\nabc")), 300), abc);
    // A closing break is measured with "-" after it.
    // ("i" is narrower than "-" in the pinned face.)
    EXPECT_EQ(attributedStringWidth(text(QStringLiteral("i\n")), 300),
        attributedStringWidth(text(QStringLiteral("i\n-")), 300));
    EXPECT_GT(attributedStringWidth(text(QStringLiteral("i\n")), 300),
        attributedStringWidth(text(QStringLiteral("i")), 300));
    // Never wider than allowed, even for a word that must be broken.
    const QString longWord(80, QLatin1Char('W'));
    EXPECT_LE(attributedStringWidth(text(longWord), 300), 300.0);
    // Three lines measure 3 * lh + 1, so the word must have been broken inside and spread over at
    // least three lines.
    EXPECT_GT(attributedStringHeight(text(longWord), 300), 3 * lineHeight());
}

TEST_F(TextMeasuringTest, LayoutEndsForWidthsThatAreNoPositiveNumber)
{
    // Zero, a negative width and NaN all leave no room, and the layout must still come to an end.
    for (double width : { 0.0, -5.0, std::nan("") }) {
        SCOPED_TRACE(width);
        const double height = attributedStringHeight(text(QStringLiteral("ab cd")), width);
        // The letters a, b, c and d go on lines of their own, which makes at least four lines,
        // plus the 1 that each height gets.
        EXPECT_GE(height, 4 * lineHeight() + 1);
    }
    // NaN fails every comparison, so it slips through checks of the form "smaller than the
    // minimum". The minimum width must still come out positive.
    Node n = node(QStringLiteral("some title"), 20, QSizeF(std::nan(""), std::nan("")));
    const QSizeF least = minimumSize(n);
    EXPECT_GT(least.width(), 0.0);
    const Node sized = autosize(n, HorizontalAffinity::right);
    // An anchor moves the centre by half the change in width. That change is NaN here, and
    // applying it would lose the node's position for good.
    EXPECT_EQ(sized.center, n.center);
}

TEST_F(TextMeasuringTest, OneLineTitleGetsMarginAndOneExtraLine)
{
    const Node n = node(QStringLiteral("A wonderful day"));
    const double t = attributedStringWidth(n.attributedTitle(), 300);
    ASSERT_GT(t + 40, 4 * lineHeight()); // wider than the height rule's minimum
    const Node sized = autosize(n);
    // The width is the text plus 40 of margin, and the height is (lines + 1) line heights, which
    // makes two for a single line.
    EXPECT_EQ(sized.size, QSizeF(t + 40, 2 * lineHeight()));
    EXPECT_EQ(sized.title, n.title);
    EXPECT_EQ(sized.center, n.center);
}

TEST_F(TextMeasuringTest, ShortTitleIsRaisedToTheMinimumSize)
{
    const Node sized = autosize(node(QStringLiteral("Hi")));
    // One line: the height rule asks for twice the height, which is four line heights.
    EXPECT_EQ(sized.size, QSizeF(4 * lineHeight(), 2 * lineHeight()));
}

TEST_F(TextMeasuringTest, LongTitlesWrapAtThreeHundred)
{
    const Node wrapped = autosize(node(QStringLiteral("one two three four five six seven eight nine ten eleven twelve "
                                                      "thirteen fourteen fifteen sixteen seventeen eighteen")));
    EXPECT_LE(wrapped.size.width(), 300.0);
    // Four line heights stand for three lines and the extra one, so the title must have wrapped at
    // least twice.
    EXPECT_GE(wrapped.size.height(), 4 * lineHeight());
    // Wrapping changes the number of lines, not the rule: the height stays a whole multiple of the
    // line height.
    EXPECT_EQ(std::fmod(wrapped.size.height(), lineHeight()), 0.0);

    // A longest word wider than 260 makes the node wider than 300.
    const Node wide = autosize(node(QStringLiteral("Supercalifragilisticexpialidocious word"), 32));
    const double word = unwrappedWidth(QStringLiteral("Supercalifragilisticexpialidocious"), 32);
    ASSERT_GT(word, 260.0);
    // The cap of 300 applies to the wrapped text, but the minimum size is applied after it and
    // asks for the longest word plus 40. Word widths are not rounded, so the node's width need not
    // be a whole number.
    EXPECT_DOUBLE_EQ(wide.size.width(), word + 40);
}

TEST_F(TextMeasuringTest, EmptyTitleIsSizedAsASpaceAndStaysEmpty)
{
    const Node empty = autosize(node(QString()));
    const Node space = autosize(node(QStringLiteral(" ")));
    // The space is used for measuring alone; it must not find its way into the title. As one line
    // it gives two line heights.
    EXPECT_EQ(empty.size, space.size);
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_EQ(empty.size.height(), 2 * lineHeight());
}

TEST_F(TextMeasuringTest, AnchorKeepsTheEdgeFacingTheParent)
{
    const Node reference = autosize(node(QStringLiteral("A wonderful day")));
    struct Case {
        std::optional<HorizontalAffinity> anchor;
        double dx;
    };
    const Case cases[] = {
        { HorizontalAffinity::right, 10 },
        { HorizontalAffinity::left, -10 },
        { std::nullopt, 0 },
    };
    for (const Case& c : cases) {
        // The node starts 20 narrower than its fitted size, so sizing adds 20 to the width. With
        // the right anchor the centre moves by half of that, from 300 to 310, which leaves the
        // left edge where it was. The left anchor mirrors this, and without an anchor the node
        // grows evenly on both sides.
        Node n = node(QStringLiteral("A wonderful day"), 20, reference.size - QSizeF(20, 0));
        n.center = QPointF(300, 200);
        const Node sized = autosize(n, c.anchor);
        EXPECT_EQ(sized.size, reference.size);
        EXPECT_EQ(sized.center, QPointF(300 + c.dx, 200));
    }

    // The list form has to give each node the size it would get alone and keep the order of the
    // nodes.
    const QList<Node> many = autosize(QList<Node> { node(QStringLiteral("a")), node(QStringLiteral("bbbbbbbbbbbbbbbbbb")) },
        HorizontalAffinity::right);
    ASSERT_EQ(many.size(), 2);
    EXPECT_EQ(many.at(0).size, autosize(node(QStringLiteral("a"))).size);
    EXPECT_EQ(many.at(1).title, QStringLiteral("bbbbbbbbbbbbbbbbbb"));
}

TEST_F(TextMeasuringTest, NodesWithAPictureNeverShrink)
{
    const QString title = QStringLiteral("Picture");
    // The size of the same title without a picture is the baseline that the rows below are
    // compared with.
    const QSizeF plain = autosize(node(title)).size;

    struct Case {
        NodeShape shape;
        QSizeF current;
        bool keepsCurrent;
    };
    // Being larger in one direction is enough to keep the whole current size: 900 by 10 stays as
    // it is, although 10 is too low for the title.
    const Case cases[] = {
        { NodeShape::roundedRect, QSizeF(0, 0), false },
        { NodeShape::ellipse, QSizeF(0, 0), false },
        { NodeShape::cloud, QSizeF(0, 0), false },
        { NodeShape::roundedRect, QSizeF(900, 10), true },
        { NodeShape::roundedRect, QSizeF(10, 900), true },
        { NodeShape::ellipse, QSizeF(10, 900), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shape));
        Node n = node(title, 20, c.current);
        n.shape = c.shape;
        n.setImage(picture());
        // Makes sure the picture was accepted; the checks below would otherwise describe a node
        // without one.
        ASSERT_TRUE(n.image());
        const QSizeF sized = autosize(n).size;
        if (c.keepsCurrent) {
            EXPECT_EQ(sized, c.current);
            continue;
        }
        // A picture asks for a width of at least 128, while the title still gets the width it
        // needs, so the larger of the two decides.
        EXPECT_GE(sized.width(), 128.0);
        EXPECT_GE(sized.width(), plain.width());
        if (c.shape == NodeShape::ellipse || c.shape == NodeShape::cloud) {
            // A square, 128 wider than the fitted width.
            EXPECT_EQ(sized.height(), sized.width());
            Node rect = n;
            rect.shape = NodeShape::roundedRect;
            EXPECT_EQ(sized.width(), autosize(rect).size.width() + 128);
        } else {
            // Other shapes make room for the picture by height alone, 128 on top of what the title
            // needs.
            EXPECT_EQ(sized.height(), plain.height() + 128);
        }
    }
}

TEST_F(TextMeasuringTest, MinimumSizes)
{
    Node root = node(QString());
    // An empty title has no height of its own, so a fixed one is used: 48 for a root and 38 for a
    // child. The width is then twice the height, which gives 96 and 76.
    EXPECT_EQ(minimumSize(root), QSizeF(96, 48));
    Node child = root;
    // Having a parent is what makes the node a child. No graph is involved, so the uid need not
    // belong to a node.
    child.parentUID = 7;
    EXPECT_EQ(minimumSize(child), QSizeF(76, 38));

    Node withPicture = node(QStringLiteral("Hi"), 20, QSizeF(200, 50));
    // Taken from the same node before it gets its picture, so the difference in height comes from
    // the picture alone.
    const QSizeF without = minimumSize(withPicture);
    withPicture.setImage(picture());
    const QSizeF with = minimumSize(withPicture);
    EXPECT_GE(with.width(), 128.0);
    EXPECT_EQ(with.height(), without.height() + 128);

    // Three or more lines: a third of the height plus 20, well under twice the height.
    const Node narrow = node(QStringLiteral("a b c d"), 20, QSizeF(5, 50));
    const QSizeF tall = minimumSize(narrow);
    // At a width of 5 the four letters stand on four lines, and the extra line makes five.
    EXPECT_EQ(tall.height(), 5 * lineHeight());
    EXPECT_GE(tall.width(), tall.height() / 3 + 20);
    EXPECT_LT(tall.width(), tall.height());
}

TEST_F(TextMeasuringTest, LongestWordCountsCharactersAsUsersSeeThem)
{
    const QString accented = QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301"); // 5 characters, 10 code units
    struct Case {
        QString title;
        QString longestWord;
    };
    // Counted in code units the accented word would win with 10 against 8; counted as readers see
    // it, it has 5 characters and "abcdefgh" is longer. In the tied rows the letters i and m
    // differ so much in width that picking the wrong word shows. Leading and repeated spaces must
    // not produce empty words.
    const Case cases[] = {
        { accented + QStringLiteral(" abcdefgh"), QStringLiteral("abcdefgh") },
        // The first of equally long words.
        { QStringLiteral("iiiiiiiii mmmmmmmmm"), QStringLiteral("iiiiiiiii") },
        { QStringLiteral("  mmmmmmmmm   iiiiiiiii "), QStringLiteral("mmmmmmmmm") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Small type on a wide node, so the word rule decides the width.
        const Node n = node(c.title, 10, QSizeF(1000, 40));
        EXPECT_NEAR(minimumSize(n).width(), unwrappedWidth(c.longestWord, 10) + 40, 0.01);
    }
}

TEST_F(TextMeasuringTest, EllipseFitSearch)
{
    // The rectangle moves in by 1 on each side until its bottom right corner lies in the ellipse.
    // After 15 steps the corner is 35 from the centre on both axes, and 2 * (35/50)^2 = 0.98 fits;
    // after 14 steps it was 36 away, and 2 * (36/50)^2 = 1.0368 did not.
    EXPECT_EQ(largestTextRect(QSizeF(100, 100), QRectF(0, 0, 100, 100), 0), QRectF(15, 15, 70, 70));

    // The corner of the result lies in the ellipse; one step larger it would not.
    const auto inside = [](QSizeF e, QPointF p) {
        // The offset from the centre is divided by half the axis, which turns the ellipse into a
        // unit circle: a point is inside or on the edge when the squares add up to at most 1.
        const double x = (p.x() - e.width() / 2) / (e.width() / 2);
        const double y = (p.y() - e.height() / 2) / (e.height() / 2);
        return x * x + y * y <= 1.0;
    };
    for (QSizeF box : { QSizeF(200, 100), QSizeF(300, 60), QSizeF(37, 91) }) {
        SCOPED_TRACE(box.width());
        const QRectF fit = largestTextRect(box, QRectF(QPointF(0, 0), box), 0);
        ASSERT_FALSE(fit.isEmpty());
        EXPECT_TRUE(inside(box, fit.bottomRight()));
        // The corner one point further out belongs to the step before, so this shows that the
        // search stopped at the first rectangle that fits.
        EXPECT_FALSE(inside(box, fit.bottomRight() + QPointF(1, 1)));
        EXPECT_EQ(fit.center(), QPointF(box.width() / 2, box.height() / 2));
    }

    const QRectF zero(0, 0, 0, 0);
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        QSizeF ellipse;
        QRectF start;
        qint64 depth;
    };
    // All of these must answer with the zero rectangle. In the 1 by 1 case the first step already
    // uses up the width. A depth of 201 is past the limit of 100 + 100. In the 1e300 case the
    // small rectangle lies far up and left of the centre, outside the ellipse, and shrinks away
    // before its corner gets in.
    const Case nothing[] = {
        { QSizeF(1, 1), QRectF(0, 0, 1, 1), 0 },          // nothing fits
        { QSizeF(100, 100), QRectF(0, 0, 100, 100), 201 }, // deeper than width + height
        { QSizeF(100, 100), QRectF(0, 0, -10, 10), 0 },
        { QSizeF(100, 100), QRectF(0, 0, 0, 10), 0 },
        { QSizeF(100, 100), QRectF(0, 0, infinity, 10), 0 },
        { QSizeF(std::nan(""), 100), QRectF(0, 0, 10, 10), 0 },
        { QSizeF(infinity, 100), QRectF(0, 0, 10, 10), 0 },
        { QSizeF(1e300, 1e300), QRectF(0, 0, 10, 10), 0 },
    };
    for (const Case& c : nothing)
        EXPECT_EQ(largestTextRect(c.ellipse, c.start, c.depth), zero);

    // The canvas's form searches the whole rectangle and answers where it lies.
    EXPECT_EQ(largestTextRect(QRectF(50, 20, 100, 100)), QRectF(65, 35, 70, 70));
}

TEST_F(TextMeasuringTest, EllipseFitSearchGivesTheStepByStepAnswerAtOnce)
{
    // The search as written: one step at a time.
    const auto stepByStep = [](QSizeF e, QRectF r, qint64 depth) {
        // The depth counts up to the ellipse's width plus height, here cut to a whole number. For
        // 100 by 100 that is 200, so a search started at depth 185 has 16 tries, from 185 to 200.
        // The larger start rectangle in the table would need 55 steps and finds nothing.
        const qint64 deepest = qint64(std::trunc(e.width() + e.height()));
        for (qint64 d = depth;; ++d) {
            // Written as "not greater than zero" so that a NaN width or height also ends the
            // search.
            if (d > deepest || !(r.width() > 0) || !(r.height() > 0))
                return QRectF(0, 0, 0, 0);
            const double x = (r.right() - e.width() / 2) / (e.width() / 2);
            const double y = (r.bottom() - e.height() / 2) / (e.height() / 2);
            if (x * x + y * y <= 1.0)
                return r;
            // Takes 2 off the width and 2 off the height, one from each side, so the centre stays
            // put.
            r.adjust(1, 1, -1, -1);
        }
    };
    struct Case {
        QSizeF ellipse;
        QRectF start;
        qint64 depth;
    };
    const Case cases[] = {
        { QSizeF(100, 100), QRectF(0, 0, 100, 100), 0 },
        { QSizeF(640, 90), QRectF(0, 0, 640, 90), 0 },
        { QSizeF(33.5, 710.25), QRectF(0, 0, 33.5, 710.25), 0 },
        { QSizeF(100, 100), QRectF(-40, -40, 180, 180), 0 }, // starts outside the box
        { QSizeF(100, 100), QRectF(-40, -40, 180, 180), 185 }, // runs out of depth on the way
        { QSizeF(100, 100), QRectF(0, 0, 100, 100), 190 },
        { QSizeF(100, 100), QRectF(0, 0, 40, 40), 0 },         // corner inside from the start
        { QSizeF(100, 100), QRectF(-300, -300, 10, 10), 0 },   // corner above and left: never inside
        { QSizeF(300, 200), QRectF(0, 0, 30, 280), 0 },        // runs out of width first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ellipse.width());
        SCOPED_TRACE(c.start.width());
        EXPECT_EQ(largestTextRect(c.ellipse, c.start, c.depth), stepByStep(c.ellipse, c.start, c.depth));
    }

    // A box of a million million points wide (a damaged document) is answered at once, not in
    // a hundred thousand million steps: the corner enters the circle at ceil(s (1 - 1/sqrt 2) / 2).
    const double side = 1e12;
    const QRectF fit = largestTextRect(QSizeF(side, side), QRectF(0, 0, side, side), 0);
    // For a side of 100 the same formula gives 50 * 0.2929 = 14.6, rounded up to the 15 steps of
    // the small case.
    const double k = std::ceil(side / 2 * (1 - 1 / std::sqrt(2.0)));
    // One step of tolerance covers rounding in k at this size. The checks after it hold the shape:
    // the same inset on both axes, taken from both sides.
    EXPECT_NEAR(fit.x(), k, 1.0);
    EXPECT_EQ(fit.x(), fit.y());
    EXPECT_EQ(fit.width(), side - 2 * fit.x());
}

TEST_F(TextMeasuringTest, TitleFramesWithoutAPicture)
{
    const Node n = node(QStringLiteral("Title"), 20, QSizeF(200, 100));
    const ContentFrames frames = contentFrames(n);
    EXPECT_EQ(frames.imageFrame, QRectF(0, 0, 0, 0));
    EXPECT_EQ(frames.titleFrame.x(), 10.0);
    // A margin of 10 on each side leaves 180 of the 200.
    EXPECT_EQ(frames.titleFrame.width(), 180.0);
    EXPECT_GT(frames.titleFrame.height(), 20.0);
    // Twice the top offset plus the height fills the box, which means that the title is centred
    // vertically.
    EXPECT_EQ(frames.titleFrame.y() * 2 + frames.titleFrame.height(), 100.0);
    // For a node without a picture both functions must give the same frames.
    EXPECT_EQ(titleLineLayout(n), frames);

    // An empty title is laid out as tall as a space.
    EXPECT_EQ(contentFrames(node(QString(), 20, QSizeF(200, 100))).titleFrame,
        contentFrames(node(QStringLiteral(" "), 20, QSizeF(200, 100))).titleFrame);

    // Two lines are twice as tall as one.
    const double one = contentFrames(node(QStringLiteral("a"), 20, QSizeF(200, 100))).titleFrame.height();
    const double two = contentFrames(node(QStringLiteral("a\nb"), 20, QSizeF(200, 100))).titleFrame.height();
    // The frame holds the lines alone. If it had the extra line that node sizes get, two lines
    // would be one and a half times as tall as one.
    EXPECT_DOUBLE_EQ(two, 2 * one);
    // A break at the very end starts no line of its own.
    EXPECT_EQ(contentFrames(node(QStringLiteral("a\n"), 20, QSizeF(200, 100))).titleFrame.height(), one);
    // Node sizes follow the same rule: "Hi\n" is as tall as "Hi". attributedStringHeight differs
    // here, since it counts the empty last line.
    EXPECT_EQ(autosize(node(QStringLiteral("Hi\n"))).size.height(), autosize(node(QStringLiteral("Hi"))).size.height());
}

TEST_F(TextMeasuringTest, TitleAndPictureFrames)
{
    Node n = node(QStringLiteral("Title"), 20, QSizeF(200, 300));
    n.shape = NodeShape::roundedRect;
    n.setImage(picture());
    const ContentFrames frames = contentFramesWithImage(n);
    const QRectF title = frames.titleFrame;
    // With a picture the title moves to the top, 10 from the edges, instead of being centred.
    EXPECT_EQ(title.topLeft(), QPointF(10, 10));
    EXPECT_EQ(title.width(), 180.0);
    // The area below the title, 10 under it, down to 16 short of the box, moved in by 4 %.
    const QRectF area(10, title.bottom() + 10, 180, 300 - title.height() - 10 - 16);
    // Four percent off each side leaves 92 percent: of the 180 across, 7.2 is taken at the left
    // and 165.6 remains.
    EXPECT_NEAR(frames.imageFrame.left(), area.left() + 0.04 * area.width(), 1e-9);
    EXPECT_NEAR(frames.imageFrame.width(), 0.92 * area.width(), 1e-9);
    EXPECT_NEAR(frames.imageFrame.top(), area.top() + 0.04 * area.height(), 1e-9);
    EXPECT_NEAR(frames.imageFrame.height(), 0.92 * area.height(), 1e-9);
    // titleFrame has to hand over to the layout with a picture once the node has one.
    EXPECT_EQ(titleFrame(n), frames);

    // Ellipses lay out inside the ellipse's text box.
    n.shape = NodeShape::ellipse;
    n.size = QSizeF(100, 100);
    const ContentFrames round = contentFramesWithImage(n);
    // The text box of a 100 by 100 ellipse is the 70 by 70 square at (15, 15) from the search
    // test. The title is inset by 5 percent of it, 3.5 on each side, which leaves 63 starting at
    // 18.5. The distance from the top stays a fixed 10.
    EXPECT_NEAR(round.titleFrame.width(), 0.9 * 70, 1e-9);
    EXPECT_NEAR(round.titleFrame.left(), 15 + 0.05 * 70, 1e-9);
    EXPECT_EQ(round.titleFrame.top(), 15 + 10.0);

    // So small that nothing fits: no text box, a title of zero width.
    n.size = QSizeF(1, 1);
    EXPECT_EQ(contentFramesWithImage(n).titleFrame.width(), 0.0);
}

TEST_F(TextMeasuringTest, ImageFromString)
{
    const auto image = imageFromString(QStringLiteral("Dropped"), 64);
    ASSERT_TRUE(image);
    const NodeAttributedText measured = text(QStringLiteral("Dropped"), 64);
    // The limit of 1e6 keeps the comparison text on one line. The image is as tall as the plain
    // line height, without the 1 that attributedStringHeight adds.
    EXPECT_NEAR(image->width(), attributedStringWidth(measured, 1e6), 1.0);
    EXPECT_EQ(image->height(), attributedStringLineHeight(measured, 1e6));
    // Transparent around the letters, something drawn somewhere.
    EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
    bool drawn = false;
    for (int y = 0; y < image->height() && !drawn; ++y) {
        for (int x = 0; x < image->width() && !drawn; ++x)
            drawn = qAlpha(image->pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn);

    // Lines of their own stack up.
    const auto twoLines = imageFromString(QStringLiteral("Dropped\nText"), 64);
    ASSERT_TRUE(twoLines);
    EXPECT_EQ(twoLines->height(), 2 * image->height());

    // An empty text and a line of 5000 wide letters at 64 points both give no image, so a caller
    // has to check the result before using it.
    EXPECT_FALSE(imageFromString(QString(), 64));
    EXPECT_FALSE(imageFromString(QString(5000, QLatin1Char('W')), 64));
}

TEST_F(TextMeasuringTest, RemovingBlankLines)
{
    struct Case {
        QString input;
        QString expected;
    };
    // A line of nothing but white space goes together with its break, and the no-break space and
    // U+2003 count as white space too. Lines that stay keep their own spaces and their kind of
    // break, as " b" and "a\r\nb" show, and no break is left after the last kept line.
    const Case cases[] = {
        { QStringLiteral("a\n\n  \n b"), QStringLiteral("a\n b") },
        { QStringLiteral(""), QStringLiteral("") },
        { QStringLiteral("\n\n\n"), QStringLiteral("") },
        { QStringLiteral("a"), QStringLiteral("a") },
        { QStringLiteral("\t\n x \n\r\n"), QStringLiteral(" x ") },
        { QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb") },
        { QStringLiteral("a\n\u00a0\u2003\nb"), QStringLiteral("a\nb") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(removingBlankLines(c.input), c.expected);
        // Both functions have to follow the same table.
        EXPECT_EQ(trimmingLines(c.input), c.expected);
    }
}

namespace {

// Autosizing measured the slow way, one layout per measure, as the rules are written.
struct OneLayoutPerMeasure {
    // Filled from qfont and textLayoutOption, as the measuring code's own inputs are, so the
    // comparison concerns line breaking, rounding and the size rules rather than the choice of
    // font.
    QFont font;
    QTextOption option;

    // Gives the natural width and height of each line, both unrounded; the callers round where
    // their rule says so.
    QList<std::pair<double, double>> lines(const QString& text, double width, bool wrap = true) const
    {
        const QString string = textLayoutString(text);
        QTextLayout layout(string, font);
        QTextOption o = option;
        if (!wrap)
            o.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(o);
        // A width that is zero, negative or NaN fails the test against zero and becomes 0.
        // Anything above 1e7 is cut to that, and without wrapping the given width is ignored.
        const double lineWidth = !wrap ? 1e7 : (width > 0.0 ? std::min(width, 1e7) : 0.0);
        QList<std::pair<double, double>> result;
        layout.beginLayout();
        // Asks for at most two lines more than the string has characters, so the loop ends
        // whatever the width.
        for (qsizetype guard = string.size() + 1; guard >= 0; --guard) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            // A later line without characters is what a closing break leaves behind. It is not
            // counted, so "Hi\n" gives one line.
            if (line.textLength() == 0 && !result.isEmpty())
                break;
            result.append({ line.naturalTextWidth(), line.height() });
        }
        layout.endLayout();
        // One line of zeros lets callers take a maximum and a count without a special case for
        // empty text.
        if (result.isEmpty())
            result.append({ 0.0, 0.0 });
        return result;
    }

    static QString measurable(const QString& text)
    {
        // The dash gives the empty last line something to measure: "abc\n" is laid out as
        // "abc\n-". Text without a closing break passes through unchanged.
        return text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')) ? text + QLatin1Char('-') : text;
    }

    static double tallest(const QList<std::pair<double, double>>& lines)
    {
        // Heights are rounded up line by line before the tallest is chosen, so the result is a
        // whole number.
        double h = 0.0;
        for (const auto& line : lines)
            h = std::max(h, std::ceil(line.second));
        return h;
    }

    std::pair<qsizetype, double> linesAndLineHeight(const QString& text, double width) const
    {
        const auto broken = lines(text, width);
        // The number of lines comes from the text as it stands, the line height from the text with
        // its dash. "Hi\n" therefore counts one line, while the line after the break can still
        // raise the height.
        if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            return { broken.size(), tallest(lines(measurable(text), width)) };
        return { broken.size(), tallest(broken) };
    }

    // The width of the title's longest word laid out alone.
    double longestWordWidth(const QString& title) const
    {
        QString longest;
        // Starting below zero lets the first word win whatever its count. The strict comparison
        // further down keeps the earlier of two equally long words.
        qsizetype most = -1;
        for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Counts grapheme boundaries, so an e followed by a combining accent is one character.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
            qsizetype count = 0;
            while (finder.toNextBoundary() != -1)
                ++count;
            if (count > most) {
                most = count;
                longest = word;
            }
        }
        double wordWidth = 0.0;
        // The width of 0 has no effect because wrapping is off. Words are split at spaces only, so
        // "two\nlines" is a single word with two lines, and the wider of them counts.
        if (!longest.isEmpty())
            for (const auto& line : lines(longest, 0.0, false))
                wordWidth = std::max(wordWidth, line.first);
        return wordWidth;
    }

    // The smallest size of a node without a picture at a width.
    QSizeF least(const QString& title, double width, bool isRoot = true) const
    {
        const auto [lines2, lineHeight2] = linesAndLineHeight(title, width);
        double height = lineHeight2 * double(lines2 + 1);
        // Reached when the text has no height at all; a title with letters has at least two line
        // heights.
        if (!(height > 0.0))
            height = isRoot ? 48.0 : 38.0;
        // Up to two lines a node should be twice as wide as it is high; from three lines on a
        // third of the height plus 20 is enough. With a line height of 24, one line gives 48 high
        // and 96 wide, while four lines give 120 high and 60 wide. Below, the longest word plus 40
        // and a floor of 50 can still raise the width.
        const double widthFromHeight = lines2 >= 3 ? height / 3.0 + 20.0 : 2.0 * height;
        return QSizeF(std::max(std::max(longestWordWidth(title) + 40.0, widthFromHeight), 50.0), height);
    }

    QSizeF size(const QString& title) const
    {
        double widest = 0.0;
        for (const auto& line : lines(measurable(title), 300))
            widest = std::max(widest, line.first);
        // The cap comes before the rounding, so the width can't end up above 300.
        const double textWidth = std::ceil(std::min(widest, 300.0));
        // The lines are counted again at the width just found and not taken from the pass at 300,
        // since a title may break differently there.
        const auto [lines1, lineHeight1] = linesAndLineHeight(title, textWidth);
        const double h = lineHeight1 * double(lines1 + 1);
        const double w = std::min(300.0, textWidth + 40.0);
        // The minimum is worked out at the capped node width, margin included. A text 280 wide
        // asks for 320, is cut to 300, and the title is then wrapped at 300 for this step.
        const QSizeF smallest = least(title, w);
        return QSizeF(std::max(w, smallest.width()), std::max(h, smallest.height()));
    }
};

}

// Autosizing lays a title out once where its lines allow; every size must stay what one layout per
// measure gives.
TEST_F(TextMeasuringTest, AutosizeGivesWhatOneLayoutPerMeasureGives)
{
    const QString titles[] = {
        QStringLiteral("x"),
        QStringLiteral("Node 12"),
        QStringLiteral("Item 1 of the list"),
        QStringLiteral("trailing spaces   "),
        QStringLiteral("   "),
        QStringLiteral("a b"),
        QStringLiteral("A title long enough to wrap onto a second line at three hundred points"),
        QStringLiteral("Supercalifragilisticexpialidocious-and-then-some-more-without-a-break-anywhere"),
        QStringLiteral("two\nlines"),
        QStringLiteral("ends in a break\n"),
        QStringLiteral("crlf\r\nbreak"),
        QStringLiteral("tab\tinside"),
        QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xae\xe8\xa6\x8b\xe5\x87\xba\xe3\x81\x97"),
        QString::fromUtf8("e\xcc\x81t\xc3\xa9 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd ok"),
    };
    for (const double fontSize : { 12.0, 20.0, 48.0 }) {
        for (const QString& title : titles) {
            Node measured = node(title, fontSize);
            // Without a parent the node is a root, which is what the comparison's minimum size
            // assumes by default.
            measured.parentUID = std::nullopt;
            const OneLayoutPerMeasure oracle { qfont(measured.style.font), textLayoutOption(measured.attributedTitle()) };
            // Twice: the second run takes word widths from what the first one kept.
            for (int run = 0; run < 2; ++run)
                EXPECT_EQ(autosize(measured).size, oracle.size(title)) << title.toStdString() << " at " << fontSize;
        }
    }
}

// A title measured for the first time gives its longest word the width the word laid out alone
// has, in faces with kerning, ligatures and overhanging italics, at every size and alignment.
TEST_F(TextMeasuringTest, TitlesMeasuredAfreshGiveTheirWordsTheWidthsTheyHaveAlone)
{
    // Takes over from the fixture's pinned catalog until the test ends, since the faces below go
    // beyond plain DejaVu Sans.
    const ScopedFontCatalog installed { FontCatalog::makeDefault() };
    const QString faces[] = {
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("DejaVu Serif Italic"),
        QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("DejaVu Sans Condensed Bold Oblique"),
        QStringLiteral("TeX Gyre Pagella Italic"),
        QStringLiteral("TeX Gyre Termes Regular"),
        QStringLiteral("TeX Gyre Schola Italic"),
        QStringLiteral("TeX Gyre Bonum Bold Italic"),
        QStringLiteral("TeX Gyre Adventor Regular"),
        QStringLiteral("TeX Gyre Chorus"),
    };
    const QString titles[] = {
        QStringLiteral("Node 1234567"),
        QStringLiteral("Word1234567"),
        QStringLiteral("Item 7"),
        QStringLiteral("the office baffled everyone"),
        QStringLiteral("firstly, AVATAR Wolf"),
        QStringLiteral("To Tj VA LT Yo whiffle"),
        QStringLiteral("\"quoted\" (parenthesis) f)"),
        QStringLiteral("  spaced   out  words  "),
        QStringLiteral("x ffl"),
        QStringLiteral("the Sheriff of Riffraff"),
        QStringLiteral("hifi WiFi"),
        QStringLiteral("Waffl ffl"),
        QStringLiteral("A title long enough to wrap onto a second line at three hundred points"),
        QString::fromUtf8("\xd0\x96\xd1\x83\xd1\x87\xd0\xba\xd0\xb8 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 caf\xc3\xa9s"),
        QString::fromUtf8("Combining e\xcc\x81tude"),
        QString::fromUtf8("no\xc2\xa0" "break\xc2\xa0" "blank"),
        QStringLiteral("tab\tinside"),
        QStringLiteral("ends in a break\n"),
    };
    struct Setting {
        double fontSize;
        int alignment;
        Qt::LayoutDirection direction;
    };
    // Three sizes by four alignments, and two settings from right to left, make 14 settings for
    // each face.
    std::vector<Setting> settings;
    for (const double fontSize : { 11.0, 17.0, 31.0 })
        for (const int alignment : { 0, 1, 2, 3 })
            settings.push_back({ fontSize, alignment, Qt::LeftToRight });
    // An application laid out right to left sets every paragraph so.
    settings.push_back({ 17.0, 0, Qt::RightToLeft });
    settings.push_back({ 17.0, 2, Qt::RightToLeft });
    for (const QString& face : faces) {
        for (const auto& [fontSize, alignment, direction] : settings) {
            const std::optional<Font> font = fontWithName(face, fontSize);
            // A face that isn't installed ends the test here, before another face could be
            // measured under its name.
            ASSERT_TRUE(font) << face.toStdString();
            QGuiApplication::setLayoutDirection(direction);
            for (const QString& title : titles) {
                // Nothing measured yet, as in a new process.
                Q_EMIT qGuiApp->fontDatabaseChanged();
                Node measured = node(title, fontSize);
                measured.style.font = *font;
                measured.style.textAlignment = alignment;
                measured.parentUID = std::nullopt;
                // Built after the layout direction is set, so that its option is made under the
                // same direction as the measuring.
                const OneLayoutPerMeasure oracle { qfont(*font), textLayoutOption(measured.attributedTitle()) };
                SCOPED_TRACE(testing::Message() << title.toStdString() << " in " << face.toStdString() << " "
                                                << fontSize << ", alignment " << alignment
                                                << (direction == Qt::RightToLeft ? ", right to left" : ""));
                const Node sized = autosize(measured);
                EXPECT_EQ(sized.size, oracle.size(title));
                // The word's width as kept: the smallest size at the node's width shows it.
                const QSizeF least = minimumSize(sized);
                // Asked at the node's final width, which can be larger than the width the title
                // was first wrapped at, so the lines may fall differently.
                const QSizeF expected = oracle.least(title, sized.size.width());
                // Comparing two QSizeF values allows for a tiny difference. The bit patterns
                // don't, so a word width added up in another order, and off in its last digit,
                // fails here.
                EXPECT_EQ(std::bit_cast<quint64>(least.width()), std::bit_cast<quint64>(expected.width()));
                EXPECT_EQ(std::bit_cast<quint64>(least.height()), std::bit_cast<quint64>(expected.height()));
            }
        }
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(TextMeasuringTest, MeasuresAskedAgainFollowEveryInput)
{
    // Interleaved and asked twice, so a layout kept for one font, width or wrapping rule never
    // answers for another.
    struct Case {
        double fontSize;
        double width;
        bool wrapsByWord;
    };
    // The first two rows differ in font size alone, the third and fourth in the wrapping rule
    // alone. A kept layout looked up by too few of its inputs would answer one row with the lines
    // of another.
    const Case cases[] = { { 12, 300, true }, { 30, 300, true }, { 12, 70, true }, { 12, 70, false }, { 30, 70, false } };
    const QString title = QStringLiteral("Several short words and one unbreakablelongword");
    for (int run = 0; run < 2; ++run) {
        for (const Case& c : cases) {
            NodeAttributedText measured = text(title, c.fontSize);
            measured.paragraphStyle.wrapsByWord = c.wrapsByWord;
            const OneLayoutPerMeasure oracle { qfont(measured.font), textLayoutOption(measured) };
            double widest = 0.0;
            double lines = 0.0;
            for (const auto& [width, height] : oracle.lines(title, c.width)) {
                widest = std::max(widest, width);
                // Each line is rounded up before it is added, and the 1 comes on top of the sum.
                // Rounding the total alone could give a smaller height.
                lines += std::ceil(height);
            }
            SCOPED_TRACE(testing::Message() << "run " << run << ", " << c.fontSize << " at " << c.width);
            EXPECT_EQ(attributedStringWidth(measured, c.width), std::ceil(std::min(widest, c.width)));
            EXPECT_EQ(attributedStringHeight(measured, c.width), std::ceil(lines) + 1.0);
        }
    }
}

// Titles with long stretches that no line may break between words: each line is broken where the
// plain layout breaks it, down to the last bit of every line's width and height.
TEST_F(TextMeasuringTest, LongWordsBreakWhereThePlainLayoutBreaksThem)
{
    const auto repeated = [](const QString& piece, int times) { return piece.repeated(times); };
    // Thousands of characters with few or no spaces force breaks inside words. The pieces with
    // hyphens and with soft hyphens offer places to break, while a base letter and its combining
    // accent have to stay together.
    const QString titles[] = {
        repeated(QStringLiteral("a"), 3000),
        repeated(QStringLiteral("Wavy"), 1500),
        QStringLiteral("A few words first ") + repeated(QStringLiteral("x"), 2500) + QStringLiteral(" and after"),
        repeated(QStringLiteral("long"), 700) + QStringLiteral(" ") + repeated(QStringLiteral("word"), 700),
        repeated(QStringLiteral("12345"), 900),
        repeated(QString::fromUtf8("e\xcc\x81"), 1200),
        repeated(QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"), 800),
        repeated(QString::fromUtf8("\xd0\xb6\xd1\x83\xd0\xba"), 600) + repeated(QStringLiteral("bug"), 600),
        repeated(QStringLiteral("ab-"), 1000),
        repeated(QStringLiteral("ab\u00ad"), 1000),
        repeated(QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97"), 800),
        repeated(QStringLiteral("w"), 600) + QStringLiteral("\n") + repeated(QStringLiteral("v"), 5000),
        repeated(QStringLiteral("i"), 9000),
    };
    for (const double fontSize : { 12.0, 20.0 }) {
        // Width 0 forces a break as early as the layout allows, while 2700 lets a single line take
        // a long stretch, so both very short and very long lines are compared.
        for (const double width : { 0.0, 9.0, 90.0, 270.0, 2700.0 }) {
            for (const bool wrapsByWord : { true, false }) {
                for (const QString& title : titles) {
                    NodeAttributedText measured = text(title, fontSize);
                    measured.paragraphStyle.wrapsByWord = wrapsByWord;
                    const OneLayoutPerMeasure oracle { qfont(measured.font), textLayoutOption(measured) };
                    QList<QSizeF> expected;
                    for (const auto& [w, h] : oracle.lines(title, width))
                        expected.append(QSizeF(w, h));
                    SCOPED_TRACE(testing::Message() << title.left(12).toStdString() << "... (" << title.size()
                                                    << ") " << fontSize << " at " << width << (wrapsByWord ? "" : ", anywhere"));
                    const QList<QSizeF> lines = attributedStringLines(measured, width);
                    // Stops at a different number of lines, because the loop below uses one index
                    // for both lists.
                    ASSERT_EQ(lines.size(), expected.size());
                    for (qsizetype i = 0; i < lines.size(); ++i) {
                        // Compared by bits, so a width that is right to the eye but summed
                        // differently over a long line is still caught.
                        EXPECT_EQ(std::bit_cast<quint64>(lines[i].width()), std::bit_cast<quint64>(expected[i].width())) << "line " << i;
                        EXPECT_EQ(std::bit_cast<quint64>(lines[i].height()), std::bit_cast<quint64>(expected[i].height())) << "line " << i;
                    }
                }
            }
        }
    }
}
