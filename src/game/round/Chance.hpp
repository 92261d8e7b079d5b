#pragma once
// Range and chance helpers of the tuning data: a range read at a fraction, and draws from the
// game's shared random source.

#include "engine/Range.hpp"

#include <cstdint>

// The value at fraction value (clamped to 0..1) of the way from x to y.
float Percentage(FloatRange range, float value);
float Percentage(IntRange range, float value);
// The value at fraction 1 - value of the way from x to y.
float InversePercentage(FloatRange range, float value);
float RandRange(FloatRange range);
int32_t RandRange(IntRange range); // y excluded, unless x == y
bool RandomBool();
int32_t RandomOne(); // -1 or +1
// A quest's target or reward at fraction value (not clamped), truncated toward zero.
int64_t QuestRange(IntRange range, float value);
