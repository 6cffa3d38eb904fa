#include "platform/random.h"

#include <chrono>
#include <mutex>

namespace pf {
namespace {
std::mutex seedMutex;
std::optional<uint64_t> fixedSeed;
}  // namespace

uint64_t MonotonicMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Random::Random(uint64_t seed) : engine_(seed) {}

Random Random::FromClock() {
    {
        std::lock_guard lock(seedMutex);
        if (fixedSeed) return Random(*fixedSeed);
    }
    return Random(MonotonicMilliseconds());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(engine_);
}

void SetClockSeedForTests(std::optional<uint64_t> seed) {
    std::lock_guard lock(seedMutex);
    fixedSeed = seed;
}

}  // namespace pf
