/*
 * Shows which nodes are selected and runs the rubber band. The list of selected ids and the marks
 * on the layers are separate state, tied together by m_selectionMarksFollowList: gestures that
 * mark layers directly clear it, and the next full pass over the layers sets it again. A mass
 * selection begins at a point, re-marks the layers it meets on each update, and at its end reports
 * the nodes to the delegate. The band and the attach badge are set up hidden and shown only when a
 * gesture needs them.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Graphics/Color+Brightness.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/FontCatalog.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewHelpers.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace kiteline {

void GraphView::setupSelectionLayer()
{
    TransactionScope scope(true);
    Layer& band = *m_selectionLayer;
    band.setBackgroundColor(withAlphaComponent(deviceColor(SystemColors::grayColor()), 0.3));
    band.setMasksToBounds(true);
    band.setAnchorPoint(QPointF(0, 0));
    band.setZPosition(overlayLayerZPosition);
    band.setOpaque(true);
    band.setBorderWidth(1.0);
    band.setBorderColor(Color::sRGB(146.0 / 255.0, 146.0 / 255.0, 146.0 / 255.0, 1.0));
    band.setCornerRadius(4.0);
    band.setOpacity(1.0);
    band.setFrame(QRectF());
    band.setHidden(true);
    m_layer->addSublayer(m_selectionLayer);
}

void GraphView::setupAttachBadgeLayer()
{
    TransactionScope scope(true);
    TextLayer& badge = *m_attachBadgeLayer;
    badge.setBackgroundColor(withAlphaComponent(withBrightness(Color::calibratedWhite(2.0 / 3.0), 1.1), 0.9));
    badge.setFrame(geometry::integral(QRectF(0, 0, 78, 24)));
    badge.setForegroundColor(Color::white());
    badge.setBorderWidth(0);
    badge.setBorderColor(Color::calibratedWhite(1.0 / 3.0));
    badge.setZPosition(overlayLayerZPosition);
    badge.setCornerRadius(4.0);
    badge.setString(QStringLiteral("Attach"));
    QFont font = qfont(Font::system(18));
    font.setBold(true);
    badge.setFont(font);
    badge.setAlignmentMode(TextLayer::AlignmentMode::center);
    badge.setContentsGravity(Layer::ContentsGravity::center);
    // Text is drawn at the view's own scale so that it stays sharp on high-density screens.
    badge.setContentsScale(effectiveScale(this));
    badge.setAllowsFontSubpixelQuantization(true);
    badge.setAnchorPoint(QPointF(0, 0));
    badge.setHidden(true);
    m_layer->addSublayer(m_attachBadgeLayer);
}

QPointF GraphView::roundedPoint(QPointF point)
{
    // The cast drops the fraction, so adding 0.5 first rounds positive coordinates to the nearest
    // whole: 2.6 becomes 3 and 2.4 becomes 2.
    return QPointF(double(qint64(point.x() + 0.5)), double(qint64(point.y() + 0.5)));
}

void GraphView::updateSelectionIndicators(const QList<Node>& nodes)
{
    QList<NodeID> uids;
    uids.reserve(nodes.size());
    for (const Node& node : nodes)
        uids.append(node.uid);
    updateSelectionIndicatorsForUIDs(uids);
}

void GraphView::updateSelectionIndicatorsForUIDs(const QList<NodeID>& uids)
{
    TransactionScope scope(true);
    // The old list is kept because the quick path below must unmark the nodes that have left it.
    const QList<NodeID> previous = std::exchange(m_selectedNodeUIDs, uids);
    const QSet<NodeID> selected(m_selectedNodeUIDs.cbegin(), m_selectedNodeUIDs.cend());
    // Marking nodes one by one through the cache pays while they are few of the map's.
    const bool few = (previous.size() + m_selectedNodeUIDs.size()) * 8 < qsizetype(m_nodeLayers.size());
    // The quick path touches only old and new ids, which is correct only while the marks match the
    // old list. With 1 old and 2 new ids, 3 * 8 = 24, so it needs more than 24 layers; otherwise
    // every layer is set afresh.
    if (m_selectionMarksFollowList && few) {
        const auto mark = [this](NodeID uid, bool on) {
            if (const auto found = m_nodeLayerUIDCache.constFind(uid); found != m_nodeLayerUIDCache.cend())
                (*found)->setSelected(on);
        };
        for (const NodeID uid : previous) {
            if (!selected.contains(uid))
                mark(uid, false);
        }
        for (const NodeID uid : std::as_const(m_selectedNodeUIDs))
            mark(uid, true);
        return;
    }
    for (const std::shared_ptr<NodeLayer>& layer : m_nodeLayers)
        layer->setSelected(selected.contains(layer->node().uid));
    m_selectionMarksFollowList = true;
}

// ---- The rubber band.

void GraphView::refreshSelectionBand()
{
    TransactionScope scope(true);
    // Visibility follows the phase and not the rectangle, so endMassSelection goes idle before its
    // refresh.
    m_selectionLayer->setHidden(m_inputPhase != GraphViewInputPhase::massSelecting);
    const QRectF frame = geometry::integral(m_selectionRect);
    m_selectionLayer->setFrame(geometry::isNull(frame) ? QRectF() : frame);
}

std::vector<NodeLayer*> GraphView::massSelectionHits() const
{
    return nodeLayersMeeting(m_selectionRect);
}

void GraphView::beginMassSelection(const InputEvent& event)
{
    // The press point stays the fixed corner for the whole gesture; later events change only the
    // size.
    m_selectionRect = QRectF(location(event), QSizeF(0, 0));
    m_selectedNodeUIDs.clear();
    // The id list was emptied while layers may still carry marks, so the next indicator update
    // must visit them all.
    m_selectionMarksFollowList = false;
    refreshSelectionBand();
}

void GraphView::updateMassSelection(const InputEvent& event)
{
    const QPointF p = location(event);
    // The size may be negative: from (100, 80) to (60, 110) it is -40 by 30.
    m_selectionRect.setSize(QSizeF(p.x() - m_selectionRect.x(), p.y() - m_selectionRect.y()));
    m_selectionMarksFollowList = false;
    // Old marks are cleared first, so a layer the band has left loses its mark while one still
    // inside gets it back.
    for (NodeLayer* layer : nodeLayersShowingSelection())
        layer->setSelected(false);
    for (NodeLayer* hit : massSelectionHits())
        hit->setSelected(true);
    refreshSelectionBand();
}

void GraphView::endMassSelection(const InputEvent& event)
{
    const QPointF p = location(event);
    m_selectionRect.setSize(QSizeF(p.x() - m_selectionRect.x(), p.y() - m_selectionRect.y()));
    m_inputPhase = GraphViewInputPhase::idle;
    QList<Node> nodes;
    for (const NodeLayer* hit : massSelectionHits())
        nodes.append(hit->node());
    // An empty band reports nothing. If layers were marked at the press, mouseDown has already
    // emptied the document's selection.
    if (!nodes.isEmpty()) {
        if (GraphViewDelegate* delegate = this->delegate())
            delegate->graphViewDidChangeSelection(nodes, true);
    }
    // Reset only after the hits are collected, as massSelectionHits reads this rectangle.
    m_selectionRect = QRectF();
    refreshSelectionBand();
}

}
