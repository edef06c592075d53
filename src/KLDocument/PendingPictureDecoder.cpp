/*
 * Decodes queued pictures on one worker thread and posts each finished node id to the main loop.
 * add and resume both go through startIfNeeded, which starts a thread only when there is work and
 * none is running; run takes entries from the front until the queue is empty or it is told to
 * stop. The mutex guards the queue and the two plain flags, while m_stopping is atomic because it
 * is set without the lock.
 */
#include "KLDocument/PendingPictureDecoder.h"

#include "Platform/Document/RunLoop.h"

namespace kiteline {

PendingPictureDecoder::PendingPictureDecoder(QObject* context, Delivery delivered)
    : m_context(context)
    , m_delivered(std::move(delivered))
{
}

PendingPictureDecoder::~PendingPictureDecoder()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void PendingPictureDecoder::add(const QList<Entry>& pictures)
{
    {
        // The lock ends with this block because startIfNeeded takes the same mutex, which can't be
        // locked twice by one thread.
        const std::lock_guard lock(m_mutex);
        for (const Entry& entry : pictures)
            if (entry.second && entry.second->isPending())
                m_queue.push_back(entry);
    }
    startIfNeeded();
}

void PendingPictureDecoder::pause()
{
    {
        const std::lock_guard lock(m_mutex);
        m_paused = true;
    }
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    // Lowered again after the join, or the thread that resume starts would quit at its first
    // check.
    m_stopping = false;
}

void PendingPictureDecoder::resume()
{
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    startIfNeeded();
}

qsizetype PendingPictureDecoder::queued() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_queue.size());
}

void PendingPictureDecoder::startIfNeeded()
{
    {
        const std::lock_guard lock(m_mutex);
        // A running thread takes what was queued; one that has ended is joined below.
        if (m_running || m_paused || m_queue.empty())
            return;
    }
    // Assigning to a std::thread that is still joinable terminates the program, so the ended one
    // is joined first.
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_mutex);
    m_running = true;
    m_thread = std::thread(&PendingPictureDecoder::run, this);
}

void PendingPictureDecoder::run()
{
    for (;;) {
        Entry entry;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || m_queue.empty()) {
                // Cleared under the lock that saw the queue, so a later add finds it false and
                // starts a new thread.
                m_running = false;
                return;
            }
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // One decoded meanwhile (by a save, an export) is reported too: the canvas has not drawn it.
        entry.second->decode();
        // A copy, so the posted call doesn't reach into the decoder, which may be gone by then.
        const Delivery delivered = m_delivered;
        const NodeID uid = entry.first;
        RunLoop::post(m_context, [delivered, uid] { delivered(uid); });
    }
}

}
