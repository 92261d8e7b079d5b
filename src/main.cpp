// Entry point: parses the command line, checks the scene data and runs the game.

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Script.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "CaveDump.hpp"
#include "LooksSheet.hpp"
#include "SaveDump.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/SplashMaster.hpp"
#include "platform/App.hpp"
#include "platform/CommandLine.hpp"
#include "platform/OpenAlAudioDevice.hpp"

#include <filesystem>
#include <iostream>

#include <chrono>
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

    std::string dataDir = options.dataDir.empty() ? PreferencePath() : options.dataDir;
    if (options.saveDump) {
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

    std::string sceneFile = options.sceneFile.empty() ? DefaultSceneFile() : options.sceneFile;
    auto sceneData = SceneData::LoadFile(sceneFile);
    if (!sceneData) {
        std::fprintf(stderr, "bitcave: %s\n", sceneData.error().c_str());
        return 2;
    }
    if (auto r = ValidateSceneFile(*sceneData); !r) {
        std::fprintf(stderr, "bitcave: %s\n", r.error().c_str());
        return 2;
    }

    // The interface description beside the scene file, or the shipped one.
    std::string interfaceFile = DefaultInterfaceFile();
    if (!options.sceneFile.empty()) {
        auto beside = std::filesystem::path(sceneFile).parent_path() / "ui.toml";
        std::error_code ec;
        if (std::filesystem::exists(beside, ec)) interfaceFile = beside.string();
    }
    auto interfaceData = SceneData::LoadFile(interfaceFile);
    if (!interfaceData) {
        std::fprintf(stderr, "bitcave: %s\n", interfaceData.error().c_str());
        return 2;
    }
    if (auto r = ValidateInterfaceFile(*interfaceData); !r) {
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
    }
    Random::Seed(options.seed ? *options.seed
                              : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

    GameSceneOptions game;
    game.sceneData = &*sceneData;
    game.dataDir = dataDir;
    game.interfaceData = &*interfaceData;
    // A headless clock repeats exactly, so the run's seed tells the caves apart.
    if (options.seed) game.caveSeedSalt = "/" + std::to_string(*options.seed);

    Engine engine;
    // Headless runs mix into memory so what was played can be checked; without any device
    // the game runs silent after one warning.
    std::unique_ptr<AudioDevice> audio = OpenAudioOrSilent(options.headless);
    engine.audioDevice = audio.get();
    SceneData* description = &*interfaceData;
    engine.RegisterScene("Splash", [description](Scene& scene) { BuildSplashScene(scene, description); });
    engine.RegisterScene("Game", [&game](Scene& scene) { BuildGameScene(scene, game); });
    engine.LoadSceneNow(0);

    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    AppHooks hooks;
    hooks.draw = [&renderer](Engine& e, RenderDevice& device) { renderer.Render(device, e); };
    hooks.afterFrame = [&audio](Engine& e) { audio->Advance(e.time().unscaledDeltaTime); };
    int code = options.headless ? RunHeadless(engine, options, script ? &*script : nullptr, hooks)
                                : RunWindowed(engine, options, hooks);
    Trace::Close();
    engine.audioDevice = nullptr;
    return code;
}
