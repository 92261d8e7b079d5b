#pragma once
// Player: steers the player's creature and turns what it eats into score.

#include "engine/Component.hpp"

#include <cstdint>

class Creature;
class GameMaster;

class Player : public Component {
  public:
    Creature* creature = nullptr;
    int32_t targetDirection = 0; // +1 left held, -1 only right held, 0 none
    int32_t multiplier = 1;      // points per Bit
    int32_t bitsEarned = 0;      // Bits eaten since spawn

    void Setup(GameMaster& gm);
};
