// Entry point: parses the command line, checks the scene data and runs the game.

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Script.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "Balance.hpp"
#include "CaveDump.hpp"
#include "GameTools.hpp"
#include "LooksSheet.hpp"
#include "SaveDump.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneFiles.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/SplashMaster.hpp"
#include "platform/App.hpp"
#include "platform/CommandLine.hpp"
#include "platform/OpenAlAudioDevice.hpp"
#include "platform/SaveFolder.hpp"

#include <filesystem>
#include <iostream>

#include <chrono>
#include <future>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "bitcave: %s\n%s", parsed.error().c_str(), UsageText());
        return 2;
    }
    Options options = *parsed;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    if (options.saveDump) {
        std::string dataDir = options.dataDir.empty() ? PreferencePath() : options.dataDir;
        std::string file = options.saveDumpFile;
        if (file.empty()) file = (std::filesystem::path(dataDir) / SaveFile::kFileName).string();
        return RunSaveDump(file, std::cout, std::cerr);
    }

    if (options.caveDump) {
        CaveDumpOptions cave;
        cave.sceneFile = options.sceneFile;
        if (options.caveSeedGiven) cave.seed = options.caveSeed;
        if (options.screenGiven) cave.screen = options.screen;
        return RunCaveDump(cave, std::cout, std::cerr);
    }

    if (!options.looksSheet.empty()) return RunLooksSheet(options.looksSheet);
    if (options.tools.balance) return RunBalance(BalanceOptionsFrom(options), std::cout, std::cerr);

    std::string sceneFile = options.sceneFile.empty() ? DefaultSceneFile() : options.sceneFile;
    // The interface description beside the scene file, or the shipped one.
    std::string interfaceFile = DefaultInterfaceFile();
    if (!options.sceneFile.empty()) {
        auto beside = std::filesystem::path(sceneFile).parent_path() / "ui.toml";
        std::error_code ec;
        if (std::filesystem::exists(beside, ec)) interfaceFile = beside.string();
    }
    AudioOpening audioOpening(options.headless); // meanwhile, on a worker
    std::shared_ptr<OpenedWindow> window;
    SceneFiles files;
#ifndef __EMSCRIPTEN__
    if (!options.headless) {
        // Opening the window takes longest; the scene files are read on a worker meanwhile, and
        // the window stays hidden until they and everything else passed their checks.
        auto loading = std::async(std::launch::async, LoadSceneFiles, sceneFile, interfaceFile);
        window = OpenWindowHidden(options);
        files = loading.get();
    } else
#endif
    {
        files = LoadSceneFiles(sceneFile, interfaceFile); // the browser build has no threads
    }
    if (!files.error.empty()) {
        std::fprintf(stderr, "bitcave: %s\n", files.error.c_str());
        return 2;
    }
    std::optional<SceneData>& sceneData = files.scene;
    std::optional<SceneData>& interfaceData = files.interface;

    if (auto r = CheckRunPaths(options, {}); !r) {
        std::fprintf(stderr, "bitcave: %s\n", r.error().c_str());
        return 2;
    }
    if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
        std::fprintf(stderr, "bitcave: cannot write the trace file %s\n", options.traceFile.c_str());
        return 2;
    }
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        auto loaded = Script::Load(options.scriptFile);
        if (!loaded) {
            std::fprintf(stderr, "bitcave: %s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(*loaded);
        std::vector<std::string> shots;
        for (const ScriptAction& a : script->actions())
            if (a.kind == ScriptAction::Kind::Shot) shots.push_back(a.name);
        if (auto r = CheckRunPaths(options, shots); !r) {
            std::fprintf(stderr, "bitcave: %s\n", r.error().c_str());
            return 2;
        }
    }
    // Without a preference folder the game still plays; the player is told where saves go.
    SaveFolderChoice saves = ChooseSaveFolder(options.dataDir);
    if (!saves.note.empty()) std::fprintf(stderr, "bitcave: %s\n", saves.note.c_str());

    GameSceneOptions game;
    game.sceneData = &*sceneData;
    if (saves.folder.empty()) game.saveFolderProblem = "there is no folder to save in";
    game.interfaceData = &*interfaceData;
    GameStart start{saves.folder, sceneFile, interfaceFile,
                    options.seed ? *options.seed
                                 : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()),
                    &game.sceneData, &game.interfaceData};
    auto tools = GameTools::Prepare(options, start); // replays and the scene watcher
    if (!tools) {
        std::fprintf(stderr, "bitcave: %s\n", tools.error().c_str());
        return 2;
    }
    Random::Seed(start.seed);
    game.dataDir = start.dataDir;
    // A headless clock repeats exactly, so the run's seed tells the caves apart; a replay
    // brings back the seed of the run it recorded, and with it the same caves.
    game.caveSeedSalt = "/" + std::to_string(start.seed);

    // Headless runs mix into memory so what was played can be checked; without any device
    // the game runs silent after one warning. The device outlives the engine and its scenes,
    // which give their sources back to it.
    std::unique_ptr<AudioDevice> audio = audioOpening.Take();
    Engine engine;
    (*tools)->AttachEngine(engine);
    engine.audioDevice = audio.get();
    SceneData* description = &*interfaceData;
    engine.RegisterScene("Splash", [description](Scene& scene) { BuildSplashScene(scene, description); });
    engine.RegisterScene("Game", [&game, &tools](Scene& scene) {
        (*tools)->AttachGameScene(scene, BuildGameScene(scene, game));
    });
    engine.LoadSceneNow(0);

    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    AppHooks hooks;
    hooks.draw = [&renderer](Engine& e, RenderDevice& device) { renderer.Render(device, e); };
    hooks.afterFrame = [&audio](Engine& e) { audio->Advance(e.time().unscaledDeltaTime); };
    hooks.window = window;
    int code = (*tools)->Run(engine, options, script ? &*script : nullptr, hooks);
    Trace::Close();
    engine.audioDevice = nullptr;
    return code;
}
