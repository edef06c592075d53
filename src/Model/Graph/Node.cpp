/*
 * Builds and compares nodes and prepares their text and pictures for drawing. The constructors
 * differ in how they treat the id counter: the default one leaves it alone, one draws a new id
 * from it, and one takes a given id and raises the counter. The picture sits behind m_picture,
 * which setImage and setPendingImage replace whole. contentDiffers checks position and affinities,
 * then hands the rest to differsBesidesPlace.
 */
#include "Model/Graph/Node.h"

#include <QPainter>
#include <QSet>
#include <chrono>
#include <cmath>

namespace kiteline {

// Keeps the first node of each id and the order of the list: ids 3, 5, 3 give 3, 5, and the second
// 3 is dropped even if its content differs.
QList<Node> uniqued(const QList<Node>& nodes)
{
    QList<Node> result;
    result.reserve(nodes.size());
    QSet<NodeID> seen;
    seen.reserve(nodes.size());
    for (const Node& node : nodes) {
        if (!seen.contains(node.uid)) {
            seen.insert(node.uid);
            result.append(node);
        }
    }
    return result;
}

double currentTimestamp()
{
    using namespace std::chrono;
    // Seconds as a double, so the fraction of a second is kept.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Node::Node()
    : createdTimestamp(currentTimestamp())
{
}

Node::Node(const QString& title, const NodeStyle& style, QPointF center, QSizeF size)
    : uid(nextNodeUID())
    , center(center)
    , size(size)
    , createdTimestamp(currentTimestamp())
    , style(style)
    , title(title)
{
}

Node::Node(NodeID uid, std::optional<NodeID> parentUID, const NodeStyle& style)
    : uid(uid)
    , parentUID(parentUID)
    , createdTimestamp(currentTimestamp())
    , style(style)
{
    // This id was not drawn from the counter, so the counter is told of it and of the parent's id.
    // Otherwise a later new node could be given an id already in use.
    raiseNodeUIDCounter(uid, parentUID);
}

void Node::setImage(const std::optional<QImage>& image)
{
    // Passing none removes the picture, including one that is still pending.
    m_picture = image ? NodePicture::fitted(*image) : nullptr;
}

void Node::setPendingImage(const QByteArray& storedBytes)
{
    m_picture = NodePicture::pending(storedBytes);
}

bool Node::hasSamePicture(const Node& other, bool exact) const
{
    // A picture whose bytes proved unreadable is no picture.
    const NodePicture* mine = hasImage() ? m_picture.get() : nullptr;
    const NodePicture* theirs = other.hasImage() ? other.m_picture.get() : nullptr;
    return NodePicture::same(mine, theirs, exact);
}

QSizeF fittingSize(const QImage& image, double maxWidth, double maxHeight)
{
    const float w = float(image.width());
    const float h = float(image.height());
    if (w <= 0 || h <= 0)
        return QSizeF(0, 0);
    // Only the longer side decides the scale, and a square counts as tall. An image of 400 by 300
    // with limits of 200 by 200 is scaled by 0.5 to 200 by 150.
    const float scale = w > h ? float(maxWidth) / w : float(maxHeight) / h;
    const float fittedWidth = std::trunc(w * scale);
    const float fittedHeight = std::trunc(h * scale);
    return QSizeF(fittedWidth, fittedHeight);
}

std::optional<QImage> resized(const QImage& image, QSizeF target)
{
    if (image.isNull())
        return std::nullopt;
    double w = target.width();
    double h = target.height();
    // Keeps the image's own size unless the target is smaller in at least one direction. For an
    // image of 100 by 50, a target of 200 by 200 gives 100 by 50, while 80 by 40 is used as it is.
    if (!(w < image.width()) && !(h < image.height())) {
        w = image.width();
        h = image.height();
    }
    // Refuse what no bitmap can hold before asking for one.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 32767 || h > 32767)
        return std::nullopt;
    QImage bitmap(int(w), int(h), QImage::Format_ARGB32);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the bitmap is returned, so drawing is finished
        // and the bitmap is no longer being painted on.
        QPainter painter(&bitmap);
        // Copies the source pixels with their alpha instead of blending them over the transparent
        // fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(1.0);
        painter.drawImage(QRectF(0, 0, bitmap.width(), bitmap.height()), image);
    }
    return bitmap;
}

NodeAttributedText Node::attributedTitle() const
{
    NodeAttributedText text;
    text.string = title;
    text.font = style.font;
    text.foregroundColor = style.textColor;
    text.paragraphStyle.alignment = style.textAlignment;
    text.paragraphStyle.wrapsByWord = true;
    text.isUnderlined = style.isUnderlined;
    text.underlineColor = style.textColor;
    text.isStrikeThrough = style.isStrikeThrough;
    // Plain opaque red, whatever the text colour and appearance.
    text.strikeThroughColor = Color::sRGB(1, 0, 0, 1);
    return text;
}

NodeAttributedText Node::attributedNote() const
{
    NodeAttributedText text;
    text.string = note;
    text.font = Font::system(16);
    text.foregroundColor = std::nullopt;
    text.paragraphStyle.alignment = 0;
    return text;
}

void Node::updateAffinities(const Node& other)
{
    // A comparison with NaN is false, so "not less" gives right and below for it, as stored files expect.
    horizontalAffinity = center.x() < other.center.x() ? HorizontalAffinity::left : HorizontalAffinity::right;
    verticalAffinity = center.y() < other.center.y() ? VerticalAffinity::above : VerticalAffinity::below;
}

bool Node::contentDiffers(const Node& other) const
{
    // Written as "not equal" so that a NaN on either side counts as a difference.
    if (!(center.x() == other.center.x()) || !(center.y() == other.center.y()))
        return true;
    if (horizontalAffinity != other.horizontalAffinity || verticalAffinity != other.verticalAffinity)
        return true;
    return differsBesidesPlace(other);
}

// The modified timestamp is not compared, so nodes that differ in it alone count as the same.
// Sizes and the created timestamp use the negated "equal" form, which makes NaN a difference, as
// in contentDiffers.
bool Node::differsBesidesPlace(const Node& other) const
{
    if (uid != other.uid || parentUID != other.parentUID || childrenUIDs != other.childrenUIDs)
        return true;
    if (!(size.width() == other.size.width()) || !(size.height() == other.size.height()))
        return true;
    if (autoSize != other.autoSize || isFolded != other.isFolded)
        return true;
    if (title != other.title || url != other.url || note != other.note || shape != other.shape)
        return true;
    // QImage compares shared data first, so unchanged pictures are cheap.
    if (!hasSamePicture(other, true))
        return true;
    if (childrenShouldInheritShape != other.childrenShouldInheritShape || style != other.style)
        return true;
    if (!(createdTimestamp == other.createdTimestamp))
        return true;
    return layoutOptions != other.layoutOptions;
}

}
