#pragma once
// Digital: the digitize transition of everything that appears in or leaves the cave.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Routine.hpp"

#include <cstdint>

class Digital : public Component {
  public:
    enum class DigitalEffectType : int32_t { Sprite = 0, Text = 1 };
    enum class DigitalState : int32_t { Digitizing = 0, Digitized = 1, Deconstructing = 2, Deconstructed = 3 };

    DigitalEffectType digitalEffectType = DigitalEffectType::Sprite;
    DigitalState digitalState = DigitalState::Deconstructed;
    Event digitizing, digitized, deconstructing, deconstructed;

    Routine Digitizing();
    Routine Deconstructing(float delay);
    void StartDigitizing();
    void StartDeconstructing(float delay);
};
