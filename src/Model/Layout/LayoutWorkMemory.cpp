#include "Model/Layout/LayoutWorkMemory.h"

#include <algorithm>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kiteline::treelayout {

#if defined(__linux__)

namespace {

constexpr size_t smallestKept = size_t(64) << 10;
constexpr size_t largeGrain = size_t(2) << 20;
constexpr size_t smallGrain = size_t(64) << 10;
// What one thread keeps at most: the working lists of a layout of a few hundred thousand nodes.
constexpr size_t keptAtMost = size_t(128) << 20;

size_t blockSize(size_t bytes)
{
    const size_t grain = bytes < largeGrain ? smallGrain : largeGrain;
    return (bytes + grain - 1) / grain * grain;
}

// The blocks of this thread that wait for reuse, the most recently returned last. Fixed room, so
// keeping a block never allocates.
class KeptBlocks
{
public:
    KeptBlocks() { s_alive = true; }
    ~KeptBlocks()
    {
        s_alive = false;
        for (int i = 0; i < m_count; ++i)
            munmap(m_blocks[i].data, m_blocks[i].size);
    }

    // False once the thread's blocks are gone: later returns go straight back to the system.
    static bool alive() { return s_alive; }

    void* take(size_t size)
    {
        for (int i = m_count - 1; i >= 0; --i) {
            if (m_blocks[i].size != size)
                continue;
            void* data = m_blocks[i].data;
            m_bytes -= size;
            std::move(m_blocks + i + 1, m_blocks + m_count, m_blocks + i);
            --m_count;
            return data;
        }
        return nullptr;
    }

    void keep(void* data, size_t size)
    {
        if (size > keptAtMost) {
            munmap(data, size);
            return;
        }
        while (m_count > 0 && (m_count == capacity || m_bytes + size > keptAtMost)) {
            munmap(m_blocks[0].data, m_blocks[0].size);
            m_bytes -= m_blocks[0].size;
            std::move(m_blocks + 1, m_blocks + m_count, m_blocks);
            --m_count;
        }
        m_blocks[m_count++] = { size, data };
        m_bytes += size;
    }

private:
    struct Block
    {
        size_t size = 0;
        void* data = nullptr;
    };
    static constexpr int capacity = 64;

    static thread_local bool s_alive;
    Block m_blocks[capacity];
    int m_count = 0;
    size_t m_bytes = 0;
};

thread_local bool KeptBlocks::s_alive = false;

KeptBlocks& keptBlocks()
{
    thread_local KeptBlocks blocks;
    return blocks;
}

}

void* allocateWorkMemory(size_t bytes, size_t alignment)
{
    if (bytes < smallestKept)
        return ::operator new(bytes, std::align_val_t(alignment));
    const size_t size = blockSize(bytes);
    if (void* kept = keptBlocks().take(size))
        return kept;
    // Fresh pages from the system, returned there only when the thread ends or the kept blocks
    // outgrow their bound.
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only advice: nothing changes if it is declined.
    if (size >= largeGrain)
        madvise(data, size, MADV_HUGEPAGE);
#endif
    return data;
}

void releaseWorkMemory(void* data, size_t bytes, size_t alignment) noexcept
{
    if (!data)
        return;
    if (bytes < smallestKept) {
        ::operator delete(data, std::align_val_t(alignment));
        return;
    }
    if (KeptBlocks::alive())
        keptBlocks().keep(data, blockSize(bytes));
    else
        munmap(data, blockSize(bytes));
}

#else

void* allocateWorkMemory(size_t bytes, size_t alignment)
{
    return ::operator new(bytes, std::align_val_t(alignment));
}

void releaseWorkMemory(void* data, size_t, size_t alignment) noexcept
{
    ::operator delete(data, std::align_val_t(alignment));
}

#endif

}
