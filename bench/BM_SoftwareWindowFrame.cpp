// The window without a graphics device, frame by frame through real rounds: the whole game
// scene with the shipped tuning, its player steered by the steering bot from the start control
// to a second past its death, each frame drawn by the software window device into an SDL window
// (SDL's dummy video driver: the same surface copy, no display) on this thread alone. Timed per
// frame in this thread's CPU time and by the wall clock: the engine tick, the scene renderer,
// the device's drawing at EndFrame and the frame's copy into the window's pixels. Args: the
// window's width and height in pixels. Counters: median, p99 and max of a frame, and how many
// frames took more than a 60th of a second.

#include "BenchGame.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/menus/UIMaster.hpp"
#include "platform/SdlWindow.hpp"
#include "platform/SoftwareWindowDevice.hpp"
#include "tools/SteeringBot.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Round {
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    SteeringBot bot;
    SceneRenderer renderer;
    int afterDeath = 0;

    Round(uint64_t seed, Vec2i size, SceneData* game, SceneData* ui) {
        Log::SetEnabled(false);
        Random::Seed(seed);
        engine.input().SetScreenSize({float(size.x), float(size.y)});
        renderer.layers.Set(GameDrawingLayers());
        GameSceneOptions options;
        options.sceneData = game;
        options.interfaceData = ui;
        engine.RegisterScene("Game", [&, seed](Scene& s) {
            controllers = &BuildGameScene(s, options);
            gm = controllers->gameMaster;
            controllers->mapGenerator->useRandomSeed = false;
            controllers->mapGenerator->seed = "bench-" + std::to_string(seed);
        });
        engine.LoadSceneNow(0);
        // The main menu, settled (its screen's own state only: the same source builds against
        // older trees), then the start control.
        for (int i = 0; i < 600 && controllers->uiMaster->uiState != UIState::MainMenu; ++i)
            engine.Tick(1.0 / 60.0);
        for (int i = 0; i < 30; ++i)
            engine.Tick(1.0 / 60.0);
        gm->StartingCall();
    }
    bool Over() const { return afterDeath >= 60 || engine.time().frameCount >= 60 * 300; }
    void Frame(SoftwareWindowDevice& device) {
        Player& player = *controllers->player;
        const int direction = bot.Decide(*controllers);
        player.LeftButtonDown(direction > 0);
        player.RightButtonDown(direction < 0);
        engine.Tick(1.0 / 60.0);
        renderer.Render(device, engine);
        device.EndFrame();
        device.ShowFrame();
        if (player.creature->creatureStatus == Creature::CreatureStatus::Dead) ++afterDeath;
    }
};

void BM_SoftwareWindowFrame(benchmark::State& state) {
    const Vec2i size{int(state.range(0)), int(state.range(1))};
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = SdlWindow::Create("Bitcave bench", size.x, size.y);
    if (!window) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    auto device = SoftwareWindowDevice::Create(**window, 0); // one core: no extra threads
    auto game = bench::GameData();
    auto ui = bench::InterfaceData();
    if (!device || !game || !ui) {
        state.SkipWithError("no window device or scene data");
        return;
    }
    uint64_t seed = 1;
    auto round = std::make_unique<Round>(seed, size, game.get(), ui.get());
    bench::Samples cpu, wall;
    int rounds = 1;
    for (auto _ : state) {
        if (round->Over()) {
            round = std::make_unique<Round>(++seed, size, game.get(), ui.get());
            ++rounds;
        }
        const double c0 = ThreadSeconds(), w0 = WallSeconds();
        round->Frame(**device);
        const double c = ThreadSeconds() - c0, w = WallSeconds() - w0;
        cpu.Add(c);
        wall.Add(w);
        state.SetIterationTime(c);
    }
    state.counters["cpu_median_ms"] = cpu.At(0.5) * 1e3;
    state.counters["cpu_p99_ms"] = cpu.At(0.99) * 1e3;
    state.counters["cpu_max_ms"] = cpu.At(1.0) * 1e3;
    // Frames that could not have kept 60 a second on this one core.
    state.counters["over_16.7ms"] = double(std::count_if(cpu.seconds.begin(), cpu.seconds.end(),
                                                         [](double s) { return s > 1.0 / 60.0; }));
    state.counters["wall_median_ms"] = wall.At(0.5) * 1e3;
    state.counters["wall_p99_ms"] = wall.At(0.99) * 1e3;
    state.counters["rounds"] = rounds;
    round.reset();
    device->reset(); // before its window
}
BENCHMARK(BM_SoftwareWindowFrame)
    ->Args({1080, 2400})
    ->Args({1440, 3200})
    ->ArgNames({"w", "h"})
    ->UseManualTime()
    ->Iterations(1800)
    ->Unit(benchmark::kMillisecond);

} // namespace
