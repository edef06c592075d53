/*
 * Compares what two canvases show, node layer by node layer and branch by branch, and reports
 * differences as test failures. Node layers are paired through a map keyed by uid and branches
 * through a search by child, so the order of the layers plays no part. Both lookups hand out bare
 * pointers to layers that the canvases hold, so a result must not outlive them. Fatal checks guard
 * the lookups and end the comparison at once, while the others record a failure and carry on.
 */
#pragma once

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace kiteline::testing {

// The first layer met with a uid keeps its place, as emplace does not replace an entry.
inline std::map<NodeID, const NodeLayer*> layersByUID(const GraphView& canvas)
{
    std::map<NodeID, const NodeLayer*> layers;
    for (const std::shared_ptr<NodeLayer>& layer : canvas.nodeLayers())
        layers.emplace(layer->node().uid, layer.get());
    return layers;
}

// Returns the first match, or null when no branch leads to the child, so the result is checked
// before use.
inline const BranchLayer* branchTo(const GraphView& canvas, NodeID child)
{
    for (const std::shared_ptr<BranchLayer>& branch : canvas.branchLayers()) {
        if (branch->childNodeUID() == child)
            return branch.get();
    }
    return nullptr;
}

// Every node layer and branch of `got` as `want` shows them; branches are matched by child, as a
// branch made anew stands last. The editing marks of `edited`, which only `got` edits, are left out.
inline void expectSameLayers(const GraphView& got, const GraphView& want, std::optional<NodeID> edited = std::nullopt)
{
    const auto layers = layersByUID(got);
    const auto expected = layersByUID(want);
    // Equal counts, together with finding each expected uid below, mean that both canvases show
    // the same nodes. Without this an extra layer in `got` would go unnoticed.
    ASSERT_EQ(layers.size(), expected.size());
    for (const auto& [uid, wanted] : expected) {
        // Checked first because at() throws for a missing key.
        ASSERT_EQ(layers.count(uid), 1u) << uid;
        const NodeLayer& a = *layers.at(uid);
        const NodeLayer& b = *wanted;
        SCOPED_TRACE(b.node().title.toStdString());
        EXPECT_EQ(a.position(), b.position());
        EXPECT_EQ(a.bounds(), b.bounds());
        EXPECT_EQ(a.anchorPoint(), b.anchorPoint());
        EXPECT_FALSE(a.node().differsInContent(b.node()));
        EXPECT_EQ(a.node().center, b.node().center);
        EXPECT_EQ(a.node().horizontalAffinity, b.node().horizontalAffinity);
        EXPECT_EQ(a.node().verticalAffinity, b.node().verticalAffinity);
        EXPECT_EQ(a.layoutOptions(), b.layoutOptions());
        EXPECT_EQ(a.nodeType(), b.nodeType());
        EXPECT_EQ(a.isSelected(), b.isSelected());
        EXPECT_EQ(a.isDragged(), b.isDragged());
        EXPECT_EQ(a.shadowOpacity(), b.shadowOpacity());
        EXPECT_EQ(a.contentsScale(), b.contentsScale());
        EXPECT_EQ(a.isHovered(), b.isHovered());
        EXPECT_EQ(a.hoverButtonLayer()->isHidden(), b.hoverButtonLayer()->isHidden());
        EXPECT_EQ(a.labelLayer()->frame(), b.labelLayer()->frame());
        // An empty optional differs from every uid, so without an edited node these checks run for
        // all layers.
        if (uid != edited) {
            EXPECT_EQ(a.isBeingEdited(), b.isBeingEdited());
            EXPECT_EQ(a.focusRingLayer()->isHidden(), b.focusRingLayer()->isHidden());
            EXPECT_EQ(a.handleLayer()->isHidden(), b.handleLayer()->isHidden());
            EXPECT_EQ(a.labelLayer()->string(), b.labelLayer()->string());
            EXPECT_EQ(a.shapeLayer()->path(), b.shapeLayer()->path());
        }
    }
    ASSERT_EQ(got.branchLayers().size(), want.branchLayers().size());
    for (const std::shared_ptr<BranchLayer>& wanted : want.branchLayers()) {
        const BranchLayer* found = branchTo(got, wanted->childNodeUID());
        ASSERT_NE(found, nullptr);
        SCOPED_TRACE(wanted->childNodeUID());
        EXPECT_EQ(found->parentNodeUID(), wanted->parentNodeUID());
        EXPECT_EQ(found->parentDockPoint(), wanted->parentDockPoint());
        EXPECT_EQ(found->childDockPoint(), wanted->childDockPoint());
        EXPECT_EQ(found->childNodeOrigin(), wanted->childNodeOrigin());
        EXPECT_EQ(found->path(), wanted->path());
        EXPECT_EQ(found->zPosition(), wanted->zPosition());
        EXPECT_EQ(found->lineWidth(), wanted->lineWidth());
        EXPECT_EQ(found->strokeColor(), wanted->strokeColor());
        EXPECT_EQ(found->lineDashPattern(), wanted->lineDashPattern());
    }
}

}
