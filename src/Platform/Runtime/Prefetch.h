#pragma once

#include <cstddef>

namespace kiteline {

// Asks memory for the cache lines of an object that a pass will reach a few steps later. A pass
// over thousands of separately allocated objects otherwise waits for each read in turn; asked
// ahead, the reads overlap.
inline void prefetchLines(const void* address, std::size_t bytes)
{
    constexpr std::size_t line = 64;
    const char* start = static_cast<const char*>(address);
    for (std::size_t offset = 0; offset < bytes; offset += line)
        __builtin_prefetch(start + offset);
}

template <typename T>
inline void prefetchObject(const T* object)
{
    prefetchLines(object, sizeof(T));
}

}
