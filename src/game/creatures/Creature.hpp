#pragma once
// Creature: the common rules of everything that swims in the cave.

#include "engine/Component.hpp"

#include <cstdint>

class Creature : public Component {
  public:
    enum class CreatureType : int32_t { Player, Enemy, Bit, Energy };
    enum class CreatureStatus : int32_t { Spawning = 0, Alive = 1, Absorbed = 2, Despawning = 3, Dead = 4 };

    CreatureType creatureType = CreatureType::Player;
    CreatureStatus creatureStatus = CreatureStatus::Dead;
};
