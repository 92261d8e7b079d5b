#include "game/cave/MapMaster.hpp"

#include "game/flow/GameMaster.hpp"

void MapMaster::Setup(GameMaster& gm) { gm.Reset += [this] { CreateNewMap(); }; }

void MapMaster::CreateNewMap() {
    generatingMap = true;
    generatingMap = false;
}

// --- creatures: placeholder until the cave lands: the middle of a portrait field ---
#include "engine/Random.hpp"
Vec2 MapMaster::RandomMapPos() const {
    float x = Random::Range(-2.0f, 2.0f);
    float y = Random::Range(-4.0f, 4.0f);
    return {x, y};
}
// --- end creatures ---
