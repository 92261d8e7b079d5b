#include "game/cave/MapMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Trace.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/round/Round.hpp"

void MapMaster::Setup(const MapMasterContext& c) {
    status = &c.round.status();
    mapGenerator = &c.generator;
    cameraMaster = c.camera;
    c.round.On(RoundEvent::Reset, RoundPhase::World, "MapMaster.CreateNewMap",
               [this] { CreateNewMap(); });
    worldHeight = 2 * CameraMaster::MainOrthographicSize(scene());
    worldWidth = worldHeight * mapGenerator->squareSize;
    // The same fractions of the field as the grid's forced floor, measured from its centre.
    const FloatRange& w = mapGenerator->widthSafeZone;
    const FloatRange& h = mapGenerator->heightSafeZone;
    worldSafeWidth = {worldWidth * (w.x - 0.5f), worldWidth * (w.y - 0.5f)};
    worldSafeHeight = {worldHeight * (h.x - 0.5f), worldHeight * (h.y - 0.5f)};
    // The grid overshoots the sizing view; the camera widens to show all the reachable rock.
    if (cameraMaster) cameraMaster->FitCave(*mapGenerator);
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
    if (cameraMaster) cameraMaster->FitCave(*mapGenerator); // this cave in the middle
    Trace::Write({{"caveSeed", mapGenerator->seed}});
}

Vec2 MapMaster::RandomMapPos() const {
    float x = Random::Range(worldSafeWidth.x, worldSafeWidth.y);
    float y = Random::Range(worldSafeHeight.x, worldSafeHeight.y);
    return {x, y};
}

void MapMaster::Update() {
    // status stays null until Setup, so it is tested first.
    if (status && status->pcTestMode && input().GetMouseButtonDown(1)) CreateNewMap();
}
