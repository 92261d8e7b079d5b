#pragma once
// Float and integer ranges of the tuning data: x is the minimum, y the maximum.

#include <cstdint>

struct FloatRange {
    float x = 0, y = 0;
    constexpr bool operator==(const FloatRange&) const = default;
};

struct IntRange {
    int32_t x = 0, y = 0;
    constexpr bool operator==(const IntRange&) const = default;
};
