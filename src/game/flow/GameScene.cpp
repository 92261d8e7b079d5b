#include "game/flow/GameScene.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookMaterials.hpp"

namespace {
// The interface: the canvas and its screens on the UI object, from the interface description
// (without the caller's, scene/ui.toml read for this scene alone).
void BuildInterface(GameControllers& controllers, const GameSceneOptions& options) {
    Result<SceneData> own = MakeError("no interface description");
    SceneData* description = options.interfaceData;
    if (!description) {
        own = SceneData::LoadFile(DefaultInterfaceFile());
        if (own) description = &*own;
    }
    Result<void> built = description ? BuildGameInterface(*description, controllers)
                                     : Result<void>(MakeError(own.error()));
    if (options.interfaceResult)
        *options.interfaceResult = built;
    else if (!built)
        Log::Error(built.error());
}
} // namespace

GameControllers& BuildGameScene(Scene& scene, const GameSceneOptions& options) {
    // The looks are built from their table as the objects are made, so it comes first.
    if (options.sceneData)
        if (auto r = LookBook::Of(scene).Read(*options.sceneData); !r) Log::Error(r.error());
    scene.AddSystem<PhysicsWorld>(scene); // the cave world: no gravity

    GameControllers& controllers = BuildControllers(scene, options);
    if (options.sceneData)
        if (auto r = ApplySceneTables(*options.sceneData, controllers); !r) Log::Error(r.error());
    controllers.mapGenerator->seedSalt = options.caveSeedSalt;
    BuildInterface(controllers, options);
    return controllers;
}
