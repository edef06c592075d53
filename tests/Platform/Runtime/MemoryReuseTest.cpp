#include "Platform/Runtime/MemoryReuse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace kiteline;

#if defined(__GLIBC__)
// Records of a big map freed after an edit stay with the program: the heap keeps its size, so the
// next edit's records reuse those pages instead of faulting in new ones.
TEST(MemoryReuse, FreedRecordsStayForTheNextAllocations)
{
    keepFreedMemoryForReuse();
    constexpr std::size_t blocks = 100'000;
    constexpr std::size_t blockSize = 560; // about one stored record
    std::vector<std::unique_ptr<char[]>> records;
    records.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        records.emplace_back(new char[blockSize]);
        records.back()[0] = char(i);
    }
    const std::size_t grown = mallinfo2().arena;
    records.clear();
    EXPECT_GE(mallinfo2().arena + 8 * 1024 * 1024, grown) << "the heap was handed back";

    // A list of a few megabytes comes from the heap too, not from a mapping unmapped on free.
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    auto list = std::make_unique<char[]>(4 * 1024 * 1024);
    list[0] = 1;
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
}
#endif
