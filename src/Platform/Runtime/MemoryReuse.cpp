#include "Platform/Runtime/MemoryReuse.h"

#include <cstdlib> // tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kiteline {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Freed memory at the top of the heap is handed back only past this much, and blocks below
    // the second size come from the heap, not from mappings of their own that every free unmaps.
    // Both are about the size of the records of a map of a few hundred thousand nodes.
    constexpr int keptAtTop = 256 * 1024 * 1024;
    constexpr int ownMappingFrom = 32 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptAtTop);
    mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
#endif
}

}
