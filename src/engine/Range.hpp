#pragma once
// Tuning ranges: x is the minimum, y the maximum.

#include <cstdint>

struct FloatRange {
    float x = 0, y = 0;
};
struct IntRange {
    int32_t x = 0, y = 0;
};
