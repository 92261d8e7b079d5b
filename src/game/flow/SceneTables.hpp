#pragma once
// Fills the game scene's tuning fields from the scene data, one table per class.

#include "engine/Result.hpp"

#include "game/flow/GameScene.hpp"

#include <functional>
#include <string>

class Scene;
class SceneData;
struct GameControllers;

// Applies every class's table to the scene's controllers.
Result<void> ApplySceneTables(SceneData& data, GameControllers& controllers);

// Loads and checks a scene file against a scratch game scene that never wakes, so a bad
// value stops the game before it starts.
Result<void> ValidateSceneFile(SceneData& data);

// A game scene built on a scratch engine, its root inactive so nothing wakes or loads, for
// checks that need the scene's objects; the result is what check returns.
Result<void>
CheckOnScratchScene(GameSceneOptions options,
                    const std::function<Result<void>(Scene&, GameControllers&)>& check);

// scene/<name> of the working folder or the source tree.
std::string SceneFilePath(const std::string& name);
// scene/game.toml of the source tree, or next to the executable.
std::string DefaultSceneFile();
