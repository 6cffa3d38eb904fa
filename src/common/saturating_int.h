#pragma once

#include <cstdint>
#include <limits>

// A 32-bit signed counter that sticks at its limits instead of wrapping. The currencies are changed in
// place by many screens (`credits += reward`), so the clamp lives in the type rather than at every call.
class SaturatingInt32 {
public:
    constexpr SaturatingInt32() = default;
    constexpr SaturatingInt32(int32_t v) : value_(v) {}  // NOLINT: used like a plain int

    constexpr operator int32_t() const { return value_; }  // NOLINT
    constexpr int32_t Get() const { return value_; }

    constexpr SaturatingInt32& operator+=(int64_t delta) {
        value_ = Clamp(static_cast<int64_t>(value_) + delta);
        return *this;
    }
    constexpr SaturatingInt32& operator-=(int64_t delta) {
        // -INT64_MIN would overflow; no caller comes near it, but keep the clamp total.
        if (delta == std::numeric_limits<int64_t>::min()) {
            value_ = std::numeric_limits<int32_t>::max();
            return *this;
        }
        return *this += -delta;
    }
    constexpr SaturatingInt32& operator++() { return *this += 1; }
    constexpr SaturatingInt32& operator--() { return *this -= 1; }

    static constexpr int32_t Clamp(int64_t v) {
        if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(v);
    }

private:
    int32_t value_ = 0;
};
