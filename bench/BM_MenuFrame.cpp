// One frame of the real main menu: the whole game scene with the shipped tuning and interface,
// waiting on the main menu with the player's creature swimming behind it. Timed per frame: the
// engine tick, mixing the frame's sound into a buffer and building the draw list of the world and
// the interface. Counters: median and p99 of a frame, by wall clock and in thread CPU time.

#include "BenchGame.hpp"
#include "NullRenderDevice.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"
#include "platform/OpenAlAudioDevice.hpp"

#include <chrono>

namespace {
void BM_MenuFrame(benchmark::State& state) {
    auto game = bench::GameData();
    auto ui = bench::InterfaceData();
    if (!game || !ui) {
        state.SkipWithError("cannot load the scene data");
        return;
    }
    Log::SetEnabled(false);
    Random::Seed(3);
    std::unique_ptr<AudioDevice> audio;
    if (auto loopback = OpenAlAudioDevice::OpenLoopback()) audio = std::move(*loopback);
    AudioOnlyHooks platform(audio.get());
    Engine engine;
    engine.SetPlatform(&platform);
    engine.input().SetScreenSize({540, 960});
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    GameSceneOptions options;
    options.sceneData = game.get();
    options.interfaceData = ui.get();
    engine.RegisterScene("Game", [&](Scene& s) {
        controllers = &BuildGameScene(s, options);
        gm = controllers->gameMaster;
        round = &Round::Of(*controllers->scene);
        controllers->mapGenerator->useRandomSeed = false;
        controllers->mapGenerator->seed = "menu";
    });
    engine.LoadSceneNow(0);
    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    NullRenderDevice device({540, 960});
    auto frame = [&] {
        engine.Tick(1.0 / 60.0);
        if (audio) audio->Advance(1.0f / 60.0f);
        renderer.Render(device, engine);
    };
    // Up and settled: the menu reached and its opening animation over.
    for (int i = 0; i < 600 && !(controllers->uiMaster->uiState == UIState::MainMenu &&
                                 round->status().gameState == GameState::MainMenu);
         ++i)
        frame();
    for (int i = 0; i < 120; ++i)
        frame();
    if (round->status().gameState != GameState::MainMenu)
        state.SkipWithError("the main menu never came");
    bench::FrameTimes times;
    bench::UploadBytes upload;
    for (auto _ : state) {
        state.SetIterationTime(times.Time(frame));
        upload.Add(renderer.stats());
    }
    times.Report(state);
    upload.Report(state, renderer.layers);
    state.counters["triangles"] = renderer.stats().draw.triangles;
}
BENCHMARK(BM_MenuFrame)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
} // namespace
