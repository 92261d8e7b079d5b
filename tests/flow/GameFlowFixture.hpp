#pragma once
// The game scene run headless with the conditions the round cycle waits on under the
// test's control.

#include "engine/Engine.hpp"
#include "engine/Trace.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/ads/AdService.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/Digital.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/RoundCycle.hpp"

#include <algorithm>
#include <string>
#include <vector>

// Shows nothing and reports only when told to (Finish).
struct FakeAdService : AdService {
    bool ready = false;
    std::vector<std::string> shown;
    AdListener* listener = nullptr;
    std::string gameId; // empty until initialized
    void SetListener(AdListener* l) override { listener = l; }
    void Initialize(const std::string& id) override { gameId = id; }
    bool IsReady(const std::string&) const override { return ready && !gameId.empty(); }
    void Show(const std::string& id) override { shown.push_back(id); }
    void Finish(ShowResult result) {
        if (listener && !shown.empty()) listener->OnAdFinished(shown.back(), result);
    }
};

struct GameFlowFixture {
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    FakeAdService ads;
    GameSceneOptions options;

    explicit GameFlowFixture(bool pcTestMode = false) {
        Trace::CaptureStart();
        engine.RegisterScene("Game", [this, pcTestMode](Scene& s) {
            controllers = &BuildGameScene(s, options);
            gm = controllers->gameMaster;
            round = &Round::Of(*controllers->scene);
            RoundCycle(*round).status().pcTestMode = pcTestMode;
            controllers->adMaster->service = &ads; // in place of the built-in stand-in
        });
        engine.LoadSceneNow(0);
        // The test decides when the player's creature comes alive: a finished digitize
        // transition leaves it spawning, unless the test made it alive while it ran.
        creature().digital->digitizing += [this] { madeAlive_ = false; };
        creature().digital->digitized += [this] {
            if (!madeAlive_) creature().creatureStatus = Creature::CreatureStatus::Spawning;
        };
    }
    ~GameFlowFixture() { Trace::CaptureStop(); }

    void Frame() { engine.Tick(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until the predicate holds; false when it never does.
    template <typename F> bool RunUntil(F done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    Creature& creature() { return *controllers->player->creature; }
    // Alive and Dead go through the creature's own handlers, as a transition and a death do.
    void SetCreature(Creature::CreatureStatus s) {
        madeAlive_ = s == Creature::CreatureStatus::Alive;
        if (s == Creature::CreatureStatus::Alive) creature().Digitized();
        else if (s == Creature::CreatureStatus::Dead) creature().Death(true);
        else creature().creatureStatus = s;
    }
    // Holds a steering control: +1 left, -1 right, 0 releases both.
    void Turn(int direction) {
        controllers->player->LeftButtonDown(direction > 0);
        controllers->player->RightButtonDown(direction < 0);
    }

    // The round events raised, in order, since the last call.
    std::vector<std::string> events;
    std::vector<std::string> lines;
    void Collect() {
        for (auto& line : Trace::CaptureTake()) {
            lines.push_back(line);
            auto at = line.find("\"event\":\"");
            if (at == std::string::npos) continue;
            at += 9;
            events.push_back(line.substr(at, line.find('"', at) - at));
        }
    }
    std::vector<std::string> TakeEvents() {
        Collect();
        return std::exchange(events, {});
    }
    int Count(const std::string& needle) {
        Collect();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](auto& l) { return l.find(needle) != std::string::npos; }));
    }

    // Plays from wherever the cycle is to the score screen.
    void PlayRoundToEnded() {
        RunUntil([&] { return controllers->uiMaster->uiState == UIState::Playing; });
        SetCreature(Creature::CreatureStatus::Alive);
        RunUntil([&] { return round->status().gameState == GameState::Playing; });
        Turn(1);
        Frame();
        SetCreature(Creature::CreatureStatus::Dead);
        RunUntil([&] { return round->status().gameState == GameState::Ended; });
        Turn(0);
    }

  private:
    bool madeAlive_ = false; // by SetCreature, since the creature's last spawn
};
