#pragma once

#include "Model/Graph/Affinity.h"
#include "Model/Graph/NodeAttributedText.h"
#include "Model/Graph/NodeConnection.h"
#include "Model/Graph/NodeID.h"
#include "Model/Graph/NodePicture.h"
#include "Model/Graph/NodeType.h"
#include "Model/Layout/LayoutOptions.h"
#include "Model/Project/NodeStyle/NodeStyle.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

namespace kiteline {

// One mind-map node, copied whole wherever it goes. Equality and hashing look at `uid` alone;
// compare contents with contentDiffers.
struct Node {
    // The largest side a node's picture is stored at.
    static constexpr double maximumImageSide = 1024.0;

    // What a layout reads of every node comes first, close together: a walk over a large map then
    // waits on two or three lines of each record instead of five.
    NodeID uid = -1;
    std::optional<NodeID> parentUID;
    QList<NodeID> childrenUIDs;
    QPointF center;
    QSizeF size { 0, 0 }; // QSizeF alone would start at -1 x -1
    NodeShape shape = NodeShape::underline;
    HorizontalAffinity horizontalAffinity = HorizontalAffinity::right;
    VerticalAffinity verticalAffinity = VerticalAffinity::below;
    double createdTimestamp = 0;  // seconds since 1970
    NodeStyle style; // its border width first
    bool autoSize = true;
    bool isFolded = false;
    bool childrenShouldInheritShape = false;
    QString title;
    QString url;
    QString note;
    // None means the project's base options apply.
    std::optional<LayoutOptions> layoutOptions;
    double modifiedTimestamp = -1.0; // -1 means never changed

    // The placeholder record (uid -1, no parent) of the canvas and its layers; leaves the counter alone.
    Node();
    // A new node with the next id from the counter.
    Node(const QString& title, const NodeStyle& style, QPointF center, QSizeF size);
    // A node with a known id; raises the counter above the id and the parent id.
    Node(NodeID uid, std::optional<NodeID> parentUID, const NodeStyle& style);

    // The picture, already fitted into 1024 x 1024 and redrawn at one pixel per point; a pending
    // one is decoded now.
    std::optional<QImage> image() const { return m_picture ? m_picture->image() : std::nullopt; }
    // Whether the node has a picture, decoded or not: what its size and layout go by.
    bool hasImage() const { return m_picture && m_picture->hasImage(); }
    // The picture as far as it is decoded, without waiting: what the canvas draws.
    std::optional<QImage> decodedImage() const { return m_picture ? m_picture->decodedImage() : std::nullopt; }
    bool hasPendingImage() const { return m_picture && m_picture->isPending(); }
    // Stores the picture fitted by fittingSize and redrawn by resized; none when that fails.
    void setImage(const std::optional<QImage>& image);
    // Stores picture bytes that are decoded when first needed, fitted as setImage fits them.
    void setPendingImage(const QByteArray& storedBytes);
    // The shared picture record, for decoding it elsewhere; none without a picture.
    std::shared_ptr<const NodePicture> picture() const { return m_picture; }
    // Whether both show the same picture (`exact`: compares pixels of decoded pictures that do
    // not share them).
    bool hasSamePicture(const Node& other, bool exact) const;

    NodeAttributedText attributedTitle() const;
    NodeAttributedText attributedNote() const;

    void updateAffinities(const Node& other);
    bool contentDiffers(const Node& other) const;
    bool differsInContent(const Node& other) const { return contentDiffers(other); }
    // The content comparison without the centre and the affinities, which a move changes.
    bool differsBesidesPlace(const Node& other) const;

    friend bool operator==(const Node& a, const Node& b) { return a.uid == b.uid; }
    friend bool operator!=(const Node& a, const Node& b) { return !(a == b); }

private:
    std::shared_ptr<NodePicture> m_picture;
};

inline size_t qHash(const Node& node, size_t seed = 0) noexcept
{
    return ::qHash(node.uid, seed);
}

// The nodes without later repeats of a uid, the first record of each uid kept, the order unchanged.
// Chosen over the generic uniqued for node lists: one pass with a set, so a whole map stays linear.
QList<Node> uniqued(const QList<Node>& nodes);

// Seconds since 1970 now, with a fraction.
double currentTimestamp();

// The size a picture is scaled to: the longer side becomes the limit, larger or smaller than before.
// Computed in single precision and truncated to whole numbers, as stored documents expect.
QSizeF fittingSize(const QImage& image, double maxWidth, double maxHeight);

// A new picture of the target size (never larger than the picture itself) at one pixel per point,
// or none when no bitmap of that size can be made.
std::optional<QImage> resized(const QImage& image, QSizeF target);

}

template <>
struct std::hash<kiteline::Node> {
    size_t operator()(const kiteline::Node& node) const noexcept { return std::hash<qint64>()(node.uid); }
};
