#pragma once
// DigitalMaster: the shared timing and shape of the digitize transitions.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

class Schema;

class DigitalMaster : public Component {
  public:
    float digitizeStretchTime = 0.12f;        // seconds of game time
    float digitizeSquashTime = 0.09f;         // seconds of game time
    float digitizeStretchValue = 0.55f;       // added to the x scale at the widest moment
    float telegraphFlickerTime = 0.06f;       // seconds each beat of a telegraph's flicker
    Vec3 digitizeStartValue{0.08f, 0.55f, 1}; // the squashed scale an object appears from

    void Describe(Schema& s);
};
