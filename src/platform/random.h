#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace pf {

// Milliseconds of the monotonic clock since an arbitrary start. Tests can pin it (SetClockSeedForTests).
uint64_t MonotonicMilliseconds();

// Uniform pseudo-random integers. A new generator is seeded from the millisecond clock for each use that
// asks for one; tests make the seed fixed with SetClockSeedForTests.
class Random {
public:
    explicit Random(uint64_t seed);
    static Random FromClock();

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

private:
    std::mt19937_64 engine_;
};

// While set, FromClock() seeds every generator with this value instead of the clock.
void SetClockSeedForTests(std::optional<uint64_t> seed);

}  // namespace pf
