#pragma once
// Fills the game scene's tuning fields from the scene data, one table per class.

#include "engine/Result.hpp"

#include <string>

class SceneData;
class GameMaster;

// Applies every class's table to the controllers the GameMaster references.
Result<void> ApplySceneTables(SceneData& data, GameMaster& gm);

// Loads and checks a scene file against a scratch game scene that never wakes, so a bad
// value stops the game before it starts.
Result<void> ValidateSceneFile(SceneData& data);

// scene/game.toml of the source tree, or next to the executable.
std::string DefaultSceneFile();
