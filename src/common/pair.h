#pragma once

#include <utility>

// An immutable two-value record. The members are plain so that lists of pairs stay copyable and
// assignable; nothing in the game writes them after construction.
template <class A, class B>
struct Pair {
    A First{};
    B Second{};

    Pair() = default;
    Pair(A first, B second) : First(std::move(first)), Second(std::move(second)) {}

    friend bool operator==(const Pair&, const Pair&) = default;
};
