/*
 * Reads ranges at a fraction and wraps the shared random source.
 */
#include "game/round/Chance.hpp"

#include "engine/Math.hpp"
#include "engine/Random.hpp"

#include <cmath>

// Example: 10..20 at 0.25 gives 12.5; a fraction of 3 clamps to 1 and gives 20.
float Percentage(FloatRange r, float value) {
    return r.x + (r.y - r.x) * Clamp01(value);
}

// Each end becomes a float before the subtraction, so a wide range cannot overflow int32_t.
float Percentage(IntRange r, float value) {
    return float(r.x) + (float(r.y) - float(r.x)) * Clamp01(value);
}

float InversePercentage(FloatRange r, float value) {
    return r.x + (r.y - r.x) * Clamp01(1.0f - value);
}

float RandRange(FloatRange r) {
    return Random::Range(r.x, r.y);
}

int32_t RandRange(IntRange r) {
    return Random::Range(r.x, r.y);
}

bool RandomBool() {
    return Random::Value() > 0.5f;
}

int32_t RandomOne() {
    return Random::Value() > 0.5f ? -1 : 1;
}

// Example: 10..25 at 0.5 gives 17.5, cut to 17.
int64_t QuestRange(IntRange r, float value) {
    // Wrapping 32-bit difference, as the helper is defined; then single precision.
    int32_t d = int32_t(uint32_t(r.y) - uint32_t(r.x));
    // The negated test also catches NaN, which returns 0.
    float result = std::trunc(float(d) * value + float(r.x));
    // Out-of-range floats have no defined integer conversion; saturate them.
    if (!(result > -9.2233720e18f)) return result != result ? 0 : INT64_MIN;
    if (result >= 9.2233720e18f) return INT64_MAX;
    return int64_t(result);
}
