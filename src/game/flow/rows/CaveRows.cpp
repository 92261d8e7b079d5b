/*
 * Describes how the cave's map, mesh and camera controllers are made and connected. Each function
 * starts from Row, and some add a setup or build step. Setup steps reach other controllers through
 * GameControllers, so those pointers must be filled first.
 */
#include "engine/render/CameraComponent.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/ControllerRows.hpp"

ControllerRow MapGeneratorRow() {
    ControllerRow row = Row("MapGenerator", "Map", &GameControllers::mapGenerator);
    row.setup = [](GameControllers& c) {
        // Hands over the address, not the value, so a later change of spawnPos shows through it;
        // the player must exist by now.
        c.mapGenerator->start = &c.player->spawnPos; // kept open in every cave
        c.mapGenerator->Setup();
    };
    return row;
}

ControllerRow MeshGeneratorRow() {
    return Row("MeshGenerator", "Map", &GameControllers::meshGenerator);
}

ControllerRow MapMasterRow() {
    ControllerRow row = Row("MapMaster", "Map", &GameControllers::mapMaster);
    row.setup = [](GameControllers& c) {
        c.mapMaster->Setup({RoundOf(c), *c.mapGenerator, c.cameraMaster});
    };
    return row;
}

ControllerRow CameraShakerRow() {
    ControllerRow row = Row("CameraShaker", "Camera", &GameControllers::cameraShaker);
    row.build = [](ControllerBuild& b) {
        // The camera component goes on first, so it is already on the node when the shaker joins
        // it.
        b.node().AddComponent<CameraComponent>();
        b.controllers.cameraShaker = &b.node().AddComponent<CameraShaker>();
    };
    return row;
}

ControllerRow CameraMasterRow() {
    return Row("CameraMaster", "Camera", &GameControllers::cameraMaster);
}
