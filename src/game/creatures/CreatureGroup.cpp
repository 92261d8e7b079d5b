/*
 * Moves creatures between two lists, waiting and in play, instead of creating and destroying them
 * as rounds go by. Setup fills the waiting list; a caller asks CanSpawn, then Spawn takes the
 * front creature and enters it in the creature master's alive list too. Despawn undoes both, and
 * the length of the in-play list decides whether CanSpawn lets another out.
 */
#include "game/creatures/CreatureGroup.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Templates.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/round/Chance.hpp"
#include "game/round/RoundStatus.hpp"

#include <algorithm>

void CreatureGroup::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_CREATURE_GROUP_TUNABLES, s);
}

void CreatureGroup::Setup(const CreatureGroupContext& c) {
    status = &c.status;
    creatureMaster = &c.creatures;
    effectsMaster = c.effects;
    audioMaster = c.audio;
    player = c.player;
    spawned.clear();
    despawned.clear();
    const char* name = KindOf(creatureName).name;
    // A failure ends the loop and leaves a smaller pool, possibly an empty one, which is why
    // CanSpawn and Spawn test for that.
    for (int32_t i = 0; i < spawnRange.y; ++i) {
        Node* instance = Templates::Of(scene()).Instantiate(name, &node());
        if (!instance) return; // logged by the registry
        auto* creature = instance->GetComponentInChildren<Creature>(true);
        if (!creature) {
            Log::Error(std::string("template ") + name + " has no creature");
            return;
        }
        creature->Setup({*creatureMaster, effectsMaster}, this);
        creature->SetupBody();
        // Pooled creatures wait inactive until they are spawned.
        instance->SetActive(false);
        Despawn(*creature);
    }
}

bool CreatureGroup::CanSpawn() const {
    if (despawned.empty()) return false;
    float allowed = Percentage(spawnRange, status->gameProgression);
    // Counts the newcomer as well: with a range of 1 to 4 at progression 0, the first passes as 1
    // >= 1 and a second waits as 1 >= 2 fails.
    return allowed >= float(spawned.size() + 1);
}

void CreatureGroup::Spawn(Vec2 pos) {
    if (despawned.empty()) {
        Log::Error(std::string("the ") + KindOf(creatureName).name + " pool is empty");
        return;
    }
    Creature* c = despawned.front();
    creatureMaster->AddAlive(*c);
    Trace::Write({{"spawn", KindOf(creatureName).name}, {"x", pos.x}, {"y", pos.y}});
    c->Spawn(pos);
    std::erase(despawned, c);
    spawned.push_back(c);
}

void CreatureGroup::Despawn(Creature& chosenSpawn) {
    Creature* c = &chosenSpawn;
    if (creatureMaster) creatureMaster->RemoveAlive(*c);
    std::erase(spawned, c);
    // Handed back twice, it must still come out only once.
    if (std::find(despawned.begin(), despawned.end(), c) == despawned.end()) despawned.push_back(c);
}
