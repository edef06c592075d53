#pragma once

#include "Model/Graph/NodeID.h"
#include "Model/Graph/NodePicture.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace kiteline {

// Decodes the pending pictures of a document one after another on a thread of its own, so a map
// of many large pictures opens at once and memory holds one picture under decoding at a time.
// Each finished picture is reported with its node's id on a later turn of the main loop, while
// `context` lives. The thread touches nothing but the pictures' own decoding; the project is read
// and changed on the main thread only.
class PendingPictureDecoder
{
public:
    using Delivery = std::function<void(NodeID uid)>;
    using Entry = std::pair<NodeID, std::shared_ptr<const NodePicture>>;

    PendingPictureDecoder(QObject* context, Delivery delivered);
    // Waits for the picture under way; the rest are not decoded.
    ~PendingPictureDecoder();
    PendingPictureDecoder(const PendingPictureDecoder&) = delete;
    PendingPictureDecoder& operator=(const PendingPictureDecoder&) = delete;

    // Queues the pictures behind those already queued and starts decoding unless it is paused.
    void add(const QList<Entry>& pictures);
    // Stops once the picture under way is decoded; the queue stays for resume. Main thread only.
    void pause();
    void resume();
    // Pictures queued and not yet taken.
    qsizetype queued() const;

private:
    void startIfNeeded();
    void run();

    QObject* m_context;
    Delivery m_delivered;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_queue;
    bool m_running = false;
    bool m_paused = false;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

}
