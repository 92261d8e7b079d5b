#pragma once
// GameTools: what the maintainers' tools add to a played game: replays recorded of every round,
// playing one back (--replay), and the scene watcher (--watch or pcTestMode). main() asks it
// at a few points of the start and runs the game through it.

#include "engine/Result.hpp"

#include <cstdint>
#include <memory>
#include <string>

class Engine;
struct GameControllers;
class Scene;
class SceneData;
class Script;
struct AppHooks;
struct Options;

struct GameStart {
    std::string dataDir;       // may be changed: a replay plays on a copy of its record
    std::string sceneFile;     // the game scene file played
    std::string interfaceFile; // its interface file
    uint64_t seed = 0;         // may be changed: a replay's own seed
    SceneData** sceneData = nullptr;     // the scene data the game scene is built from; the
    SceneData** interfaceData = nullptr; // watcher swaps in reloaded ones for a rebuild
};

class GameTools {
  public:
    // Reads a replay (refusing one made with other scene files) or prepares the recording.
    // May change options (screen size) and start (data folder, seed).
    static Result<std::unique_ptr<GameTools>> Prepare(Options& options, GameStart& start);
    ~GameTools();

    void AttachEngine(Engine& engine);
    // Every time the game scene is built.
    void AttachGameScene(Scene& scene, GameControllers& controllers);
    // Runs the game windowed or headless (or the replay) and returns the exit code.
    int Run(Engine& engine, const Options& options, Script* script, AppHooks hooks);

    struct Impl;

  private:
    GameTools();
    std::unique_ptr<Impl> impl_;
};
