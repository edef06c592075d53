#pragma once

#include <QList>
#include <vector>

namespace kiteline {

// Each element once, at its first place, by the element's own equality (a Node compares uid).
template <typename Container>
Container uniqued(const Container& items)
{
    Container result;
    for (const auto& item : items) {
        bool seen = false;
        for (const auto& kept : result) {
            if (kept == item) {
                seen = true;
                break;
            }
        }
        if (!seen)
            result.push_back(item);
    }
    return result;
}

}
