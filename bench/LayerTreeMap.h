/*
 * Builds a synthetic map of 10,000 node layers and 9,900 branch layers for benchmarks, beside the
 * view sizes to show it in. The constructor fixes the contents scale and puts everything under one
 * root layer; show then only switches flags on those layers, so geometry is never rebuilt between
 * cases. treeAt shares two trees across the process, and flags set by one caller stay for the
 * next, so call show before each use.
 */
#pragma once

#include "Platform/Layers/Layer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/Transaction.h"

#include <QFont>
#include <QPainterPath>

#include <memory>
#include <vector>

namespace kiteline::layertree {

inline constexpr int nodeCount = 10'000;
inline constexpr int columns = 100;
inline constexpr int rows = nodeCount / columns;
// Each node's parent sits in the column before it, at the top of a group of four rows.
inline constexpr int siblings = 4;
inline const QSizeF nodeSize(120, 28);
// The whole map at 0.25 on a 4K target; a window's worth of it at 1.0.
inline const QSize fourK(3840, 2160);
inline const QSize window(1920, 1080);
// The window ends at (4920, 2080), well inside the 15,000 by 4,000 canvas, so nodes fill it.
inline const QPointF windowOrigin(3000, 1000);

// A canvas of node-sized layers (outline and title, rasterized as node layers are) laid out in
// columns like a wide horizontal tree, and branch layers spanning the canvas with a curve from each
// parent's right edge to its child's left edge.
struct LayerTree {
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::vector<std::shared_ptr<Layer>> nodes;
    std::vector<std::shared_ptr<ShapeLayer>> branches;

    explicit LayerTree(double scale)
    {
        TransactionScope scope(true);
        const QRectF canvas(0, 0, columns * 150.0, rows * 40.0);
        root->setAnchorPoint(QPointF(0, 0));
        root->setBounds(canvas);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        std::vector<QPointF> centers;
        for (int i = 0; i < nodeCount; ++i) {
            // Indices run down a column before moving right: node 207 is column 2, row 7, centred
            // at (375, 300).
            const QPointF center((i / rows) * 150.0 + 75.0, (i % rows) * 40.0 + 20.0);
            centers.push_back(center);
            auto node = std::make_shared<Layer>();
            node->setBounds(QRectF(QPointF(), nodeSize));
            node->setPosition(center);
            node->setZPosition(-10);
            node->setShouldRasterize(true);
            node->setContentsScale(scale);
            auto outline = std::make_shared<ShapeLayer>();
            outline->setFrame(node->bounds());
            QPainterPath path;
            path.addRoundedRect(node->bounds(), 8, 8);
            outline->setPath(path);
            outline->setFillColor(Color::sRGB(0.95, 0.85, 0.4));
            outline->setStrokeColor(Color::sRGB(0.2, 0.3, 0.6));
            outline->setLineWidth(2.25);
            node->addSublayer(outline);
            auto label = std::make_shared<TextLayer>();
            label->setFrame(QRectF(6, 4, 108, 20));
            label->setFont(font);
            label->setForegroundColor(Color::sRGB(0, 0, 0));
            label->setString(QStringLiteral("Topic %1").arg(i));
            label->setAlignmentMode(TextLayer::AlignmentMode::center);
            node->addSublayer(label);
            root->addSublayer(node);
            nodes.push_back(node);
        }
        // The first column has no parents, so branches start at index rows and branches[i - rows]
        // leads to nodes[i].
        for (int i = rows; i < nodeCount; ++i) {
            const int row = i % rows;
            // Back one column, then up to the first row of the group: for i = 207, row is 7 and
            // the parent is 207 - 100 - 7 + 4 = 104, in column 1, row 4.
            const int parentIndex = i - rows - row + (row - row % siblings);
            // 60 is half of nodeSize's width and has to change with it.
            const QPointF parent = centers[std::size_t(parentIndex)] + QPointF(60, 0);
            const QPointF child = centers[std::size_t(i)] - QPointF(60, 0);
            auto branch = std::make_shared<ShapeLayer>();
            branch->setFrame(canvas);
            branch->setBounds(canvas);
            QPainterPath path;
            path.moveTo(parent);
            const double offset = (child.x() - parent.x()) * 0.2;
            path.cubicTo(parent + QPointF(offset, 0), child - QPointF(offset, 0), child);
            branch->setPath(path);
            branch->setFillColor(std::nullopt);
            branch->setStrokeColor(Color::sRGB(0.3, 0.3, 0.35));
            branch->setLineWidth(3.75);
            // Below the nodes' -10, so branches lie under them although they are added later.
            branch->setZPosition(-11);
            root->addSublayer(branch);
            branches.push_back(branch);
        }
    }

    void show(bool showNodes, bool showBranches, bool rasterizeBranches)
    {
        TransactionScope scope(true);
        for (const auto& node : nodes)
            node->setHidden(!showNodes);
        for (const auto& branch : branches) {
            branch->setHidden(!showBranches);
            branch->setShouldRasterize(rasterizeBranches);
            // The scale the tree was built with, so rasterized branches match their nodes.
            branch->setContentsScale(nodes.front()->contentsScale());
        }
    }
};

// The first call builds both trees whichever scale is asked for, so make it outside timed code.
// Any scale other than exactly 0.25 gets the 1.0 tree.
inline LayerTree& treeAt(double scale)
{
    static LayerTree quarter(0.25);
    static LayerTree whole(1.0);
    return scale == 0.25 ? quarter : whole;
}

}
