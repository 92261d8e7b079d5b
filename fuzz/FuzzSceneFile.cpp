// libFuzzer target: any scene file is refused with a message, or builds the game and plays a
// few frames without crashing, aborting in the physics or running out of memory. The input is
// tried as the tuning file (with the shipped interface), then as the interface description
// (with the shipped tuning); the seeds are the shipped files.
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/round/Round.hpp"

#include <cstdlib>
#include <memory>
#include <string>

namespace {
SceneData* Shipped(const std::string& path) {
    auto loaded = SceneData::LoadFile(path);
    if (!loaded) std::abort();
    return new SceneData(std::move(*loaded)); // lives for the whole run
}

void Play(SceneData& scene, SceneData& interface) {
    Random::Seed(7);
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    GameSceneOptions options;
    options.sceneData = &scene;
    options.interfaceData = &interface;
    engine.RegisterScene("Game", [&](Scene& s) {
        controllers = &BuildGameScene(s, options);
        gm = controllers->gameMaster;
        round = &Round::Of(*controllers->scene);
    });
    engine.LoadSceneNow(0);
    bool started = false;
    for (int frame = 0; frame < 90; ++frame) {
        if (!started && round->status().gameState == GameState::MainMenu) {
            gm->StartingCall();
            started = true;
        }
        engine.Tick(1.0 / 30.0);
    }
    SoftwareRasterizer device(108, 192);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    renderer.Render(device, engine);
    device.EndFrame();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    static SceneData* shippedScene = Shipped(DefaultSceneFile());
    static SceneData* shippedInterface = Shipped(DefaultInterfaceFile());
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto asScene = SceneData::LoadText(text, "fuzz.toml");
    if (!asScene) {
        if (asScene.error().empty()) std::abort();
        return 0;
    }
    if (auto ok = ValidateSceneFile(*asScene); ok) {
        Play(*asScene, *shippedInterface);
        return 0;
    } else if (ok.error().empty()) {
        std::abort();
    }
    auto asInterface = SceneData::LoadText(text, "fuzz-ui.toml");
    if (!asInterface) std::abort(); // it read once already
    if (auto ok = ValidateInterfaceFile(*asInterface); ok) {
        Play(*shippedScene, *asInterface);
    } else if (ok.error().empty()) {
        std::abort();
    }
    return 0;
}
