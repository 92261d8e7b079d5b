/*
 * Fills a scene's controllers and looks from scene data, and builds throwaway scenes for trying
 * data out. Validation goes through the same ApplySceneTables as the real build, so both judge a
 * value by the same rules.
 */
#include "game/flow/SceneTables.hpp"

#include "engine/Engine.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneChecks.hpp"
#include "game/looks/LookMaterials.hpp"

#include <filesystem>

Result<void> ApplySceneTables(SceneData& data, GameControllers& controllers) {
    if (auto r = ApplyControllerTables(data, controllers); !r) return r;
    if (auto r = Apply(data, "Looks", LookBook::Of(*controllers.scene).looks); !r) return r;
    // Comes last because it compares values that different tables have set.
    return CheckAcrossTables(data, controllers);
}

Result<void>
CheckOnScratchScene(GameSceneOptions options,
                    const std::function<Result<void>(Scene&, GameControllers&)>& check) {
    Engine scratch;
    Result<void> result;
    scratch.RegisterScene("Game", [&](Scene& scene) {
        scene.root().SetActive(false); // build only: nothing wakes, nothing loads
        Result<void> ui; // the interface is checked on its own unless the caller asks
        // Sends the interface's build result to a local, which keeps a failure there out of the
        // log.
        if (!options.interfaceResult) options.interfaceResult = &ui;
        result = check(scene, BuildGameScene(scene, options));
    });
    scratch.LoadSceneNow(0);
    return result;
}

Result<void> ValidateSceneFile(SceneData& data) {
    auto checked = CheckOnScratchScene({}, [&](Scene&, GameControllers& controllers) {
        return ApplySceneTables(data, controllers);
    });
    if (!checked) return checked;
    // Asked only after the tables are applied, since until then keys would still count as unread.
    return data.CheckAllUsed();
}

std::string SceneFilePath(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The working directory wins over the source tree; if neither has the file, the relative path
    // is returned and opening it will fail.
    for (fs::path p : {fs::path("scene") / name, fs::path(BITCAVE_SOURCE_DIR) / "scene" / name})
        if (fs::exists(p, ec)) return p.string();
    return "scene/" + name;
}

std::string DefaultSceneFile() { return SceneFilePath("game.toml"); }
