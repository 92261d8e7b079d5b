// Entry point: parses the command line, checks the scene data and runs the game.

#include "engine/Engine.hpp"
#include "engine/FolderLock.hpp"
#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/Script.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneFiles.hpp"
#include "game/flow/SceneKeys.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/SplashMaster.hpp"
#include "platform/App.hpp"
#include "platform/BrowserPage.hpp"
#include "platform/CommandLine.hpp"
#include "platform/OpenAlAudioDevice.hpp"
#include "platform/QuitSignals.hpp"
#include "platform/SaveFolder.hpp"
#include "tools/GameTools.hpp"
#ifndef __EMSCRIPTEN__
#include "tools/Balance.hpp"
#include "tools/CaveDump.hpp"
#include "tools/LooksSheet.hpp"
#include "tools/SaveDump.hpp"
#include "tools/ScreenPictures.hpp"
#endif

#include <filesystem>
#include <iostream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <future>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "bitcave: %s\n", message.c_str());
    return 2;
}

#ifdef __EMSCRIPTEN__
// The page only plays. The dumps, replays, scene watcher and pictures stay out of its module,
// which every phone downloads; the page never asks for them.
struct PageTools {
    void AttachEngine(Engine&) {}
    void AttachGameScene(Scene&, GameControllers&) {}
    int Run(Engine& engine, const Options& options, Script*, const AppHooks& hooks) {
        return RunWindowed(engine, options, hooks);
    }
};
using Tools = PageTools;
#else
using Tools = GameTools;

// The tools that print or write something and exit without playing; none asked: nothing.
std::optional<int> RunOneShotTool(const Options& options) {
    if (options.saveDump) {
        std::string dataDir = options.dataDir.empty() ? PreferencePath() : options.dataDir;
        std::string file = options.saveDumpFile;
        if (file.empty()) file = (std::filesystem::path(dataDir) / SaveFile::kFileName).string();
        return RunSaveDump(file, std::cout, std::cerr);
    }
    if (options.sceneKeys) {
        std::cout << SceneKeyReference();
        return 0;
    }
    if (options.caveDump) {
        CaveDumpOptions cave;
        cave.sceneFile = options.sceneFile;
        if (options.caveSeedGiven) cave.seed = options.caveSeed;
        if (options.screenGiven) cave.screen = options.screen;
        return RunCaveDump(cave, std::cout, std::cerr);
    }
    if (!options.looksSheet.empty()) return RunLooksSheet(options.looksSheet, options.sceneFile);
    if (options.tools.balance) return RunBalance(BalanceOptionsFrom(options), std::cout, std::cerr);
    return std::nullopt;
}
#endif

// The interface description beside the scene file, or the shipped one.
std::string InterfaceFileFor(const Options& options, const std::string& sceneFile) {
    if (!options.sceneFile.empty()) {
        auto beside = std::filesystem::path(sceneFile).parent_path() / "ui.toml";
        std::error_code ec;
        if (std::filesystem::exists(beside, ec)) return beside.string();
    }
    return DefaultInterfaceFile();
}

#ifndef __EMSCRIPTEN__
SceneFiles LoadSceneFilesAndWindow(const Options& options, const std::string& sceneFile,
                                   const std::string& interfaceFile,
                                   std::shared_ptr<OpenedWindow>& window) {
    if (options.headless) return LoadSceneFiles(sceneFile, interfaceFile);
    // Opening the window takes longest; the scene files are read on a worker meanwhile, and the
    // window stays hidden until they and everything else passed their checks.
    auto loading = std::async(std::launch::async, LoadSceneFiles, sceneFile, interfaceFile,
                              SceneFileCheck::Full);
    window = OpenWindowHidden(options);
    return loading.get();
}
#endif

// The trace opened and the script read, once every path the run writes to passed its checks.
Result<std::optional<Script>> OpenTraceAndScript(const Options& options) {
    if (auto r = CheckRunPaths(options, {}); !r) return MakeError(r.error());
    if (!options.traceFile.empty())
        if (auto opened = Trace::Open(options.traceFile); !opened)
            return MakeError("--trace: " + opened.error());
#ifdef __EMSCRIPTEN__
    const bool scripted = false; // scripts drive headless runs, which a page never makes
#else
    const bool scripted = !options.scriptFile.empty();
#endif
    if (!scripted) return std::optional<Script>();
    auto loaded = Script::Load(options.scriptFile);
    if (!loaded) return MakeError(loaded.error());
    std::vector<std::string> shots;
    for (const ScriptAction& a : loaded->actions())
        if (a.kind == ScriptAction::Kind::Shot) shots.push_back(a.name);
    if (auto r = CheckRunPaths(options, shots); !r) return MakeError(r.error());
    return std::optional<Script>(std::move(*loaded));
}

uint64_t RunSeed(const Options& options) {
    if (options.seed) return *options.seed;
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// In the browser the start-up's later steps and the page's frame loop run on after main() is
// left: the exception that leaves the start takes the stack back, and the next frames reuse it.
// So what they use lives in static storage there, not on the stack.
#ifdef __EMSCRIPTEN__
#define OUTLIVES_MAIN static
#else
#define OUTLIVES_MAIN
#endif

// Builds the engine with its two scenes and runs the game through the tools until it ends.
int Play(const Options& options, SceneData& interfaceData, GameSceneOptions& game, Tools& tools,
         Script* script, std::shared_ptr<OpenedWindow> window, AudioOpening& audioOpening) {
    // Headless runs mix into memory so what was played can be checked; without any device
    // the game runs silent after one warning. The device outlives the engine and its scenes,
    // which give their sources back to it.
    OUTLIVES_MAIN std::unique_ptr<AudioDevice> audio = audioOpening.Take();
    OUTLIVES_MAIN AudioOnlyHooks platform(audio.get()); // a window adds its own while it runs
    OUTLIVES_MAIN Engine engine;
    engine.SetPlatform(&platform);
    ApplyPhoneShape(engine.input(), options);
    tools.AttachEngine(engine);
    SceneData* description = &interfaceData;
    engine.RegisterScene("Splash", [description](Scene& scene) { BuildSplashScene(scene, description); });
    engine.RegisterScene("Game", [&game, &tools](Scene& scene) {
        tools.AttachGameScene(scene, BuildGameScene(scene, game));
    });
    engine.LoadSceneNow(0);

    OUTLIVES_MAIN SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    OUTLIVES_MAIN AppHooks hooks;
    hooks.draw = [r = &renderer](Engine& e, RenderDevice& device) { r->Render(device, e); };
    hooks.afterFrame = [a = audio.get()](Engine& e) { a->Advance(e.time().unscaledDeltaTime); };
    hooks.window = std::move(window);
    int code = tools.Run(engine, options, script, hooks);
    if (auto closed = Trace::Close(); !closed) {
        std::fprintf(stderr, "bitcave: the trace is not complete: %s\n", closed.error().c_str());
        if (code == 0) code = 1;
    }
    return code;
}

// What main gathers before the game starts. The page's loop outlives main, so it is static there.
struct Launch {
    Options options;
    std::string sceneFile, interfaceFile;
    std::optional<AudioOpening> audioOpening;
    std::shared_ptr<OpenedWindow> window;
    SceneFiles files;
};

// Once the scene files are read (and the window made): the game, until it ends.
int StartGame(Launch& launch) {
    Options& options = launch.options; // a replay sets the screen size
    const std::string& sceneFile = launch.sceneFile;
    const std::string& interfaceFile = launch.interfaceFile;
    SceneFiles& files = launch.files;
    OUTLIVES_MAIN auto script = OpenTraceAndScript(options);
    if (!script) return Fail(script.error());

    // Without a preference folder the game still plays; the player is told where saves go.
    OUTLIVES_MAIN SaveFolderChoice saves = ChooseSaveFolder(options.dataDir);
    if (!saves.note.empty()) std::fprintf(stderr, "bitcave: %s\n", saves.note.c_str());
    // One game writes in a folder at a time; a second one plays on without saving, and says so.
    // A replay plays on a private copy and leaves the folder alone.
    OUTLIVES_MAIN FolderLock lock;
    if (options.tools.replayFile.empty()) lock = FolderLock::Take(saves.folder);
    if (lock.heldElsewhere())
        std::fprintf(stderr, "bitcave: %s; this game plays without saving\n",
                     lock.elsewhere().c_str());
    if (!lock.warning().empty()) std::fprintf(stderr, "bitcave: %s\n", lock.warning().c_str());

    OUTLIVES_MAIN GameSceneOptions game;
    game.sceneData = &*files.scene;
    if (saves.folder.empty()) game.saveFolderProblem = "there is no folder to save in";
    game.interfaceData = &*files.interface;
    OUTLIVES_MAIN GameStart start{saves.folder,     sceneFile,       interfaceFile,
                                  RunSeed(options), &game.sceneData, &game.interfaceData};
#ifdef __EMSCRIPTEN__
    OUTLIVES_MAIN PageTools tools;
#else
    auto prepared = GameTools::Prepare(options, start); // replays and the scene watcher
    if (!prepared) return Fail(prepared.error());
    GameTools& tools = **prepared;
#endif
    Random::Seed(start.seed);
    game.dataDir = start.dataDir;
    // A headless clock repeats exactly, so the run's seed tells the caves apart; a replay
    // brings back the seed of the run it recorded, and with it the same caves.
    game.caveSeedSalt = "/" + std::to_string(start.seed);
    return Play(options, *files.interface, game, tools, script->has_value() ? &**script : nullptr,
                launch.window, *launch.audioOpening);
}

#ifdef __EMSCRIPTEN__
// Runs step in a task of its own, once the browser had its turn (input, a paint).
void Later(void (*step)()) {
    emscripten_async_call([](void* f) { reinterpret_cast<void (*)()>(f)(); },
                          reinterpret_cast<void*>(step), 0);
}
#endif

} // namespace

int main(int argc, char** argv) {
    auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "bitcave: %s\n%s", parsed.error().c_str(), UsageText());
        return 2;
    }
    OUTLIVES_MAIN Launch launch;
    Options& options = launch.options = *parsed;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
#ifndef __EMSCRIPTEN__
    if (auto code = RunOneShotTool(options)) return *code;
#endif
    CatchQuitSignals(); // before the window, whose library would take them otherwise

    launch.sceneFile = options.sceneFile.empty() ? DefaultSceneFile() : options.sceneFile;
    launch.interfaceFile = InterfaceFileFor(options, launch.sceneFile);
#ifndef __EMSCRIPTEN__
    if (!options.picturesDir.empty())
        return RunScreenPictures(options, launch.sceneFile, launch.interfaceFile, stderr);
#endif
    launch.audioOpening.emplace(options.headless); // meanwhile, on a worker
#ifdef __EMSCRIPTEN__
    // The page stays responsive while the game starts: the files are read, the window made and
    // the game begun, each in a task of its own.
    Later([] {
        launch.files =
            LoadSceneFiles(launch.sceneFile, launch.interfaceFile, SceneFileCheck::Packaged);
        if (!launch.files.error.empty()) return BrowserPage::StartFailed(Fail(launch.files.error));
        Later([] {
            launch.window = OpenWindowHidden(launch.options);
            Later([] {
                BrowserPage::StartFailed(StartGame(launch)); // returns only if the game can't start
            });
        });
    });
    return 0;
#else
    launch.files =
        LoadSceneFilesAndWindow(options, launch.sceneFile, launch.interfaceFile, launch.window);
    if (!launch.files.error.empty()) return Fail(launch.files.error);
    return StartGame(launch);
#endif
}
