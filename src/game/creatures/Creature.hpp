#pragma once
// Creature: the common rules of everything that swims in the cave.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

#include <cstdint>

class Creature : public Component {
  public:
    enum class CreatureType : int32_t { Player, Enemy, Bit, Energy };
    enum class CreatureStatus : int32_t { Spawning = 0, Alive = 1, Absorbed = 2, Despawning = 3, Dead = 4 };

    CreatureType creatureType = CreatureType::Player;
    CreatureStatus creatureStatus = CreatureStatus::Dead;

    // --- Events, in their order (added with the looks, which listen to eatEvent,
    // energizedEvent and denergizedEvent; the creature work raises them) ---
    Event spawnEvent, eatEvent, energizedEvent, denergizedEvent, crashEvent, eatenEvent, deadEvent,
        ateEnemy, ateBit, ateEnergy;
    // Takes up the body's current look (its first child's active sprites). Shell until the
    // creature work lands; the capture mode calls it after a look change.
    void SetupBody() {}
    // --- end of the events block ---
};
