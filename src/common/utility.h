#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/random.h"

class Utility {
public:
    // Fisher-Yates from the end with a fresh generator seeded from the millisecond clock on every call,
    // so two shuffles in the same millisecond give lists of equal length the same permutation.
    template <class T>
    static void ShuffleList(std::vector<T>& list) {
        std::size_t n = list.size();
        if (n <= 1) return;
        pf::Random random = pf::Random::FromClock();
        while (n > 1) {
            std::size_t k = static_cast<std::size_t>(random.Range(0, static_cast<int>(n)));
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }
};
