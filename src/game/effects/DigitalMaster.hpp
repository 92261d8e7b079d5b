/*
 * Keeps the transition tunables in one macro list, expanded once into member fields and once into
 * the schema reads of Describe, so a new row reaches both.
 */
#pragma once
// DigitalMaster: the shared timing and shape of the digitize transitions.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/scenedata/Tunable.hpp"

class Schema;

// With the defaults an object is 1 + 0.55 = 1.55 times its width at the widest moment;
// EffectsMaster's text layout reserves room for that.
class DigitalMaster : public Component {
  public:
    // clang-format off
#define BITCAVE_DIGITAL_MASTER_TUNABLES(X) \
    X(float, digitizeStretchTime, 0.12f, .Positive().Max(60.0f), "seconds of game time from the sliver to the widest moment") \
    X(float, digitizeSquashTime, 0.09f, .Positive().Max(60.0f), "seconds of game time from the widest moment to settled") \
    X(float, digitizeStretchValue, 0.55f, .Between(0.0f, 100.0f), "added to the x scale at the widest moment") \
    X(Vec3, digitizeStartValue, Vec3(0.08f, 0.55f, 1), , "the squashed scale an object appears from, x, y and z") \
    X(float, telegraphFlickerTime, 0.06f, .Positive().Max(60.0f), "seconds each beat of a new enemy's flicker")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_DIGITAL_MASTER_TUNABLES)

    void Describe(Schema& s);
};
