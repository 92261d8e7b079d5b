#pragma once
// The game scene with its interface, driven through the screens' own controls.

#include "flow/GameFlowFixture.hpp"

#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/round/Round.hpp"

#include <functional>

struct MenuFixture : GameFlowFixture {
    static constexpr int kFinger = 1000;

    Canvas& canvas() { return *controllers->uiMaster->canvas; }
    Node& Widget(const std::string& name) { return *canvas().Find(name); }
    bool Shown(const std::string& name) {
        canvas().Layout();
        return canvas().Get<RectTransform>(name)->Shown();
    }
    // One frame with this input, then a clean slate for the next.
    void Feed(const std::function<void(Input&)>& feed) {
        Input& in = engine.input();
        in.BeginFrame();
        feed(in);
        Frame();
        in.BeginFrame();
    }
    Vec2 At(const std::string& widget) {
        canvas().Layout();
        return canvas().Get<RectTransform>(widget)->ScreenCenter();
    }
    void Touch(int finger, Vec2 at, bool down) {
        Feed([&](Input& in) {
            in.TouchEvent(finger, down ? TouchPhase::Began : TouchPhase::Ended, at);
        });
    }
    void Tap(const std::string& widget) {
        Vec2 p = At(widget);
        Touch(kFinger, p, true);
        Touch(kFinger, p, false);
    }
    void Press(Key key) {
        Feed([&](Input& in) { in.KeyEvent(key, true); });
        Feed([&](Input& in) { in.KeyEvent(key, false); });
    }

    bool ToMainMenu() {
        return RunUntil([&] {
            return round->status().gameState == GameState::MainMenu &&
                   controllers->uiMaster->uiState == UIState::MainMenu;
        });
    }
    // From the start to a round in progress, the creature alive and waiting to move.
    bool ToPlaying() {
        if (!ToMainMenu()) return false;
        gm->StartingCall();
        if (!RunUntil([&] { return controllers->uiMaster->uiState == UIState::Playing; }))
            return false;
        SetCreature(Creature::CreatureStatus::Alive);
        return RunUntil([&] { return round->status().gameState == GameState::Playing; });
    }
    // From the start through one round to the score screen, up.
    bool ToScoreScreen() {
        if (!ToMainMenu()) return false;
        gm->StartingCall();
        PlayRoundToEnded();
        return RunUntil([&] { return controllers->uiMaster->uiState == UIState::Ended; });
    }
    // The animator triggers fired since the last call.
    std::vector<std::string> TakeTriggers() {
        Collect();
        std::vector<std::string> out;
        for (auto& line : lines) {
            auto at = line.find("\"trigger\":\"");
            if (at == std::string::npos) continue;
            at += 11;
            out.push_back(line.substr(at, line.find('"', at) - at));
        }
        lines.clear();
        events.clear();
        return out;
    }
    int Sounds(const std::string& effect) { return Count("\"sound\":\"" + effect + "\""); }
};

// The game built from the shipped scene files and woken: the theme's colours applied.
struct ShippedTheme : MenuFixture {
    Result<SceneData> data = SceneData::LoadFile(DefaultSceneFile());
    ShippedTheme() {
        if (!data) return;
        options.sceneData = &*data;
        engine.LoadSceneNow(0);
        Frame();
    }
};
