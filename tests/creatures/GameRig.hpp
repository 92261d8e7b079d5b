#pragma once
// The whole game scene run headless at a fixed step, with helpers that play it the way a
// player would: start from the main menu, hold a turn control, wait for the round to end.

#include "engine/Engine.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/RoundCycle.hpp"

#include <functional>
#include <memory>

struct GameRig {
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    GameSceneOptions options;
    std::unique_ptr<SceneData> sceneData;
    float step = 1.0f / 60.0f;

    // shippedScene: play with the tuning of scene/game.toml instead of the code's defaults;
    // screen in pixels (none: the engine's default).
    explicit GameRig(bool shippedScene = false, uint64_t seed = 1,
                     std::function<void(GameControllers&)> tune = {}, Vec2 screen = {}) {
        Random::Seed(seed);
        if (screen.x > 0) engine.input().SetScreenSize(screen);
        if (shippedScene) {
            auto loaded = SceneData::LoadFile(DefaultSceneFile());
            if (loaded) sceneData = std::make_unique<SceneData>(std::move(*loaded));
            options.sceneData = sceneData.get();
        }
        engine.RegisterScene("Game", [this, tune](Scene& s) {
            controllers = &BuildGameScene(s, options);
            gm = controllers->gameMaster;
            round = &Round::Of(*controllers->scene);
            if (tune) tune(*controllers);
        });
        engine.LoadSceneNow(0);
    }

    void Frame() { engine.Tick(step); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    template <typename F> bool RunUntil(F done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    Player& player() { return *controllers->player; }
    Creature& creature() { return *controllers->player->creature; }
    SpawnMaster& spawner() { return *controllers->spawnMaster; }
    CreatureMaster& creatures() { return *controllers->creatureMaster; }
    Vec2 playerPos() { return player().node().WorldPosition(); }

    // Brings the group's next creature in at pos and waits until it is alive. A creature
    // that spawns onto another starts touching it while it cannot eat or be eaten, so
    // meals are set up by bringing creatures in apart and moving them together.
    Creature& BringAlive(CreatureGroup& group, Vec2 pos) {
        RoundCycle(*round).status().gameProgression = 1;
        Creature* c = group.despawned.front();
        group.Spawn(pos);
        // An enemy first flickers in place for the spawner's telegraph time.
        RunUntil([&] { return c->creatureStatus == Creature::CreatureStatus::Alive; }, 240);
        return *c;
    }
    // Brings a pickup in out of the way (inside the cave's always-open middle, away from the
    // player's spawn point), then puts it at pos, where it is touched next frame.
    Creature& Feed(CreatureGroup& group, Vec2 pos) {
        Creature& c = BringAlive(group, {0.8f, -1.9f});
        c.node().SetWorldPosition(pos);
        return c;
    }

    // Holds a steering control: +1 left, -1 right, 0 releases both.
    void Turn(int direction) {
        player().LeftButtonDown(direction > 0);
        player().RightButtonDown(direction < 0);
    }
    // From wherever the cycle is to the main menu, start pressed, to the ready creature.
    bool ToReady() {
        if (!RunUntil([&] {
                return round->status().gameState == GameState::MainMenu &&
                       controllers->uiMaster->uiState == UIState::MainMenu;
            }))
            return false;
        gm->StartingCall();
        return RunUntil([&] { return round->status().gameState == GameState::Playing; });
    }
    // Ready, then the first turn: the spawner starts.
    bool ToPlaying(int direction = 1) {
        if (!ToReady()) return false;
        Turn(direction);
        Frame();
        return player().playerState == Player::PlayerState::Moving;
    }
};
