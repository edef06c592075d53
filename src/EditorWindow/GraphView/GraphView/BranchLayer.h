#pragma once

#include "Model/Graph/NodeID.h"
#include "Model/Layout/LayoutOptions.h"
#include "Model/Project/NodeStyle/NodeStyle.h"
#include "Platform/Layers/ShapeLayer.h"

#include <QPointF>

#include <optional>

namespace kiteline {

// The connector between a parent node and one of its children. The layer spans the canvas, so
// everything it holds is in canvas coordinates. The canvas gives it the pair, colour, width, dash
// style, both node centres and both dock points (where the line leaves the parent and meets the
// child); `updatePath` turns them into a curve, an elbow or a straight line. Branches lie below
// the node layers, shorter ones above longer ones. A changed path morphs from the old one with the
// timing of the transaction's implicit animations.
class BranchLayer : public ShapeLayer
{
public:
    BranchLayer();

    // Node uids start at 1: a pair of zeros is a layer not assigned yet.
    NodeID parentNodeUID() const { return m_parentNodeUID; }
    void setParentNodeUID(NodeID uid) { m_parentNodeUID = uid; }
    NodeID childNodeUID() const { return m_childNodeUID; }
    void setChildNodeUID(NodeID uid) { m_childNodeUID = uid; }
    // The node centres: they steer the curve's direction and the stacking order.
    QPointF parentNodeOrigin() const { return m_parentNodeOrigin; }
    void setParentNodeOrigin(QPointF point) { m_parentNodeOrigin = point; }
    QPointF childNodeOrigin() const { return m_childNodeOrigin; }
    void setChildNodeOrigin(QPointF point) { m_childNodeOrigin = point; }
    QPointF parentDockPoint() const { return m_parentDockPoint; }
    void setParentDockPoint(QPointF point) { m_parentDockPoint = point; }
    QPointF childDockPoint() const { return m_childDockPoint; }
    void setChildDockPoint(QPointF point) { m_childDockPoint = point; }
    LayoutOptions::LayoutType layoutType() const { return m_layoutType; }
    void setLayoutType(LayoutOptions::LayoutType type) { m_layoutType = type; }
    LayoutOptions::BranchType branchType() const { return m_branchType; }
    void setBranchType(LayoutOptions::BranchType type) { m_branchType = type; }
    StrokeStyle branchStyle() const { return m_branchStyle; }
    void setBranchStyle(StrokeStyle style) { m_branchStyle = style; }
    // Outside the focussed subtree; the layer itself never reads it.
    bool isFaded() const { return m_isFaded; }

    // Asks memory for what a sync reads and writes of the branch: its ends and stroke.
    void prefetchForSync() const
    {
        prefetchStroke();
        __builtin_prefetch(&m_parentNodeUID);
    }
    // What placing its ends reads and writes.
    void prefetchEnds() const
    {
        __builtin_prefetch(&m_parentNodeUID);
        __builtin_prefetch(&m_childDockPoint);
    }
    // What updatePath reads and writes.
    void prefetchForPath() const
    {
        prefetchChange();
        prefetchStroke();
        prefetchEnds();
        __builtin_prefetch(&m_builtFrom);
    }
    void setFaded(bool faded) { m_isFaded = faded; }

    // Path, clear background, dash pattern and stacking order from the fields; nothing for an
    // unassigned layer.
    void updatePath();

    std::optional<Animation> actionForKey(LayerKey key) const override;

protected:
    void setup();
    // The frame is the whole canvas: only the curve can be met.
    bool frameCountsForHitTests() const override { return false; }

private:
    // What the path was last built from; an unchanged set builds the same path.
    struct PathInputs {
        QPointF parentDockPoint;
        QPointF childDockPoint;
        QPointF parentNodeOrigin;
        QPointF childNodeOrigin;
        LayoutOptions::LayoutType layoutType;
        LayoutOptions::BranchType branchType;
        friend bool operator==(const PathInputs&, const PathInputs&) = default;
    };

    // Into an empty path.
    void buildPath(QPainterPath& path) const;

    NodeID m_parentNodeUID = 0;
    NodeID m_childNodeUID = 0;
    QPointF m_parentNodeOrigin;
    QPointF m_childNodeOrigin;
    QPointF m_parentDockPoint;
    QPointF m_childDockPoint;
    // Held once m_pathBuilt.
    PathInputs m_builtFrom {};
    StrokeStyle m_branchStyle = StrokeStyle::solid;
    // The style whose dashes the layer was last given, once m_dashesSet.
    StrokeStyle m_dashedFor = StrokeStyle::solid;
    LayoutOptions::LayoutType m_layoutType = LayoutOptions::LayoutType::horizontal;
    LayoutOptions::BranchType m_branchType = LayoutOptions::BranchType::rounded;
    bool m_isFaded = false;
    bool m_pathBuilt = false;
    bool m_dashesSet = false;
};

}
