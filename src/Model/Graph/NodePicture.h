#pragma once

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace kiteline {

// The picture of a node, shared by every copy of the node (undo snapshots, the canvas's copies).
// A read may leave it pending: the stored bytes, decoded on first need (a save, an export, the
// pasteboard) or earlier by a background decoder, so a document of many large pictures opens
// without decoding them all first. Decoding happens once, whoever asks first and on whatever
// thread; others asking meanwhile wait for it. What a copy shows never changes but from pending
// to decoded, or to none when the bytes turn out unreadable.
class NodePicture
{
public:
    // The picture fitted as node pictures are (Node::setImage); none when that fails.
    static std::shared_ptr<NodePicture> fitted(const QImage& image);
    // Stored picture bytes, decoded later.
    static std::shared_ptr<NodePicture> pending(const QByteArray& storedBytes);

    NodePicture(const NodePicture&) = delete;
    NodePicture& operator=(const NodePicture&) = delete;

    // Whether the bytes still wait for decoding.
    bool isPending() const { return m_state.load(std::memory_order_acquire) == State::pending; }
    // False only once decoding found the bytes unreadable.
    bool hasImage() const { return m_state.load(std::memory_order_acquire) != State::failed; }
    // The picture, decoded now when it is pending.
    std::optional<QImage> image() const;
    // The picture when it is decoded; none while it is pending, without waiting.
    std::optional<QImage> decodedImage() const;
    // Decodes a pending picture; whether there is a picture afterwards.
    bool decode() const;

    // The same picture: one shared record, or decoded pictures sharing their pixels (`exact`:
    // equal pixels).
    static bool same(const NodePicture* a, const NodePicture* b, bool exact);

private:
    enum class State { decoded, pending, failed };
    struct Token { };

public:
    NodePicture(Token, State state, QImage image, QByteArray bytes);

private:
    mutable std::mutex m_decoding;
    mutable std::atomic<State> m_state;
    // Written once, under m_decoding, before m_state leaves pending; read after seeing that.
    mutable QImage m_image;
    mutable QByteArray m_bytes;
};

}
