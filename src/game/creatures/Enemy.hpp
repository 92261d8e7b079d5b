#pragma once
// Enemy: chases the player's creature and wears the chosen character's enemy look.
// Shell until the creature work lands: the capture mode changes its look.

#include "engine/Component.hpp"

class Enemy : public Component {
  public:
    void ChangeCreature(int creatureIndex) {}
};
