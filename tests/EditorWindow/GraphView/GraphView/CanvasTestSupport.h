#pragma once

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "KLDocument/KLDocument.h"
#include "Model/Project/KLProject.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Color.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kiteline::testing {

inline ::testing::AssertionResult hasColor(const QImage& image, QPointF point, QColor expected, int tolerance = 3)
{
    const QColor actual = image.pixelColor(point.toPoint());
    const int difference = std::max({ std::abs(actual.red() - expected.red()),
        std::abs(actual.green() - expected.green()), std::abs(actual.blue() - expected.blue()),
        std::abs(actual.alpha() - expected.alpha()) });
    if (difference <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << point.x() << ", " << point.y() << ") is "
                                         << actual.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

inline ::testing::AssertionResult hasColor(const QImage& image, QPointF point, const Color& expected, int tolerance = 3)
{
    return hasColor(image, point, expected.toQColor(), tolerance);
}

// A node layer showing `node`, as the canvas builds one: placed on the node's centre with its
// size, its content refreshed and laid out.
inline std::shared_ptr<NodeLayer> nodeLayerFor(const Node& node, const LayoutOptions& options = {},
    NodeType type = NodeType::root)
{
    auto layer = std::make_shared<NodeLayer>();
    {
        TransactionScope scope(true);
        layer->setAnchorPoint(QPointF(0.5, 0.5));
        layer->setPosition(node.center);
        layer->setBounds(QRectF(QPointF(0, 0), node.size));
        layer->setNodeType(type);
        layer->setLayoutOptions(options);
        layer->setNode(node);
        layer->updateContent();
    }
    return layer;
}

// The layer drawn into a picture of `area` (layer coordinates of the root), over `background`.
inline QImage picture(const Layer& root, const QRectF& area, const Color& background)
{
    Transaction::flush();
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background.toQColor());
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    LayerRenderer renderer;
    renderer.setUsesRasterCache(false);
    renderer.render(root, painter, area);
    return image;
}

// A small map made by the document's own operations in `theme`: a root with two main nodes (one
// of them with two children) and a second, vertical tree, laid out by the layouters.
inline KLProject fixtureMap(const ProjectStyle& theme)
{
    KLDocument document;
    document.beginEditingSession(QStringLiteral("Fixture"));
    document.applyStyleToDocument(theme, true, true, true);
    const Node root = document.createRootNode(QStringLiteral("Central topic"), QPointF(0, 0), false);
    const Node first
        = document.createChildNode(root, QStringLiteral("First idea"), std::nullopt, true, false).value();
    document.createChildNode(document.project().graph.node(root.uid).value(), QStringLiteral("Second idea"),
        std::nullopt, true, false);
    document.createChildNode(document.project().graph.node(first.uid).value(), QStringLiteral("Detail one"),
        std::nullopt, true, false);
    document.createChildNode(document.project().graph.node(first.uid).value(), QStringLiteral("Detail two"),
        std::nullopt, true, false);
    Node vertical = document.createRootNode(QStringLiteral("Plan"), QPointF(0, 260), false);
    vertical.layoutOptions = LayoutOptions(LayoutOptions::LayoutType::vertical, LayoutOptions::LayoutDirection::balanced,
        LayoutOptions::BranchType::angular, false);
    document.updateNodes({ vertical }, ProjectUpdateOperation::nodeSetStyle, false);
    document.createChildNode(document.project().graph.node(vertical.uid).value(), QStringLiteral("Step"),
        std::nullopt, true, false);
    document.autoLayoutGraph(true);
    document.commitEditingSession();
    KLProject project = document.project();
    RunLoop::drain();
    return project;
}

// Pushes the project into the canvas as the canvas controller pushes a model: under the lock,
// then one refresh.
inline void push(GraphView& canvas, const KLProject& project)
{
    canvas.setSynclocked(true);
    canvas.setGraph(project.graph);
    canvas.setProjectStyle(project.projectStyle);
    canvas.setGrid(project.grid);
    canvas.setBaseLayoutOptions(project.baseLayoutOptions);
    canvas.updateSelectionIndicators(project.graph.nodes(project.selectedNodeUIDs));
    canvas.syncUnlock();
    Transaction::flush();
}

// An offscreen canvas showing the project over the bounding box of its nodes grown by `margin`.
inline std::unique_ptr<GraphView> canvasShowing(const KLProject& project, double margin = 40.0)
{
    const QRectF box = project.graph.boundingBox().adjusted(-margin, -margin, margin, margin);
    auto canvas = std::make_unique<GraphView>(QRectF(QPointF(0, 0), box.size()));
    canvas->setBounds(box);
    push(*canvas, project);
    return canvas;
}

// A root layer spanning `area`, as a canvas's own layer.
inline std::shared_ptr<Layer> rootLayer(const QRectF& area)
{
    auto root = std::make_shared<Layer>();
    TransactionScope scope(true);
    root->setAnchorPoint(QPointF(0, 0));
    root->setBounds(area);
    return root;
}

}
