#pragma once
// CreatureGroup: the pool of one kind of creature (enemies, Bits or Energy), filled once at
// setup from the kind's template and handed out first in, first out.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "game/creatures/CreatureKinds.hpp"

#include <cstdint>
#include <vector>

class Creature;
class CreatureMaster;
class GameMaster;
class Schema;

class CreatureGroup : public Component {
  public:
    using CreatureName = CreatureType; // the pool's kind; its row names the template

    CreatureName creatureName = CreatureName::Bit;
    std::vector<Creature*> spawned;   // out of the pool, in hand-out order
    std::vector<Creature*> despawned; // in the pool; the first is handed out next
    IntRange spawnRange{1, 4}; // creatures allowed in play at progression 0 and 1; y = pool size
    GameMaster* gm = nullptr;
    CreatureMaster* creatureMaster = nullptr;

    void Describe(Schema& s);
    void Setup(GameMaster& gm);
    bool CanSpawn() const;
    // Callers test CanSpawn first.
    void Spawn(Vec2 pos);
    void Despawn(Creature& chosenSpawn);
};
