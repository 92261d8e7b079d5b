// One frame of play with every pool out and alive: the whole game scene with the shipped
// tuning in a generated cave, every enemy, Bit and Energy in play, the player swimming circles
// and the enemies chasing a decoy that circles elsewhere (so the round goes on). Timed: the
// engine tick (input, physics step and contact delivery, every Update, routines); not drawn.
// Creatures eaten or crashed are brought back at once, untimed; frames in which some creature
// is not alive (a newcomer still digitizing, a prey being absorbed) are run untimed.

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/UIMaster.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {
struct Play {
    Engine engine;
    GameMaster* gm = nullptr;
    std::unique_ptr<SceneData> data;
    Node* decoy = nullptr;
    int frame = 0;

    Play() {
        Log::SetEnabled(false);
        Random::Seed(11);
        if (auto loaded = SceneData::LoadFile(DefaultSceneFile()))
            data = std::make_unique<SceneData>(std::move(*loaded));
        GameSceneOptions options;
        options.sceneData = data.get();
        engine.RegisterScene("Game", [&](Scene& s) {
            gm = &BuildGameScene(s, options);
            gm->mapGenerator->useRandomSeed = false;
            gm->mapGenerator->seed = "bench";
            decoy = &s.CreateNode("Decoy");
        });
        engine.LoadSceneNow(0);
        // The whole of every pool may be out from the start, and comes back quickly.
        SpawnMaster& s = *gm->spawnMaster;
        for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup})
            g->spawnRange.x = g->spawnRange.y;
        s.spawnInterval = {0.02f, 0.05f};
        while (gm->uiMaster->uiState != UIState::MainMenu || gm->gameState != GameState::MainMenu)
            Tick();
        gm->StartingCall();
        while (gm->gameState != GameState::Playing)
            Tick();
        gm->player->LeftButtonDown(true); // round and round near the middle
    }
    void Tick() {
        ++frame;
        // The decoy swims a circle in the lower part of the open middle.
        float a = float(frame) / 60.0f;
        decoy->position = {0.9f * std::cos(a), -2.0f + 0.9f * std::sin(a), 0};
        for (Enemy* e : gm->spawnMaster->enemies)
            e->targetTransform = decoy;
        engine.Tick(1.0 / 60.0);
    }
    // Brings every creature that came back to its pool out again at once, where the spawner
    // would place it.
    void TopUp() {
        SpawnMaster& s = *gm->spawnMaster;
        for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup})
            for (int tries = 0; !g->despawned.empty() && tries < 50; ++tries)
                if (s.ValidSpawnPos(*g)) g->Spawn(s.spawnPos);
    }
    bool PlayerAlive() const {
        return gm->player->creature->creatureStatus == Creature::CreatureStatus::Alive;
    }
    bool Full() const {
        SpawnMaster& s = *gm->spawnMaster;
        for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup}) {
            if (!g->despawned.empty()) return false;
            for (Creature* c : g->spawned)
                if (c->creatureStatus != Creature::CreatureStatus::Alive) return false;
        }
        return PlayerAlive();
    }
};

void BM_PlayFrameFull(benchmark::State& state) {
    auto play = std::make_unique<Play>();
    int64_t untimed = 0;
    for (auto _ : state) {
        for (;;) {
            if (!play->PlayerAlive()) play = std::make_unique<Play>(); // met an enemy after all
            bool full = play->Full();
            auto t0 = std::chrono::steady_clock::now();
            play->Tick();
            auto t1 = std::chrono::steady_clock::now();
            if (full) {
                state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
                play->TopUp();
                break;
            }
            ++untimed;
            play->TopUp();
        }
    }
    state.counters["untimed frames"] = double(untimed);
    state.counters["creatures"] =
        double(play->gm->spawnMaster->enemyCreatureGroup->spawnRange.y +
               play->gm->spawnMaster->bitCreatureGroup->spawnRange.y +
               play->gm->spawnMaster->energyCreatureGroup->spawnRange.y + 1);
}
BENCHMARK(BM_PlayFrameFull)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
