// What --watch applies live acts as a rebuild would: for each tunable of game.toml that the
// watcher takes at the next round (its table of values that need a rebuild does not hold it
// back), a game that takes the change at its first round's Reset plays the same fixed session as
// a game built with the change. A value the game reads only while it builds the scene fails
// here until the watcher names it as needing a rebuild. The suite plays the first such value of
// each table; BITCAVE_SWEEP=all, game or kinds the first value of every kind
// (TunableSweepChoice.hpp).

#include "SceneTunables.hpp"
#include "TextFile.hpp"
#include "TunableSweepChoice.hpp"
#include "data/TempDir.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/Script.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/SceneDiff.hpp"
#include "tools/SceneWatcher.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
const char* kSession = "tests/scenedata/sweep-session.txt";

// The trace of the fixed session, without log lines, from a game built with `built`; with
// `live`, the watched file is changed to it before the first round's Reset, which applies it.
std::vector<std::string> PlaySession(const std::string& built, const std::string* live,
                                     int frames) {
    TempDir folder;
    const std::string sceneFile = folder.File("game.toml"), uiFile = folder.File("ui.toml");
    WriteFile(sceneFile, built);
    WriteFile(uiFile, ReadFile(DefaultInterfaceFile()));
    auto data = SceneData::LoadText(built, "game.toml");
    auto ui = SceneData::LoadFile(uiFile);
    auto script = Script::Load(kSession);
    if (!data || !ui || !script) {
        ADD_FAILURE() << "the session cannot start";
        return {};
    }
    std::vector<std::string> lines;
    LogCapture quiet; // the watcher says what it applies
    Random::Seed(5);
    Trace::CaptureStart();
    {
        NullAudioDevice audio;
        AudioOnlyHooks platform{&audio};
        Engine engine;
        engine.SetPlatform(&platform);
        engine.input().SetScreenSize({540, 960});
        GameSceneOptions options;
        options.sceneData = &*data;
        options.interfaceData = &*ui;
        options.dataDir = folder.File("data");
        SceneData* rebuildScene = nullptr;
        SceneData* rebuildUi = nullptr;
        SceneWatcher watcher(sceneFile, uiFile, &rebuildScene, &rebuildUi);
        engine.RegisterScene("Game", [&](Scene& scene) {
            GameControllers& controllers = BuildGameScene(scene, options);
            watcher.Attach(scene, controllers); // both games watch, so both have its probe
            if (!live) return;
            WriteFile(sceneFile, *live);
            watcher.Poll(); // a change is taken once it reads the same twice
            watcher.Poll();
        });
        engine.LoadSceneNow(0);
        for (int frame = 1; frame <= frames; ++frame) {
            engine.input().BeginFrame();
            script->Apply(uint64_t(frame), engine.input());
            engine.Tick(1.0 / 60.0);
            for (std::string& line : Trace::CaptureTake()) {
                if (line.find("\"log\":") != std::string::npos) continue;
                // The trace counts frames across games; the session's own count is kept.
                if (line.rfind("{\"frame\":", 0) == 0) line.erase(1, line.find(','));
                lines.push_back("frame " + std::to_string(frame) + ": " + line);
            }
        }
    }
    Trace::CaptureStop();
    return lines;
}

// The first line where two traces part, for the message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(end)", y = i < b.size() ? b[i] : "(end)";
        if (x != y) return "live: " + x + "\n  rebuilt: " + y;
    }
    return "";
}

// A value near t's own that the scene check takes, as the whole file's text; none if none is.
std::optional<std::string> Changed(const std::string& shipped, const SceneTunable& t) {
    for (const std::string& value : NearbyValues(t)) {
        std::string text = WithValue(shipped, t, value);
        auto data = SceneData::LoadText(text, "game.toml");
        if (data && ValidateSceneFile(*data)) return text;
    }
    return std::nullopt;
}
} // namespace

TEST(TunableSweep, WhatTheWatcherAppliesLiveActsAsARebuildWould) {
    const SweepChoice choice;
    const bool everyKind = choice.EveryValue() || choice.EveryKind();
    if (choice.which == "ui") GTEST_SKIP() << "the watcher rebuilds for every change of ui.toml";
    const std::string shipped = ReadFile(DefaultSceneFile());
    const int frames = 2600; // three rounds
    std::set<std::string> firsts, heldKinds;
    size_t live = 0;
    for (const SceneTunable& t : ReadTunables(shipped)) {
        const std::string kind = KindOf(t.path);
        const std::string table = kind.substr(0, kind.find('.'));
        if (firsts.count(everyKind ? kind : table) || heldKinds.count(kind) ||
            !SweepChoice::Wanted(t.path))
            continue;
        // What the watcher says of the key: its rules go by the key alone.
        auto diff =
            DiffSceneTexts(shipped, WithValue(shipped, t, NearbyValues(t).front()), "game.toml");
        ASSERT_TRUE(diff) << diff.error();
        if (diff->empty()) continue; // a colour written another way
        if ((*diff)[0].needsRebuild) {
            heldKinds.insert(kind);
            continue;
        }
        std::optional<std::string> changed = Changed(shipped, t);
        if (!changed) continue; // the sweep names it
        firsts.insert(everyKind ? kind : table);
        ++live;
        const auto rebuilt = PlaySession(*changed, nullptr, frames);
        const auto applied = PlaySession(shipped, &*changed, frames);
        EXPECT_TRUE(applied == rebuilt)
            << t.path << ": applied live at Reset it plays otherwise than built with it; name "
            << "it as needing a rebuild in tools/SceneDiff.cpp\n  "
            << FirstDifference(applied, rebuilt);
    }
    std::printf("  %zu values applied live checked; %zu kinds held for a rebuild\n", live,
                heldKinds.size());
}
