#pragma once
// SceneWatcher: live reload of the scene files while the game runs (--watch, pcTestMode). It
// looks at the files twice a second, without blocking and within a scene file's cap (a missing,
// unreadable or non-regular file is said once and the running values stay); a change is taken
// once it reads the same twice in a row, so a file caught half-written is read again rather
// than taken. A changed file is checked in full; if it is valid its new
// values are applied when the next round's Reset is raised (never in a round), and each change
// is logged. A file with an error leaves the running values alone and puts the one-line error
// on screen until it is fixed. Values the game reads only while it builds the scene are named
// and held back; the next build (Left Shift in pcTestMode, or a restart) takes them.

#include "tools/SceneDiff.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GameControllers;
class Scene;
class SceneData;
class Text;

class SceneWatcher {
  public:
    // sceneData, interfaceData: where the game's builder finds the data for a rebuild.
    SceneWatcher(std::string sceneFile, std::string interfaceFile, SceneData** sceneData,
                 SceneData** interfaceData);
    ~SceneWatcher();

    // Each game scene built: the file check on its frames, the Reset hook, the error line.
    void Attach(Scene& scene, GameControllers& controllers);
    // Reads the files now and checks what changed (the scene's probe calls it twice a second).
    void Poll();
    // At the round's Reset: the checked changes go live.
    void ApplyPending(GameControllers& controllers);

    const std::string& error() const { return error_; } // empty: the files are fine
    Text* errorLine() const { return errorText_; } // on screen while there is an error
    bool pending() const { return !pendingTables_.empty(); }
    // A change was read once and waits for a second, equal read (its writer may not be done).
    bool settling() const { return !settling_.empty(); }
    std::function<void()> applied; // after values went live or into a rebuild (replays stop)
    double pollSeconds = 0.5;

  private:
    void ShowError();
    struct File {
        std::string path, running, seen; // running: the text whose values the game has
    };
    File scene_, interface_;
    SceneData** sceneData_;
    SceneData** interfaceData_;
    std::vector<std::unique_ptr<SceneData>> kept_; // data handed to the builder lives on
    std::vector<std::string> pendingTables_;
    std::string pendingText_;  // the whole valid file whose live tables wait for Reset
    std::string error_;
    std::string readProblem_;                 // why a file could not be read, said once
    std::string settling_;                    // both texts of a change read once
    std::string validScene_, validInterface_; // the last texts that passed the check
    bool built_ = false;
    Text* errorText_ = nullptr;
    GameControllers* controllers_ = nullptr;
};
