#pragma once
// LookWearer: what wears a look (a creature). Its object is the one the whole look hangs
// under, and it raises the moments the look's moving parts answer.

#include "engine/Event.hpp"

class LookWearer {
  public:
    virtual ~LookWearer() = default;

    Event eatEvent;        // starts to eat: the mouth bites
    Event energizedEvent;  // has eaten Energy: the energized form shows
    Event denergizedEvent; // the Energy is spent
};
