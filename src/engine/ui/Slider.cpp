/*
 * Keeps a value between two ends, which may be given in either order; moving an end runs SetValue
 * again to clamp the value.
 */
#include "engine/ui/Slider.hpp"

#include "engine/Math.hpp"

void Slider::SetMinValue(float v) {
    minValue = v;
    SetValue(value);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    SetValue(value);
}

void Slider::SetValue(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = Clamp(v, lo, hi);
}

float Slider::NormalizedValue() const {
    return InverseLerp(minValue, maxValue, value);
}
