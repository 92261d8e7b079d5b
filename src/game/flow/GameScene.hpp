#pragma once
// Builds the game scene: every controller of the controller table on its object, with the
// scene data's tuning applied before anything wakes, and the interface on top.

#include "engine/Result.hpp"

#include <string>

class Scene;
class SceneData;
struct GameControllers;

struct GameSceneOptions {
    SceneData* sceneData = nullptr; // none: every default
    std::string dataDir;            // the save folder
    std::string saveFolderProblem;  // why there is none (the player is told), if so
    SceneData* interfaceData = nullptr; // the interface description; none: scene/ui.toml
    Result<void>* interfaceResult = nullptr; // gets the interface's build result instead of the log
    std::string caveSeedSalt; // the run's --seed: joins every fresh cave seed
};

GameControllers& BuildGameScene(Scene& scene, const GameSceneOptions& options);
