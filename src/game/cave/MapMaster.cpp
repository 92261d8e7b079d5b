#include "game/cave/MapMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Event.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "game/cave/MapGenerator.hpp"

void MapMaster::Setup(MapGenerator& generator, float orthographicSize, Event& reset) {
    mapGenerator = &generator;
    worldHeight = 2 * orthographicSize;
    worldWidth = worldHeight * generator.squareSize;
    // The same fractions of the field as the grid's forced floor, measured from its centre.
    worldSafeWidth = {worldWidth * (generator.widthSafeZone.min - 0.5f),
                      worldWidth * (generator.widthSafeZone.max - 0.5f)};
    worldSafeHeight = {worldHeight * (generator.heightSafeZone.min - 0.5f),
                       worldHeight * (generator.heightSafeZone.max - 0.5f)};
    reset += [this] { CreateNewMap(); };
}

void MapMaster::CreateNewMap() {
    Log::Info("NEW MAP MADE");
    if (!mapGenerator) {
        Log::Warning("MapMaster: no map generator; set up first");
        return;
    }
    generatingMap = true;
    mapGenerator->GenerateMap();
    generatingMap = false;
}

Vec2 MapMaster::RandomMapPos() const {
    float x = Random::Range(worldSafeWidth.min, worldSafeWidth.max);
    float y = Random::Range(worldSafeHeight.min, worldSafeHeight.max);
    return {x, y};
}

void MapMaster::Update() {
    if (pcTestMode && input().GetMouseButtonDown(1)) CreateNewMap();
}
