#include "game/flow/GameScene.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookData.hpp"

namespace {
// The interface: the canvas and its screens on the UI object, from the interface description.
void BuildInterface(GameControllers& controllers, const GameSceneOptions& options) {
    SceneData* description = options.interfaceData ? options.interfaceData : DefaultInterfaceData();
    Result<void> built = description ? BuildGameInterface(*description, controllers)
                                     : Result<void>(MakeError("no interface description"));
    if (options.interfaceResult)
        *options.interfaceResult = built;
    else if (!built)
        Log::Error(built.error());
}
} // namespace

GameControllers& BuildGameScene(Scene& scene, const GameSceneOptions& options) {
    // Setup starts here, so looks built below may make their templates (a reloaded scene
    // would find the flag left on by the last one's setup).
    Templates::SetPlayStarted(false);
    // The looks are built from their table as the objects are made, so it comes first.
    if (options.sceneData)
        if (auto r = Apply(*options.sceneData, "Looks", LookData::Shared()); !r)
            Log::Error(r.error());
    scene.AddSystem<PhysicsWorld>(scene); // the cave world: no gravity

    GameControllers& controllers = BuildControllers(scene, options);
    if (options.sceneData)
        if (auto r = ApplySceneTables(*options.sceneData, controllers); !r) Log::Error(r.error());
    controllers.mapGenerator->seedSalt = options.caveSeedSalt;
    BuildInterface(controllers, options);
    return controllers;
}
