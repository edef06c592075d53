#pragma once

#include <functional>
#include <vector>

namespace kiteline {

// What a benchmark program prints after all its runs (a table of the figures its goals are stated in):
// registered by a static object of the program, printed by the benchmark main.
inline std::vector<std::function<void()>>& benchSummaries()
{
    static std::vector<std::function<void()>> summaries;
    return summaries;
}

inline void printBenchSummaries()
{
    for (const auto& print : benchSummaries())
        print();
}

}
