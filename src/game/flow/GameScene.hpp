#pragma once
// Builds the game scene: every controller on its object, wired to the GameMaster.

class Scene;
class GameMaster;

struct GameSceneOptions {
    bool pcTestMode = false;
    bool adsEnabled = true;
    bool recordMode = false;
};

GameMaster& BuildGameScene(Scene& scene, const GameSceneOptions& options);
