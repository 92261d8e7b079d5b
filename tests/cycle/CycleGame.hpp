#pragma once
// The whole game as it ships (scene data, interface, creature timing, the boot scene on
// reload), headless, in a folder of its own, driven by keys, taps and held fingers; with the
// checks the round-cycle tests share.

#include "data/TempDir.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/SplashMaster.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct CycleGame {
    TempDir folder;
    std::optional<SceneData> data, ui;
    NullAudioDevice audio; // outlives the engine, as the program's device does
    AudioOnlyHooks platform{&audio};
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    int builds = 0; // game scenes built (a reload builds another)
    uint64_t frame = 0;
    std::map<std::string, int> events, sounds;
    LogCapture log;

    // `tune` runs on each built game scene before its set-up; `sceneText` replaces the
    // shipped scene file.
    explicit CycleGame(uint64_t seed = 1, std::function<void(GameControllers&)> tune = {},
                       bool withSplash = false, const std::string& sceneText = {},
                       Vec2 screen = {540, 960}) {
        Random::Seed(seed);
        Trace::CaptureStart();
        auto loaded = sceneText.empty() ? SceneData::LoadFile(DefaultSceneFile())
                                        : SceneData::LoadText(sceneText, "game.toml");
        EXPECT_TRUE(loaded) << loaded.error();
        data = std::move(*loaded);
        auto desc = SceneData::LoadFile(DefaultInterfaceFile());
        EXPECT_TRUE(desc) << desc.error();
        ui = std::move(*desc);
        engine.SetPlatform(&platform);
        engine.input().SetScreenSize(screen);
        GameSceneOptions options;
        options.sceneData = &*data;
        options.interfaceData = &*ui;
        options.dataDir = folder.Path();
        SceneData* splash = &*ui;
        if (withSplash)
            engine.RegisterScene("Splash", [splash](Scene& s) { BuildSplashScene(s, splash); });
        engine.RegisterScene("Game", [this, options, tune](Scene& s) {
            controllers = &BuildGameScene(s, options);
            gm = controllers->gameMaster;
            round = &Round::Of(*controllers->scene);
            ++builds;
            if (tune) tune(*controllers);
        });
        engine.LoadSceneNow(0);
    }
    ~CycleGame() { Trace::CaptureStop(); }

    // One frame with the input `feed` gives (after the last frame's edges are cleared).
    void Frame(const std::function<void(Input&)>& feed = {}) {
        engine.input().BeginFrame();
        if (feed) feed(engine.input());
        engine.Tick(1.0 / 60.0);
        ++frame;
        for (const std::string& line : Trace::CaptureTake()) {
            auto count = [&](const std::string& field, std::map<std::string, int>& into) {
                auto at = line.find("\"" + field + "\":\"");
                if (at == std::string::npos) return;
                at += field.size() + 4;
                ++into[line.substr(at, line.find('"', at) - at)];
            };
            count("event", events);
            count("sound", sounds);
        }
    }
    // Round events raised and sounds played so far, by name.
    int Events(const std::string& name) const {
        auto it = events.find(name);
        return it == events.end() ? 0 : it->second;
    }
    int Sounds(const std::string& effect) const {
        auto it = sounds.find(effect);
        return it == sounds.end() ? 0 : it->second;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <class F> bool RunUntil(F done, int maxFrames = 60 * 30) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frame();
        return done();
    }
    void KeyDown(Key key) {
        Frame([key](Input& in) { in.KeyEvent(key, true); });
    }
    void KeyUp(Key key) {
        Frame([key](Input& in) { in.KeyEvent(key, false); });
    }
    void Press(Key key) {
        KeyDown(key);
        KeyUp(key);
    }
    void Touch(int finger, Vec2 at, TouchPhase phase) {
        Frame([&](Input& in) { in.TouchEvent(finger, phase, at); });
    }
    // A field point from fractions of the screen (0,0 top left).
    Vec2 At(float x, float y) const {
        Vec2 s = engine.input().screenSize();
        return {x * s.x, y * s.y};
    }
    Vec2 WidgetAt(const std::string& name) {
        Canvas& c = *controllers->uiMaster->canvas;
        c.Layout();
        return c.Get<RectTransform>(name)->ScreenCenter();
    }
    bool WidgetShown(const std::string& name) {
        Canvas& c = *controllers->uiMaster->canvas;
        c.Layout();
        auto* rect = c.Get<RectTransform>(name);
        return rect && rect->Shown();
    }
    void Tap(Vec2 at, int finger = 7) {
        Touch(finger, at, TouchPhase::Began);
        Touch(finger, at, TouchPhase::Ended);
    }

    GameState state() const { return round->status().gameState; }
    UIState screen() const { return controllers->uiMaster->uiState; }
    Creature& creature() const { return *controllers->player->creature; }
    int Logged(const std::string& needle) const {
        return int(std::count_if(log.lines().begin(), log.lines().end(),
                                 [&](auto& l) { return l.text.find(needle) != std::string::npos; }));
    }
    PlayerData Disk() const {
        controllers->dataMaster->FlushSaves(); // saves are written off the frame
        auto r = SaveFile::ReadRecord(folder.File(SaveFile::kFileName));
        EXPECT_TRUE(r) << r.error();
        return r ? *r : PlayerData{};
    }

    // Through the menu's play control to a round the creature swims in.
    bool StartRound() {
        if (!RunUntil([&] { return state() == GameState::MainMenu && screen() == UIState::MainMenu; }))
            return false;
        Press(Key::Return);
        return SwimOff();
    }
    // From a round about to begin to the creature swimming (its first turn made).
    bool SwimOff() {
        if (!RunUntil([&] { return state() == GameState::Playing; })) return false;
        int before = Events("Playing");
        Press(Key::Left);
        return Events("Playing") > before;
    }
    bool ToScoreScreen() {
        return RunUntil([&] { return state() == GameState::Ended && screen() == UIState::Ended; });
    }
};
