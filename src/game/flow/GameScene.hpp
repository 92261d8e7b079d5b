#pragma once
// Builds the game scene: every controller on its object, wired to the GameMaster, with
// the scene data's tuning applied before anything wakes.

#include <string>

class Scene;
class SceneData;
class GameMaster;

struct GameSceneOptions {
    SceneData* sceneData = nullptr; // none: every default
    std::string dataDir;            // the save folder
};

GameMaster& BuildGameScene(Scene& scene, const GameSceneOptions& options);
