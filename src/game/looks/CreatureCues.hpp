#pragma once
// What a look reacts to on the creature that wears it. The creature raises them; the look's
// parts (and the crash debris, which takes the look's colours) find them on the creature's
// object without knowing the creature's rules.

#include "engine/Event.hpp"

class CreatureCues {
  public:
    Event eatEvent;        // a bite begins
    Event energizedEvent;  // it has eaten an Energy
    Event denergizedEvent; // its energy is gone (every life starts so)

    virtual ~CreatureCues() = default; // found by a cast from the creature's component
};
