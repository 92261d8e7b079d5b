#pragma once
// CreatureGroup: the pool of one kind of creature (enemies, Bits or Energy), filled once at
// setup from the kind's template and handed out first in, first out.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/creatures/CreatureKinds.hpp"

#include <cstdint>
#include <vector>

class Creature;
class AudioMaster;
class CreatureMaster;
class EffectsMaster;
class Player;
class Schema;
struct RoundStatus;

// What the pool and its creatures use.
struct CreatureGroupContext {
    const RoundStatus& status; // the progression sizes the pool's share
    CreatureMaster& creatures;
    EffectsMaster* effects;
    AudioMaster* audio;
    Player* player; // the one enemies chase
};

class CreatureGroup : public Component {
  public:
    using CreatureName = CreatureType; // the pool's kind; its row names the template

    CreatureName creatureName = CreatureName::Bit;
    std::vector<Creature*> spawned;   // out of the pool, in hand-out order
    std::vector<Creature*> despawned; // in the pool; the first is handed out next
    // The kind's row gives each pool its own default (CreatureKinds.cpp).
    // clang-format off
#define BITCAVE_CREATURE_GROUP_TUNABLES(X) \
    X(IntRange, spawnRange, (IntRange{1, 4}), .Within(0, 1000), "creatures in play at once at progression 0 and at 1; the maximum is the pool's size")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_CREATURE_GROUP_TUNABLES)
    const RoundStatus* status = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    AudioMaster* audioMaster = nullptr; // for its enemies
    Player* player = nullptr;           // for its enemies

    void Describe(Schema& s);
    void Setup(const CreatureGroupContext& context);
    bool CanSpawn() const;
    // Callers test CanSpawn first.
    void Spawn(Vec2 pos);
    void Despawn(Creature& chosenSpawn);
};
