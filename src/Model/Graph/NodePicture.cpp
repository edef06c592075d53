#include "Model/Graph/NodePicture.h"

#include "Model/Graph/Node.h"
#include "Platform/Coding/ImageDecoding.h"

namespace kiteline {

NodePicture::NodePicture(Token, State state, QImage image, QByteArray bytes)
    : m_state(state)
    , m_image(std::move(image))
    , m_bytes(std::move(bytes))
{
}

std::shared_ptr<NodePicture> NodePicture::fitted(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    std::optional<QImage> fitted
        = resized(image, fittingSize(image, Node::maximumImageSide, Node::maximumImageSide));
    if (!fitted)
        return nullptr;
    return std::make_shared<NodePicture>(Token {}, State::decoded, std::move(*fitted), QByteArray());
}

std::shared_ptr<NodePicture> NodePicture::pending(const QByteArray& storedBytes)
{
    return std::make_shared<NodePicture>(Token {}, State::pending, QImage(), storedBytes);
}

bool NodePicture::decode() const
{
    if (!isPending())
        return hasImage();
    const std::lock_guard lock(m_decoding);
    if (!isPending())
        return hasImage();
    // One picture at a time in the whole program: decoding holds the picture at its stored size
    // for a moment whenever the format's reader cannot scale while reading.
    static std::mutex oneAtATime;
    const std::lock_guard alone(oneAtATime);
    // Straight at the fitted size, so only one full-size picture is ever held while decoding.
    const int side = int(Node::maximumImageSide);
    const std::optional<QImage> decoded = decodeImage(m_bytes, QSize(side, side));
    const std::shared_ptr<NodePicture> result = decoded ? fitted(*decoded) : nullptr;
    if (result)
        m_image = result->m_image;
    m_bytes = QByteArray();
    m_state.store(result ? State::decoded : State::failed, std::memory_order_release);
    return result != nullptr;
}

std::optional<QImage> NodePicture::image() const
{
    if (!decode())
        return std::nullopt;
    return m_image;
}

std::optional<QImage> NodePicture::decodedImage() const
{
    if (m_state.load(std::memory_order_acquire) != State::decoded)
        return std::nullopt;
    return m_image;
}

bool NodePicture::same(const NodePicture* a, const NodePicture* b, bool exact)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const State stateA = a->m_state.load(std::memory_order_acquire);
    const State stateB = b->m_state.load(std::memory_order_acquire);
    if (stateA != stateB)
        return false;
    if (stateA == State::failed)
        return true;
    // Two records pending apart count as different pictures: comparing them would wait for a
    // decoding under way.
    if (stateA == State::pending)
        return false;
    return exact ? a->m_image == b->m_image : a->m_image.cacheKey() == b->m_image.cacheKey();
}

}
