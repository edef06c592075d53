#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiteline::treelayout {

// Memory for the large working lists of a layout. A map of a hundred thousand nodes needs tens of
// megabytes of them for each layout; taken fresh from the system every time, their pages cost more
// than the layout's arithmetic, while a small map's lists come back warm from the heap. Blocks of
// 64 KiB and more are therefore kept for the next layout of this thread (up to a bound) instead of
// being returned, and the largest are asked to be backed by large pages.
// Aligned to `alignment` (a power of two); kept blocks begin on a page.
void* allocateWorkMemory(size_t bytes, size_t alignment);
void releaseWorkMemory(void* data, size_t bytes, size_t alignment) noexcept;

template <typename T>
struct WorkAllocator
{
    using value_type = T;

    WorkAllocator() = default;
    template <typename U>
    WorkAllocator(const WorkAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(allocateWorkMemory(count * sizeof(T), alignof(T))); }
    // Elements made without a value are default-initialised: numbers are left unwritten, so a list
    // made at its full size and filled by hand writes its memory once.
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
    void deallocate(T* data, size_t count) noexcept { releaseWorkMemory(data, count * sizeof(T), alignof(T)); }

    friend bool operator==(const WorkAllocator&, const WorkAllocator&) { return true; }
};

template <typename T>
using WorkList = std::vector<T, WorkAllocator<T>>;

}
