#pragma once
// Slider: a bar showing a value between a minimum and a maximum; its fill widget grows from the
// left edge of the bar to the value (the canvas sets the fill's right anchor each frame).

#include "engine/Component.hpp"

class RectTransform;

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0; // kept inside [minValue, maxValue] by SetValue
    RectTransform* fillRect = nullptr;

    // Changing an end keeps the value inside the range.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    float NormalizedValue() const; // 0..1; 0 when the range is empty
};
