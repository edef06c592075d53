// test-label: canvas
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/Transaction.h"
#include "PixelChecks.h"

#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace kiteline {
namespace {

using testing::keepPicture;
using testing::largestDifference;

const Color black = Color::sRGB(0, 0, 0);
const QSize canvasSize(2400, 1500);

std::shared_ptr<Layer> canvas(QSizeF size)
{
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF(0, 0));
    root->setBounds(QRectF(QPointF(), size));
    return root;
}

// The root drawn at `scale` onto a white picture of the canvas's size at that scale, only
// `exposed` (canvas coordinates) when given, as a canvas widget paints a dirty rectangle.
QImage render(const Layer& root, double scale, std::optional<QRectF> exposed = std::nullopt)
{
    QImage image((QSizeF(canvasSize) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    LayerRenderer renderer;
    if (exposed) {
        painter.setClipRect(*exposed);
        renderer.render(root, painter, *exposed);
    } else {
        renderer.render(root, painter);
    }
    return image;
}

QImage part(const QImage& image, const QRectF& area, double scale)
{
    return image.copy(QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect());
}

// ---- Long strokes: cut to the painted area, the same pixels as stroked whole.

struct StrokeCase {
    const char* name;
    double lineWidth;
    ShapeLayer::LineCap cap;
    ShapeLayer::LineJoin join;
    double scale;
    QPainterPath (*path)();
};

QPainterPath fanningCurve()
{
    // A branch out of a main topic near one corner to a child near the opposite one.
    QPainterPath path;
    path.moveTo(90, 60);
    path.cubicTo(540, 60, 1860, 1440, 2310, 1440);
    return path;
}

QPainterPath straightLine()
{
    QPainterPath path;
    path.moveTo(30, 1470);
    path.lineTo(2370, 45);
    return path;
}

QPainterPath elbow()
{
    // An angular branch: straight runs joined by quarter curves.
    QPainterPath path;
    path.moveTo(60, 150);
    path.lineTo(1196, 150);
    path.cubicTo(1198.2, 150, 1200, 151.8, 1200, 154);
    path.lineTo(1200, 1346);
    path.cubicTo(1200, 1348.2, 1201.8, 1350, 1204, 1350);
    path.lineTo(2340, 1350);
    return path;
}

const StrokeCase strokeCases[] = {
    { "curve", 3.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::miter, 1.0, fanningCurve },
    { "wide curve, round caps", 9.0, ShapeLayer::LineCap::round, ShapeLayer::LineJoin::round, 1.0, fanningCurve },
    { "curve at a larger scale", 3.0, ShapeLayer::LineCap::square, ShapeLayer::LineJoin::miter, 1.5, fanningCurve },
    { "curve as a hairline", 3.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::miter, 0.25, fanningCurve },
    { "line", 4.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::miter, 1.0, straightLine },
    { "elbow", 5.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::round, 1.0, elbow },
};

// Dirty rectangles on whole pixels at every scale of the cases: small ones the stroke crosses,
// one at an end of it, one it misses.
const QRectF dirtyAreas[] = { { 1050, 644, 240, 90 }, { 450, 90, 136, 450 }, { 2250, 1350, 150, 150 },
    { 0, 0, 76, 76 }, { 300, 1200, 450, 226 }, { 1186, 142, 30, 30 } };

std::shared_ptr<ShapeLayer> branch(Layer& root, const StrokeCase& stroke)
{
    auto layer = std::make_shared<ShapeLayer>();
    layer->setFrame(root.bounds());
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(Color::sRGB(0.35, 0.45, 0.8));
    layer->setLineWidth(stroke.lineWidth);
    layer->setLineCap(stroke.cap);
    layer->setLineJoin(stroke.join);
    layer->setPath(stroke.path());
    root.addSublayer(layer);
    return layer;
}

// The stroke as the layer drew it before it cut long paths: the whole path at once.
QImage strokedWhole(const ShapeLayer& layer, double scale)
{
    QImage image((QSizeF(canvasSize) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    QPen pen(layer.strokeColor()->toQColor());
    pen.setWidthF(layer.lineWidth());
    pen.setCapStyle(layer.lineCap() == ShapeLayer::LineCap::round
            ? Qt::RoundCap
            : (layer.lineCap() == ShapeLayer::LineCap::square ? Qt::SquareCap : Qt::FlatCap));
    pen.setJoinStyle(layer.lineJoin() == ShapeLayer::LineJoin::round ? Qt::RoundJoin : Qt::SvgMiterJoin);
    if (layer.lineWidth() * scale < ShapeLayer::hairlineWidth) {
        QColor faint = pen.color();
        faint.setAlphaF(float(layer.lineWidth() * scale));
        pen = hairlinePen(faint);
    }
    painter.strokePath(layer.path(), pen);
    return image;
}

TEST(LongStrokes, AStrokePaintedInPartsDrawsThePixelsOfTheWholeStroke)
{
    TransactionScope scope(false);
    for (const StrokeCase& stroke : strokeCases) {
        SCOPED_TRACE(stroke.name);
        auto root = canvas(canvasSize);
        auto layer = branch(*root, stroke);
        const QImage whole = render(*root, stroke.scale);
        // Against the path stroked at once, as before: the same but for antialiasing noise along
        // the edges (a long curve is offset in fewer, coarser parts then).
        EXPECT_LE(largestDifference(whole, strokedWhole(*layer, stroke.scale)), 40);
        // A hairline is stroked whole, and its pen draws the pixels at a clip's edge its own way.
        if (stroke.lineWidth * stroke.scale < ShapeLayer::hairlineWidth)
            continue;
        for (const QRectF& area : dirtyAreas) {
            const QImage painted = render(*root, stroke.scale, area);
            // The same pieces, a few of them left out: only the rounding of where the edges of
            // the outline start differs.
            EXPECT_LE(largestDifference(part(painted, area, stroke.scale), part(whole, area, stroke.scale)), 6)
                << "in " << area.x() << ", " << area.y();
        }
    }
}

TEST(LongStrokes, ANewPathIsCutAnew)
{
    TransactionScope scope(false);
    const StrokeCase& stroke = strokeCases[0];
    auto root = canvas(canvasSize);
    auto layer = branch(*root, stroke);
    const QRectF area = dirtyAreas[0];
    render(*root, 1.0, area);

    layer->setPath(straightLine());
    auto fresh = canvas(canvasSize);
    branch(*fresh, strokeCases[4])->setLineWidth(stroke.lineWidth);
    EXPECT_LE(largestDifference(part(render(*root, 1.0, area), area, 1.0), part(render(*fresh, 1.0), area, 1.0)), 6);

    // Rebuilt in place, as a branch is after a layout.
    layer->rebuildPath([](QPainterPath& path) {
        path.moveTo(1130, 0);
        path.lineTo(1130, 1500);
    });
    const QImage rebuilt = part(render(*root, 1.0, area), area, 1.0);
    EXPECT_LT(rebuilt.pixelColor(80, 30).red(), 128);
    EXPECT_EQ(rebuilt.pixelColor(30, 30), QColor(Qt::white));
}

TEST(LongStrokes, AMorphingStrokePaintedInPartsDrawsThePixelsOfItsWholeFrame)
{
    // A branch following its node to a new place: each frame's path is cut as it is then.
    class MorphingLayer : public ShapeLayer
    {
    public:
        std::optional<Animation> actionForKey(LayerKey key) const override
        {
            if (key != LayerKey::path)
                return ShapeLayer::actionForKey(key);
            std::optional<Animation> timing = Layer::actionForKey(LayerKey::backgroundColor);
            if (!timing)
                return std::nullopt;
            timing->key = LayerKey::path;
            timing->fromValue = path();
            return timing;
        }
    };
    ScopedAnimatorEnabled animations(true);
    double time = 100.0;
    Animator::shared().setClock([&] { return time; });
    auto root = canvas(canvasSize);
    auto layer = std::make_shared<MorphingLayer>();
    {
        TransactionScope scope(true);
        layer->setFrame(root->bounds());
        layer->setFillColor(std::nullopt);
        layer->setStrokeColor(Color::sRGB(0.35, 0.45, 0.8));
        layer->setLineWidth(4.0);
        layer->setPath(fanningCurve());
        root->addSublayer(layer);
    }
    QPainterPath moved;
    moved.moveTo(90, 60);
    moved.cubicTo(700, 60, 1500, 1300, 2200, 1300);
    {
        TransactionScope scope(false);
        layer->setPath(moved);
    }
    ASSERT_TRUE(layer->isAnimating(LayerKey::path));
    time += 0.1;
    Animator::shared().tick();
    const QImage whole = render(*root, 1.0);
    for (const QRectF& area : dirtyAreas) {
        EXPECT_LE(largestDifference(part(render(*root, 1.0, area), area, 1.0), part(whole, area, 1.0)), 6)
            << "in " << area.x() << ", " << area.y();
    }
    layer->removeAllAnimations();
    Animator::shared().setClock({});
}

// ---- Strokes that miss the painted area are left out, and only those.

TEST(StrokesNearThePaintedArea, EveryPartPaintedAloneShowsThePixelsOfTheWhole)
{
    TransactionScope scope(false);
    struct Shape {
        const char* name;
        double lineWidth;
        ShapeLayer::LineCap cap;
        ShapeLayer::LineJoin join;
        bool filled;
        QPainterPath path;
    };
    QPainterPath curve;
    curve.moveTo(40, 30);
    curve.cubicTo(200, 30, 200, 260, 360, 260);
    // A sharp corner: its miter reaches far beyond the line's half width.
    QPainterPath spike;
    spike.moveTo(60, 280);
    spike.lineTo(200, 120);
    spike.lineTo(340, 280);
    QPainterPath diagonal;
    diagonal.moveTo(30, 270);
    diagonal.lineTo(370, 40);
    QPainterPath closed;
    closed.addEllipse(QRectF(120, 90, 160, 110));
    const Shape shapes[] = {
        { "curve, round caps", 6.0, ShapeLayer::LineCap::round, ShapeLayer::LineJoin::round, false, curve },
        { "curve, square caps", 9.0, ShapeLayer::LineCap::square, ShapeLayer::LineJoin::miter, false, curve },
        { "spike, miter join", 8.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::miter, false, spike },
        { "diagonal line", 3.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::miter, false, diagonal },
        { "filled ellipse", 4.0, ShapeLayer::LineCap::butt, ShapeLayer::LineJoin::round, true, closed },
    };
    const QSize size(400, 320);
    // As `render`, on a picture of the shapes' size.
    const auto paint = [&](const Layer& root, double scale, std::optional<QRectF> exposed = std::nullopt) {
        QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        LayerRenderer renderer;
        if (exposed) {
            painter.setClipRect(*exposed);
            renderer.render(root, painter, *exposed);
        } else {
            renderer.render(root, painter);
        }
        return image;
    };
    for (const double scale : { 1.0, 1.5 }) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << shape.name << " at " << scale);
            auto root = canvas(size);
            auto layer = std::make_shared<ShapeLayer>();
            layer->setFrame(root->bounds());
            layer->setFillColor(shape.filled ? std::optional<Color>(Color::sRGB(0.9, 0.8, 0.3)) : std::nullopt);
            layer->setStrokeColor(Color::sRGB(0.35, 0.45, 0.8));
            layer->setLineWidth(shape.lineWidth);
            layer->setLineCap(shape.cap);
            layer->setLineJoin(shape.join);
            layer->setPath(shape.path);
            root->addSublayer(layer);
            const QImage whole = paint(*root, scale);
            // Small parts all over the shape: many of them lie inside its bounds but off its line. A
            // clipped paint rounds a few edge pixels its own way; a stroke wrongly left out would
            // differ by far more.
            for (double y = 0; y < 320; y += 20) {
                for (double x = 0; x < 400; x += 20) {
                    const QRectF area(x, y, 20, 20);
                    EXPECT_LE(largestDifference(part(paint(*root, scale, area), area, scale), part(whole, area, scale)), 8)
                        << "in " << x << ", " << y;
                }
            }
        }
    }
}

// ---- Text: the kept glyph runs draw what a fresh layout draws.

// What the text layer drew before it kept glyph runs: a layout drawn at the top left of its bounds.
QImage laidOutDirectly(const TextLayer& layer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QTextLayout layout(layer.string(), layer.font());
    QTextOption option = layer.textOption();
    switch (layer.alignmentMode()) {
    case TextLayer::AlignmentMode::left: option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case TextLayer::AlignmentMode::right: option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case TextLayer::AlignmentMode::center: option.setAlignment(Qt::AlignHCenter); break;
    case TextLayer::AlignmentMode::justified: option.setAlignment(Qt::AlignJustify); break;
    case TextLayer::AlignmentMode::natural: option.setAlignment(Qt::AlignLeft); break;
    }
    if (!layer.isWrapped())
        option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(layer.bounds().width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    const QRectF box = layer.frame();
    painter.setClipRect(box);
    painter.setPen(Qt::black);
    layout.draw(&painter, box.topLeft());
    return image;
}

struct TextCase {
    const char* name;
    QString text;
    TextLayer::AlignmentMode alignment;
    bool wrapped;
    bool underlined;
};

const TextCase textCases[] = {
    { "one line", QStringLiteral("Subtopic 9978"), TextLayer::AlignmentMode::natural, false, false },
    { "centred", QStringLiteral("Main topic 5"), TextLayer::AlignmentMode::center, false, false },
    { "right, underlined", QStringLiteral("Hg fly"), TextLayer::AlignmentMode::right, false, true },
    { "wrapped and justified",
        QStringLiteral("A title long enough to wrap over several lines of the node it names"),
        TextLayer::AlignmentMode::justified, true, false },
    { "lines apart", QStringLiteral("First\u2028Second\u2029Third"), TextLayer::AlignmentMode::center, true, false },
    { "mixed scripts", QStringLiteral("Kite \u03bb\u03b1 \u0645\u0631\u062d\u0628\u0627 \u2603"),
        TextLayer::AlignmentMode::natural, true, false },
    { "overflowing", QStringLiteral("Far wider than the layer it is drawn in"), TextLayer::AlignmentMode::left, false,
        false },
};

std::shared_ptr<TextLayer> label(Layer& root, const TextCase& text)
{
    auto layer = std::make_shared<TextLayer>();
    layer->setFrame(QRectF(10, 10, 180, 120));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setUnderline(text.underlined);
    layer->setFont(font);
    layer->setForegroundColor(black);
    layer->setAlignmentMode(text.alignment);
    layer->setWrapped(text.wrapped);
    layer->setString(text.text);
    root.addSublayer(layer);
    return layer;
}

QImage renderText(const Layer& root)
{
    QImage image(QSize(200, 140), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LayerRenderer renderer;
    renderer.render(root, painter);
    return image;
}

TEST(TextLayerRuns, KeptGlyphRunsDrawWhatTheLayoutDraws)
{
    TransactionScope scope(false);
    for (const TextCase& text : textCases) {
        SCOPED_TRACE(text.name);
        auto root = canvas({ 200, 140 });
        auto layer = label(*root, text);
        const QImage first = renderText(*root);
        const QImage again = renderText(*root); // from the kept runs
        const QImage direct = laidOutDirectly(*layer, { 200, 140 });
        EXPECT_EQ(largestDifference(first, direct), 0);
        if (largestDifference(first, direct) != 0) {
            keepPicture(first, QStringLiteral("text-runs"));
            keepPicture(direct, QStringLiteral("text-laid-out"));
        }
        EXPECT_EQ(largestDifference(again, direct), 0);
    }
}

TEST(TextLayerRuns, TextFontAndWidthChangesLayTheTextOutAgain)
{
    TransactionScope scope(false);
    const TextCase& wrapped = textCases[3];
    auto root = canvas({ 200, 140 });
    auto layer = label(*root, wrapped);
    const QImage before = renderText(*root);
    const double height = layer->laidOutHeight();

    const auto same = [&] { return largestDifference(renderText(*root), laidOutDirectly(*layer, { 200, 140 })) == 0; };
    layer->setString(QStringLiteral("Short"));
    EXPECT_TRUE(same());
    EXPECT_LT(layer->laidOutHeight(), height);

    layer->setString(wrapped.text);
    QFont larger = layer->font();
    larger.setPixelSize(19);
    layer->setFont(larger);
    EXPECT_TRUE(same());
    EXPECT_GT(layer->laidOutHeight(), height);

    layer->setFont(label(*canvas({ 200, 140 }), wrapped)->font());
    EXPECT_EQ(largestDifference(renderText(*root), before), 0);
    layer->setBounds(QRectF(0, 0, 110, 120)); // narrower: more lines
    EXPECT_TRUE(same());
    EXPECT_GT(layer->laidOutHeight(), height);

    layer->setAlignmentMode(TextLayer::AlignmentMode::right);
    EXPECT_TRUE(same());
    QTextOption option = layer->textOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    layer->setTextOption(option);
    EXPECT_TRUE(same());
}

TEST(TextLayerRuns, OtherThreadsDrawTheSameTextAsTheMainThread)
{
    TransactionScope scope(false);
    auto root = canvas({ 200, 140 });
    std::vector<std::shared_ptr<TextLayer>> layers;
    for (const TextCase& text : textCases)
        layers.push_back(label(*root, text));
    // Each case alone: one drawn on the main thread first (runs kept), one drawn first elsewhere.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(textCases[i].name);
        for (std::size_t j = 0; j < layers.size(); ++j)
            layers[j]->setHidden(j != i);
        const bool keptFirst = i % 2 == 0;
        QImage main;
        if (keptFirst)
            main = renderText(*root);
        // What the renderer reads of the tree is made on this thread, as before any parallel paint.
        root->drawnExtent();
        root->sublayersInDrawingOrder();
        for (const auto& layer : layers)
            layer->placedExtent();
        constexpr int painters = 4;
        std::vector<QImage> elsewhere(painters);
        std::vector<std::thread> threads;
        for (int t = 0; t < painters; ++t)
            threads.emplace_back([&, t] { elsewhere[std::size_t(t)] = renderText(*root); });
        for (std::thread& thread : threads)
            thread.join();
        if (!keptFirst)
            main = renderText(*root);
        for (const QImage& image : elsewhere)
            EXPECT_EQ(largestDifference(image, main), 0);
    }
}

}
}
