#pragma once
// A (min, max) pair of floats: safe-zone fractions and world-space ranges of the cave.

struct FloatRange {
    float min = 0;
    float max = 0;
    constexpr bool operator==(const FloatRange&) const = default;
};
