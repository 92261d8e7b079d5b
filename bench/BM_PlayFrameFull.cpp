// Every frame of real rounds: the whole game scene with the shipped tuning, its player steered
// by the steering bot from the first frame after the start control to a second past its death.
// Timed per frame: the engine tick (input, physics step and contact delivery, every Update,
// routines), mixing the frame's sound into a buffer, and building the draw list of the world
// and the interface (the device itself draws nothing). Spawns, bites, crashes and the score
// screen's opening all fall in timed frames. Arg: the creature pools (and so the creatures in
// play at once) times that many. Counters: median and p99 of a frame by wall clock and in
// thread CPU time, each part's wall-clock median and p99, and the creatures out per frame.
//
// BM_PlayFrameLoaded loads the game instead: the spawner waits for nothing and every pool holds
// its share (as shipped at full progression) of the creatures asked for, full from the start,
// so as many are out as the cave has room for. Args: the creatures allowed out at once, and
// whether the onboarding hints are already seen (a new player's wait for room to show one,
// every frame while the cave is crowded, or a player past them).

#include "BenchGame.hpp"
#include "NullRenderDevice.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/menus/HintsAndComfort.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"
#include "platform/OpenAlAudioDevice.hpp"
#include "tools/SteeringBot.hpp"

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;

std::unique_ptr<AudioDevice> Loopback() {
    auto loopback = OpenAlAudioDevice::OpenLoopback();
    return loopback ? std::move(*loopback) : nullptr;
}

struct Round {
    std::unique_ptr<AudioDevice> audio = Loopback();
    AudioOnlyHooks platform{audio.get()};
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    ::Round* round = nullptr;
    SteeringBot bot;
    SceneRenderer renderer;
    NullRenderDevice device{{540, 960}};
    int afterDeath = 0;

    Round(uint64_t seed, SceneData* game, SceneData* ui, bool hintsSeen) {
        Log::SetEnabled(false);
        Random::Seed(seed);
        engine.SetPlatform(&platform);
        engine.input().SetScreenSize({540, 960});
        renderer.layers.Set(GameDrawingLayers());
        GameSceneOptions options;
        options.sceneData = game;
        options.interfaceData = ui;
        engine.RegisterScene("Game", [&, seed](Scene& s) {
            controllers = &BuildGameScene(s, options);
            gm = controllers->gameMaster;
            round = &::Round::Of(*controllers->scene);
            controllers->mapGenerator->useRandomSeed = false;
            controllers->mapGenerator->seed = "bench-" + std::to_string(seed);
        });
        engine.LoadSceneNow(0);
        if (hintsSeen) // a player past the first rounds (the record here is in memory only)
            for (int h = 0; h < int(HintsAndComfort::Hint::Count); ++h)
                controllers->settingsMenu->hintsAndComfort().MarkSeen(HintsAndComfort::Hint(h));
        for (int i = 0; i < 600; ++i) {
            if (controllers->uiMaster->uiState == UIState::MainMenu &&
                round->status().gameState == GameState::MainMenu)
                break;
            Frame();
        }
        gm->StartingCall();
    }

    // Each part's share is kept too, so a slow frame can be told apart.
    void Frame(bench::Samples* parts = nullptr) {
        auto t0 = Clock::now();
        engine.Tick(1.0 / 60.0);
        auto t1 = Clock::now();
        if (audio) audio->Advance(1.0f / 60.0f);
        auto t2 = Clock::now();
        renderer.Render(device, engine);
        if (!parts) return;
        auto t3 = Clock::now();
        parts[0].Add(std::chrono::duration<double>(t1 - t0).count());
        parts[1].Add(std::chrono::duration<double>(t2 - t1).count());
        parts[2].Add(std::chrono::duration<double>(t3 - t2).count());
    }
    // A second after the player's death, or very long.
    bool Over() const { return afterDeath >= 60 || engine.time().frameCount >= 60 * 300; }
    // The frame's wall-clock seconds.
    double Play(bench::FrameTimes& times, bench::Samples* parts) {
        Player& player = *controllers->player;
        int direction = bot.Decide(*controllers);
        player.LeftButtonDown(direction > 0);
        player.RightButtonDown(direction < 0);
        const double seconds = times.Time([&] { Frame(parts); });
        if (player.creature->creatureStatus == Creature::CreatureStatus::Dead) ++afterDeath;
        return seconds;
    }
    int CreaturesOut() const {
        size_t out = 0;
        for (const CreatureGroup* pool : controllers->spawnMaster->pools)
            if (pool) out += pool->spawned.size();
        return int(out);
    }
};

// Plays rounds on the scene for as long as the benchmark asks, timing every frame.
void PlayRounds(benchmark::State& state, SceneData* game, bool hintsSeen = false) {
    auto ui = bench::InterfaceData();
    if (!game || !ui) {
        state.SkipWithError("cannot load the scene data");
        return;
    }
    uint64_t seed = 1;
    auto round = std::make_unique<Round>(seed, game, ui.get(), hintsSeen);
    bench::FrameTimes times;
    bench::Samples parts[3], creatures;
    bench::UploadBytes upload;
    int rounds = 1, triangles = 0;
    for (auto _ : state) {
        if (round->Over()) {
            round.reset(); // before the next is built: one audio device at a time
            round = std::make_unique<Round>(++seed, game, ui.get(), hintsSeen);
            ++rounds;
        }
        state.SetIterationTime(round->Play(times, parts));
        creatures.Add(round->CreaturesOut());
        triangles = std::max(triangles, round->renderer.stats().draw.triangles);
        upload.Add(round->renderer.stats());
    }
    times.Report(state);
    upload.Report(state, round->renderer.layers);
    state.counters["tick_median_us"] = parts[0].At(0.5) * 1e6;
    state.counters["tick_p99_us"] = parts[0].At(0.99) * 1e6;
    state.counters["sound_median_us"] = parts[1].At(0.5) * 1e6;
    state.counters["sound_p99_us"] = parts[1].At(0.99) * 1e6;
    state.counters["draw_median_us"] = parts[2].At(0.5) * 1e6;
    state.counters["draw_p99_us"] = parts[2].At(0.99) * 1e6;
    state.counters["creatures_median"] = creatures.At(0.5);
    state.counters["creatures_max"] = creatures.At(1.0);
    state.counters["rounds"] = rounds;
    state.counters["max triangles"] = triangles;
}

void BM_PlayFrameFull(benchmark::State& state) {
    auto game = bench::GameData(int(state.range(0)));
    PlayRounds(state, game.get());
}
BENCHMARK(BM_PlayFrameFull)
    ->Arg(1)
    ->Arg(16)
    ->ArgName("pools")
    ->UseManualTime()
    ->MinTime(3.0)
    ->Unit(benchmark::kMicrosecond);

void BM_PlayFrameLoaded(benchmark::State& state) {
    const int wanted = int(state.range(0));
    int shipped = 0; // the pools' sizes as shipped, all together
    bench::GameDataWith([&](int low, int high) {
        shipped += high;
        return std::pair{low, high};
    });
    auto game = bench::GameDataWith(
        [&](int, int high) {
            const int n = std::max(1, int(std::lround(double(wanted) * high / shipped)));
            return std::pair{n, n};
        },
        "[0.0, 0.0]");
    PlayRounds(state, game.get(), state.range(1) != 0);
}
BENCHMARK(BM_PlayFrameLoaded)
    ->ArgsProduct({{5, 10, 20, 30, 40}, {0, 1}})
    ->ArgNames({"creatures", "hintsSeen"})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);
} // namespace
