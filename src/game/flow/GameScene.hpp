#pragma once
// Builds the game scene: every controller on its object, wired to the GameMaster, with
// the scene data's tuning applied before anything wakes.

#include "engine/Result.hpp"

#include <string>

class Scene;
class SceneData;
class GameMaster;

struct GameSceneOptions {
    SceneData* sceneData = nullptr; // none: every default
    std::string dataDir;            // the save folder
    std::string saveFolderProblem;  // why there is none (the player is told), if so
    SceneData* interfaceData = nullptr; // the interface description; none: scene/ui.toml
    Result<void>* interfaceResult = nullptr; // gets the interface's build result instead of the log
    std::string caveSeedSalt; // the run's --seed: joins every fresh cave seed
};

GameMaster& BuildGameScene(Scene& scene, const GameSceneOptions& options);
